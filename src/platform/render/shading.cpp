/*
 * Reduces a material and a vertex colour to the small integers that a span painter needs. For
 * multiplies the vertex colour, the tint and the clamped material alpha into one premultiplied
 * modulator, and EffectOf adds tone and colour weights. The flags are decided from the rounded
 * bytes, so an alpha of 0.999 rounds to 255 and counts as full.
 */
#include "platform/render/shading.h"

#include <cmath>

namespace Platform::Render {

float Shading::AlphaOf(const Material& material) {
    const float a = material.alpha;
    // Written as a negated comparison so that NaN also ends up as 0.
    if (!(a > 0.0f)) {
        return 0.0f;
    }
    return a < 1.0f ? a : 1.0f;
}

namespace {

// Fixed-point weight from 0 to 256, where 256 is exactly one; that value needs more than a byte. A
// factor of 0.5 gives 128.
uint16_t WeightOf(float factor) {
    if (!(factor > 0.0f)) {
        return 0;
    }
    return factor < 1.0f ? static_cast<uint16_t>(std::lround(factor * 256.0f)) : uint16_t{256};
}

SpanPaint::Effect EffectOf(const PixelEffect& e) {
    SpanPaint::Effect effect;
    if (e.tone != PixelEffect::Tone::None) {
        effect.tone = static_cast<uint8_t>(e.tone);
        effect.toneWeight = WeightOf(e.toneFactor);
    }
    // Multiplying by white changes nothing.
    const bool white = e.color.r == 255 && e.color.g == 255 && e.color.b == 255;
    // Skipping this case leaves the effect's blend fields at their defaults; a tone set above
    // still applies.
    if (!(e.blend == PixelEffect::Blend::Multiply && white)) {
        effect.blend = static_cast<uint8_t>(e.blend);
        effect.colorWeight = WeightOf(e.colorFactor);
        effect.color[0] = e.color.r;
        effect.color[1] = e.color.g;
        effect.color[2] = e.color.b;
    }
    return effect;
}

}  // namespace

SpanPaint Shading::For(Color32 c, const Material& material, bool sourceOpaque) {
    const Color32 tint = material.tint;
    const float alpha =
        static_cast<float>(c.a) / 255.0f * static_cast<float>(tint.a) / 255.0f * AlphaOf(material);
    // Alpha is multiplied into each colour: vertex 255, tint 128 and alpha 0.5 give 64.
    auto channel = [&](uint8_t vertex, uint8_t tinted) {
        return static_cast<uint8_t>(
            std::lround(static_cast<float>(vertex) * static_cast<float>(tinted) / 255.0f * alpha));
    };
    SpanPaint paint;
    paint.modulator[0] = channel(c.r, tint.r);
    paint.modulator[1] = channel(c.g, tint.g);
    paint.modulator[2] = channel(c.b, tint.b);
    paint.modulator[3] = static_cast<uint8_t>(255.0f * alpha + 0.5f);
    paint.modulate = !(paint.modulator[0] == 255 && paint.modulator[1] == 255 && paint.modulator[2] == 255 &&
                       paint.modulator[3] == 255);
    paint.grey = material.shader == Shader::Grey;
    paint.effect = EffectOf(material.effect);
    paint.opaque = sourceOpaque && paint.modulator[3] == 255;
    return paint;
}

}  // namespace Platform::Render
