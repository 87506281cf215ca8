// The picture the renderer draws into: premultiplied RGBA, rows from the top, as the screen's pixels before
// presenting. Premultiplied so that blending is one multiply-add per channel and a partly transparent
// framebuffer (a capture with a clear background) composites correctly later. Drawing coordinates are
// those of the screen (origin bottom left, y up); Pixel, Row and ToBitmap count rows from the top, as
// pictures do. Main thread, or one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/color32.h"
#include "platform/render/bitmap.h"
#include "platform/render/pixel_rect.h"

namespace Platform::Render {

class Framebuffer {
  public:
    Framebuffer() = default;
    // Transparent black; a negative size counts as 0, and one beyond the ImageLimits gives an empty
    // framebuffer, without allocating it.
    Framebuffer(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    PixelRect Bounds() const { return {0, 0, width_, height_}; }

    // Sets every pixel of `region` (screen coordinates, cut to the bounds) to the straight colour `color`.
    void Fill(const PixelRect& region, Color32 color);
    void Clear(Color32 color) { Fill(Bounds(), color); }

    // Premultiplied RGBA of row `y` counted from the top.
    uint8_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * RowBytes(); }
    const uint8_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * RowBytes(); }
    size_t RowBytes() const { return static_cast<size_t>(width_) * 4; }
    // The straight colour at column x of row y (from the top).
    Color32 Pixel(int x, int y) const;

    // Straight RGBA, for encoders and presenters.
    Bitmap ToBitmap() const;
    // Only `region` (screen coordinates, cut to the bounds).
    Bitmap ToBitmap(const PixelRect& region) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace Platform::Render
