// Shades and blends one run of pixels into a framebuffer row: source x modulator, optionally greyed, then
// premultiplied "over" (or a plain store when the result is known to be opaque). The last step of both
// the rectangle and the triangle paths.
#pragma once

#include <cstdint>

#include "platform/render/span_paint.h"

namespace Platform::Render {

class SpanCompositor {
  public:
    SpanCompositor() = delete;

    // `destination` holds `count` premultiplied RGBA pixels.
    static void Composite(uint8_t* destination, int count, const SpanPaint& paint);
};

}  // namespace Platform::Render
