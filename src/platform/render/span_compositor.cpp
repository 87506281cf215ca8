#include "platform/render/span_compositor.h"

#include <cstring>

#include "platform/render/pixel_vectors.h"

namespace Platform::Render {
namespace {

using V = PixelVectors;

constexpr uint8_t WHITE[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                               255, 255, 255, 255, 255, 255, 255, 255};

template <bool HAS_SOURCE, bool PER_PIXEL, bool MODULATE, bool GREY, bool OPAQUE>
void Run(uint8_t* dst, int count, const SpanPaint& paint) {
    const V::Lanes8 constant = V::Repeat(paint.modulator);
    const V::Lanes8 white = V::Load2(WHITE);
    auto shade = [&](const uint8_t* src, const uint8_t* mod, uint8_t* out) {
        V::Lanes8 p = HAS_SOURCE ? V::Load2(src) : white;
        if constexpr (MODULATE) {
            p = V::Div255(p * (PER_PIXEL ? V::Load2(mod) : constant));
        }
        if constexpr (GREY) {
            p = V::Grey(p);
        }
        if constexpr (!OPAQUE) {
            p = V::Over(p, V::Load2(out));
        }
        V::Store2(out, p);
    };
    int x = 0;
    for (; x + 2 <= count; x += 2) {
        const size_t at = static_cast<size_t>(x) * 4;
        shade(HAS_SOURCE ? paint.source + at : nullptr, PER_PIXEL ? paint.modulators + at : nullptr,
              dst + at);
    }
    if (x == count) {
        return;
    }
    // An odd last pixel goes through a padded copy, so no load reads past the run.
    const size_t at = static_cast<size_t>(x) * 4;
    const size_t bytes = static_cast<size_t>(count - x) * 4;
    uint8_t src[8] = {};
    uint8_t mod[8] = {};
    uint8_t out[8] = {};
    if (HAS_SOURCE) {
        std::memcpy(src, paint.source + at, bytes);
    }
    if (PER_PIXEL) {
        std::memcpy(mod, paint.modulators + at, bytes);
    }
    std::memcpy(out, dst + at, bytes);
    shade(src, mod, out);
    std::memcpy(dst + at, out, bytes);
}

using Kernel = void (*)(uint8_t*, int, const SpanPaint&);

template <bool HAS_SOURCE, bool PER_PIXEL, bool MODULATE, bool GREY>
Kernel PickBlend(bool opaque) {
    return opaque ? Run<HAS_SOURCE, PER_PIXEL, MODULATE, GREY, true>
                  : Run<HAS_SOURCE, PER_PIXEL, MODULATE, GREY, false>;
}

template <bool HAS_SOURCE, bool PER_PIXEL, bool MODULATE>
Kernel PickGrey(bool grey, bool opaque) {
    return grey ? PickBlend<HAS_SOURCE, PER_PIXEL, MODULATE, true>(opaque)
                : PickBlend<HAS_SOURCE, PER_PIXEL, MODULATE, false>(opaque);
}

template <bool HAS_SOURCE>
Kernel PickModulation(const SpanPaint& paint) {
    if (paint.modulators != nullptr) {
        return PickGrey<HAS_SOURCE, true, true>(paint.grey, paint.opaque);
    }
    return paint.modulate ? PickGrey<HAS_SOURCE, false, true>(paint.grey, paint.opaque)
                          : PickGrey<HAS_SOURCE, false, false>(paint.grey, paint.opaque);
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
    const Kernel kernel =
        paint.source != nullptr ? PickModulation<true>(paint) : PickModulation<false>(paint);
    kernel(destination, count, paint);
}

}  // namespace Platform::Render
