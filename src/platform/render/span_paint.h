// What one horizontal run of pixels is painted with: premultiplied source texels (or plain white), a
// premultiplied modulator per pixel or one for the whole run, and the shading and blending to apply.
#pragma once

#include <cstdint>

namespace Platform::Render {

struct SpanPaint {
    // `count` texels; null: white (untextured).
    const uint8_t* source = nullptr;
    // `count` modulators; null: `modulator` for every pixel.
    const uint8_t* modulators = nullptr;
    uint8_t modulator[4] = {255, 255, 255, 255};
    // The modulator is white (or the per-pixel modulators are absent and it is white): skip the multiply.
    bool modulate = true;
    bool grey = false;
    // The UI effect in whole numbers: weights of 0..256 (0: that part does nothing), the colour straight.
    struct Effect {
        uint8_t tone = 0;   // PixelEffect::Tone
        uint8_t blend = 0;  // PixelEffect::Blend
        uint16_t toneWeight = 0;
        uint16_t colorWeight = 0;
        uint8_t color[3] = {255, 255, 255};
    };
    Effect effect;
    bool HasEffect() const { return effect.toneWeight != 0 || effect.colorWeight != 0; }
    // Every painted pixel is known to be opaque: store instead of blending.
    bool opaque = false;
};

}  // namespace Platform::Render
