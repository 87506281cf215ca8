// The largest picture a decoder will allocate. Sizes come from file headers, which are outside input: a
// 40000x40000 header must be refused before a byte of its pixels is allocated, not when memory runs out.
#pragma once

#include <cstdint>

namespace Platform::Render {

struct ImageLimits {
    // Phone GPUs take textures of up to 16384 on a side; nothing larger can be a texture there either.
    static constexpr int MAX_SIDE = 16384;
    // 64 Mi pixels, 256 MiB as RGBA: room for a 8192x8192 atlas, far from a hostile header's gigabytes.
    static constexpr int64_t MAX_PIXELS = int64_t{64} * 1024 * 1024;

    int maxSide = MAX_SIDE;
    int64_t maxPixels = MAX_PIXELS;

    bool Allows(int64_t width, int64_t height) const {
        return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
               width * height <= maxPixels;
    }
};

}  // namespace Platform::Render
