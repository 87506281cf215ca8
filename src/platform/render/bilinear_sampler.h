// Samples a texture between texel centres, with clamped edges, by the same arithmetic as the rectangle
// path (across first, then down, 8-bit weights, rounded), so a shape gives the same pixels whichever path
// draws it.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/render/texture.h"

namespace Platform::Render {

class BilinearSampler {
  public:
    BilinearSampler() = delete;

    struct Tap {
        int index = 0;
        uint32_t weight = 0;  // of the next texel, 0..255 (of 256)
    };

    // For a texel coordinate `s` (texel centres at i + 0.5) along an axis of `size` texels. NaN and
    // coordinates beyond the ends clamp to the edge texels.
    static Tap TapAt(float s, int size) {
        float f = s - 0.5f;
        if (!(f > 0.0f)) {
            return {0, 0};
        }
        const float last = static_cast<float>(size - 1);
        if (f >= last) {
            return {size - 1, 0};
        }
        const float whole = std::floor(f);
        int index = static_cast<int>(whole);
        uint32_t weight = static_cast<uint32_t>(std::lround((f - whole) * 256.0f));
        if (weight >= 256) {
            ++index;
            weight = 0;
        }
        return {index, weight};
    }

    static void Sample(const Texture& texture, float s, float t, uint8_t* out) {
        const Tap x = TapAt(s, texture.Width());
        const Tap y = TapAt(t, texture.Height());
        const uint8_t* top = texture.Row(y.index) + static_cast<size_t>(x.index) * 4;
        const uint8_t* below = texture.Row(y.index + 1) + static_cast<size_t>(x.index) * 4;
        for (int c = 0; c < 4; ++c) {
            const uint32_t h0 = (top[c] * (256 - x.weight) + top[c + 4] * x.weight + 128) >> 8;
            const uint32_t h1 = (below[c] * (256 - x.weight) + below[c + 4] * x.weight + 128) >> 8;
            out[c] = static_cast<uint8_t>((h0 * (256 - y.weight) + h1 * y.weight + 128) >> 8);
        }
    }
};

}  // namespace Platform::Render
