// Shades and blends one run of pixels into a framebuffer row: source x modulator, optionally greyed, then
// premultiplied "over" (or a plain store when the result is known to be opaque). The last step of both
// the rectangle and the triangle paths; the scaled-rectangle path hands it two filtered rows to blend
// down on the way, so the filtered pixels never go through memory.
#pragma once

#include <cstdint>

#include "platform/render/span_paint.h"

namespace Platform::Render {

class SpanCompositor {
  public:
    SpanCompositor() = delete;

    // `destination` holds `count` premultiplied RGBA pixels; the source is `paint.source` (or white).
    static void Composite(uint8_t* destination, int count, const SpanPaint& paint);
    // The source is `above` and `below` (four 16-bit lanes per pixel, filtered across) blended down with
    // `weight` (that of `below`, 0..255 of 256); `paint.source` is not used.
    static void CompositeFiltered(uint8_t* destination, int count, const uint16_t* above,
                                  const uint16_t* below, uint32_t weight, const SpanPaint& paint);
};

}  // namespace Platform::Render
