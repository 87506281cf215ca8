/*
 * Turns one run of source pixels into framebuffer pixels, two at a time. Composite copies the run
 * outright when nothing would change it; otherwise it, like CompositeFiltered, wraps its input in
 * a small source type and hands it to Dispatch. Dispatch, PickGrey and PickBlend turn the paint's
 * fields into template arguments once per run, so Run is compiled for the modulation, shading and
 * blending at hand. Run loads, modulates, shades and blends each pair in that order, on
 * premultiplied colours.
 */
#include "platform/render/span_compositor.h"

#include <algorithm>
#include <cstring>

#include "platform/render/material.h"
#include "platform/render/pixel_vectors.h"

namespace Platform::Render {
namespace {

using V = PixelVectors;

// Two pixels of source from 8-bit texels, or white when there are none.
struct TexelSource {
    const uint8_t* texels;
    V::Lanes8 Load(int x) const {
        return texels != nullptr ? V::Load2(texels + static_cast<size_t>(x) * 4) : V::Splat(255);
    }
    // For the odd last pixel: only its own bytes are read.
    V::Lanes8 LoadOne(int x) const {
        // The second pixel is padding and stays zero. Its alpha of 0 keeps CoverageOf from
        // reporting Opaque, so an opaque last pixel goes through Over instead of the plain store.
        uint8_t pair[8] = {255, 255, 255, 255, 0, 0, 0, 0};
        if (texels != nullptr) {
            std::memcpy(pair, texels + static_cast<size_t>(x) * 4, 4);
        }
        return V::Load2(pair);
    }
};

// Two pixels of source blended down from two filtered rows.
struct FilteredSource {
    const uint16_t* above;
    const uint16_t* below;
    V::Lanes8 wAbove;
    V::Lanes8 wBelow;
    V::Lanes8 Load(int x) const {
        V::Lanes8 a;
        V::Lanes8 b;
        std::memcpy(&a, above + static_cast<size_t>(x) * 4, sizeof a);
        std::memcpy(&b, below + static_cast<size_t>(x) * 4, sizeof b);
        // The two weights add up to 256, so adding 128 and shifting by 8 divides with rounding.
        // Lanes of 0..255 stay within 16 bits: 255 * 256 + 128 is 65408. With weights 192 and 64,
        // lanes of 100 and 200 give (19200 + 12800 + 128) >> 8 = 125.
        return (a * wAbove + b * wBelow + 128) >> 8;
    }
    V::Lanes8 LoadOne(int x) const {
        uint16_t a[8] = {};
        uint16_t b[8] = {};
        std::memcpy(a, above + static_cast<size_t>(x) * 4, 8);
        std::memcpy(b, below + static_cast<size_t>(x) * 4, 8);
        V::Lanes8 va;
        V::Lanes8 vb;
        std::memcpy(&va, a, sizeof va);
        std::memcpy(&vb, b, sizeof vb);
        return (va * wAbove + vb * wBelow + 128) >> 8;
    }
};

// What blending two shaded pixels over the destination needs: nothing when both are fully transparent
// (most of a sprite's border), a plain store when both are opaque, else "over".
enum class Coverage { None, Opaque, Partial };

Coverage CoverageOf(V::Lanes8 p) {
    uint64_t halves[2];
    std::memcpy(halves, &p, sizeof halves);
    // Tests colour as well as alpha: a premultiplied pixel with alpha 0 and some colour still
    // changes the destination, so it counts as Partial.
    if ((halves[0] | halves[1]) == 0) {
        return Coverage::None;
    }
    return p[3] == 255 && p[7] == 255 ? Coverage::Opaque : Coverage::Partial;
}

// What is done to a shaded pixel before blending.
enum class Shade { Plain, Grey, Effect };

// `value` moved toward `target` by weight/256.
int Mix(int value, int target, int weight) {
    // Weight 0 returns the value and 256 exactly the target; in between the division drops the
    // fraction toward zero, so the result never passes the target. Mix(200, 100, 128) is 200 - 50
    // = 150.
    return value + (target - value) * weight / 256;
}

// The UI effect on two premultiplied pixels, channel by channel: rare, so plain integer code.
V::Lanes8 ApplyEffect(V::Lanes8 p, const SpanPaint::Effect& e) {
    uint16_t lanes[8];
    std::memcpy(lanes, &p, sizeof lanes);
    for (uint16_t* c = lanes; c != lanes + 8; c += 4) {
        const int a = c[3];
        int r = c[0];
        int g = c[1];
        int b = c[2];
        if (e.toneWeight != 0) {
            int tr = 0;
            int tg = 0;
            int tb = 0;
            switch (static_cast<PixelEffect::Tone>(e.tone)) {
                case PixelEffect::Tone::Grey:
                    tr = tg = tb = (r * 77 + g * 150 + b * 29 + 128) >> 8;
                    break;
                case PixelEffect::Tone::Sepia:
                    // The red and green weights sum to more than 256, so bright pixels overshoot:
                    // white gives 345, 307 and 240. The std::min with alpha below brings the first
                    // two back to 255.
                    tr = (r * 101 + g * 197 + b * 48 + 128) >> 8;
                    tg = (r * 89 + g * 176 + b * 43 + 128) >> 8;
                    tb = (r * 70 + g * 137 + b * 34 + 128) >> 8;
                    break;
                case PixelEffect::Tone::Negative:
                    // Inverting against alpha instead of 255 keeps the pixel premultiplied: alpha
                    // 128 and red 32 give 96.
                    tr = a - r;
                    tg = a - g;
                    tb = a - b;
                    break;
                case PixelEffect::Tone::None:
                    tr = r;
                    tg = g;
                    tb = b;
                    break;
            }
            r = Mix(r, std::min(tr, a), e.toneWeight);
            g = Mix(g, std::min(tg, a), e.toneWeight);
            b = Mix(b, std::min(tb, a), e.toneWeight);
        }
        if (e.colorWeight != 0) {
            int* channels[3] = {&r, &g, &b};
            for (int k = 0; k < 3; ++k) {
                int& v = *channels[k];
                const int colour = e.color[k];
                int target = v;
                switch (static_cast<PixelEffect::Blend>(e.blend)) {
                    case PixelEffect::Blend::Multiply:
                        // The channel already carries alpha, so only the colour is multiplied in;
                        // the cases below multiply the straight colour by alpha first. Adding 127
                        // rounds the division by 255 to the nearest.
                        target = (v * colour + 127) / 255;
                        break;
                    case PixelEffect::Blend::Fill:
                        target = (colour * a + 127) / 255;
                        break;
                    case PixelEffect::Blend::Add:
                        target = std::min(a, v + (colour * a + 127) / 255);
                        break;
                    case PixelEffect::Blend::Subtract:
                        target = std::max(0, v - (colour * a + 127) / 255);
                        break;
                }
                v = Mix(v, target, e.colorWeight);
            }
        }
        // Alpha itself is left as it was. The clamp keeps each colour within it, as premultiplied
        // blending expects, and leaves the zero padding of an odd last pixel at zero.
        c[0] = static_cast<uint16_t>(std::clamp(r, 0, a));
        c[1] = static_cast<uint16_t>(std::clamp(g, 0, a));
        c[2] = static_cast<uint16_t>(std::clamp(b, 0, a));
    }
    std::memcpy(&p, lanes, sizeof p);
    return p;
}

template <bool PER_PIXEL, bool MODULATE, Shade SHADE, bool OPAQUE, typename Source>
void Run(uint8_t* dst, int count, const SpanPaint& paint, const Source& source) {
    const V::Lanes8 constant = V::Repeat(paint.modulator);
    auto shade = [&](V::Lanes8 p, const uint8_t* modulators) {
        if constexpr (MODULATE) {
            p = V::Div255(p * (PER_PIXEL ? V::Load2(modulators) : constant));
        }
        if constexpr (SHADE == Shade::Grey) {
            p = V::Grey(p);
        }
        if constexpr (SHADE == Shade::Effect) {
            // The grey flag is honoured here too, since PickGrey chooses Effect ahead of Grey when
            // both are set; the effect then works on the greyed colour.
            if (paint.grey) {
                p = V::Grey(p);
            }
            p = ApplyEffect(p, paint.effect);
        }
        return p;
    };
    auto blend = [&](V::Lanes8 p, uint8_t* out) {
        if constexpr (OPAQUE) {
            V::Store2(out, p);
        } else {
            switch (CoverageOf(p)) {
                case Coverage::None:
                    break;
                case Coverage::Opaque:
                    V::Store2(out, p);
                    break;
                case Coverage::Partial:
                    V::Store2(out, V::Over(p, V::Load2(out)));
                    break;
            }
        }
    };
    int x = 0;
    for (; x + 2 <= count; x += 2) {
        const size_t at = static_cast<size_t>(x) * 4;
        blend(shade(source.Load(x), PER_PIXEL ? paint.modulators + at : nullptr), dst + at);
    }
    if (x == count) {
        return;
    }
    // An odd last pixel goes through a padded copy, so nothing past the run is read or written.
    const size_t at = static_cast<size_t>(x) * 4;
    uint8_t out[8] = {};
    uint8_t mod[8] = {};
    // The real destination pixel is needed first: for None coverage blend leaves this buffer
    // untouched, and the copy back below must then restore the same pixel.
    std::memcpy(out, dst + at, 4);
    if constexpr (PER_PIXEL) {
        std::memcpy(mod, paint.modulators + at, 4);
    }
    blend(shade(source.LoadOne(x), mod), out);
    std::memcpy(dst + at, out, 4);
}

template <bool PER_PIXEL, bool MODULATE, Shade SHADE, typename Source>
void PickBlend(uint8_t* dst, int count, const SpanPaint& paint, const Source& source) {
    if (paint.opaque) {
        Run<PER_PIXEL, MODULATE, SHADE, true>(dst, count, paint, source);
    } else {
        Run<PER_PIXEL, MODULATE, SHADE, false>(dst, count, paint, source);
    }
}

template <bool PER_PIXEL, bool MODULATE, typename Source>
void PickGrey(uint8_t* dst, int count, const SpanPaint& paint, const Source& source) {
    if (paint.HasEffect()) {
        PickBlend<PER_PIXEL, MODULATE, Shade::Effect>(dst, count, paint, source);
    } else if (paint.grey) {
        PickBlend<PER_PIXEL, MODULATE, Shade::Grey>(dst, count, paint, source);
    } else {
        PickBlend<PER_PIXEL, MODULATE, Shade::Plain>(dst, count, paint, source);
    }
}

// A per-pixel modulator array takes precedence over the modulate flag; the single modulator is
// used only when there is no array and the flag is set.
template <typename Source>
void Dispatch(uint8_t* dst, int count, const SpanPaint& paint, const Source& source) {
    if (paint.modulators != nullptr) {
        PickGrey<true, true>(dst, count, paint, source);
    } else if (paint.modulate) {
        PickGrey<false, true>(dst, count, paint, source);
    } else {
        PickGrey<false, false>(dst, count, paint, source);
    }
}

}  // namespace

void SpanCompositor::Composite(uint8_t* destination, int count, const SpanPaint& paint) {
    if (count <= 0) {
        return;
    }
    // With nothing to modulate, shade or blend, the texels are the result; memmove also allows the
    // two ranges to overlap.
    if (paint.source != nullptr && paint.modulators == nullptr && !paint.modulate && !paint.grey &&
        !paint.HasEffect() && paint.opaque) {
        std::memmove(destination, paint.source, static_cast<size_t>(count) * 4);
        return;
    }
    Dispatch(destination, count, paint, TexelSource{paint.source});
}

void SpanCompositor::CompositeFiltered(uint8_t* destination, int count, const uint16_t* above,
                                       const uint16_t* below, uint32_t weight, const SpanPaint& paint) {
    if (count <= 0) {
        return;
    }
    const FilteredSource source{above, below, V::Splat(static_cast<uint16_t>(256 - weight)),
                                V::Splat(static_cast<uint16_t>(weight))};
    Dispatch(destination, count, paint, source);
}

}  // namespace Platform::Render
