#include "platform/render/span_compositor.h"

#include <cstring>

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
    if ((halves[0] | halves[1]) == 0) {
        return Coverage::None;
    }
    return p[3] == 255 && p[7] == 255 ? Coverage::Opaque : Coverage::Partial;
}

template <bool PER_PIXEL, bool MODULATE, bool GREY, bool OPAQUE, typename Source>
void Run(uint8_t* dst, int count, const SpanPaint& paint, const Source& source) {
    const V::Lanes8 constant = V::Repeat(paint.modulator);
    auto shade = [&](V::Lanes8 p, const uint8_t* modulators) {
        if constexpr (MODULATE) {
            p = V::Div255(p * (PER_PIXEL ? V::Load2(modulators) : constant));
        }
        if constexpr (GREY) {
            p = V::Grey(p);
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
    std::memcpy(out, dst + at, 4);
    if constexpr (PER_PIXEL) {
        std::memcpy(mod, paint.modulators + at, 4);
    }
    blend(shade(source.LoadOne(x), mod), out);
    std::memcpy(dst + at, out, 4);
}

template <bool PER_PIXEL, bool MODULATE, bool GREY, typename Source>
void PickBlend(uint8_t* dst, int count, const SpanPaint& paint, const Source& source) {
    if (paint.opaque) {
        Run<PER_PIXEL, MODULATE, GREY, true>(dst, count, paint, source);
    } else {
        Run<PER_PIXEL, MODULATE, GREY, false>(dst, count, paint, source);
    }
}

template <bool PER_PIXEL, bool MODULATE, typename Source>
void PickGrey(uint8_t* dst, int count, const SpanPaint& paint, const Source& source) {
    if (paint.grey) {
        PickBlend<PER_PIXEL, MODULATE, true>(dst, count, paint, source);
    } else {
        PickBlend<PER_PIXEL, MODULATE, false>(dst, count, paint, source);
    }
}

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
    if (paint.source != nullptr && paint.modulators == nullptr && !paint.modulate && !paint.grey &&
        paint.opaque) {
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
