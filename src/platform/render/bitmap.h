// A picture in memory: straight (not premultiplied) RGBA, 8 bits per channel, rows top to bottom with no
// padding. The common currency of the image codecs, textures, the framebuffer and screenshots. A plain value:
// copy it, move it, share it as std::shared_ptr<const Bitmap> once it no longer changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform::Render {

struct Bitmap {
    static constexpr int CHANNELS = 4;

    Bitmap() = default;
    Bitmap(int width, int height)
        : width(width),
          height(height),
          rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * CHANNELS) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    size_t Stride() const { return static_cast<size_t>(width) * CHANNELS; }
    uint8_t* Row(int y) { return rgba.data() + static_cast<size_t>(y) * Stride(); }
    const uint8_t* Row(int y) const { return rgba.data() + static_cast<size_t>(y) * Stride(); }

    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

}  // namespace Platform::Render
