// Turns a material and a vertex colour into the premultiplied modulator and flags of a SpanPaint: the
// per-batch part of shading, done once per quad instead of once per pixel.
#pragma once

#include "platform/math/color32.h"
#include "platform/render/material.h"
#include "platform/render/span_paint.h"

namespace Platform::Render {

class Shading {
  public:
    Shading() = delete;

    // `sourceOpaque`: every texel that will be read is opaque (or there is no texture).
    static SpanPaint For(Color32 vertexColor, const Material& material, bool sourceOpaque);
    // The factor that the material puts on alpha, clamped to 0..1 (NaN counts as 0).
    static float AlphaOf(const Material& material);
};

}  // namespace Platform::Render
