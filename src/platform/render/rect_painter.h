// Draws axis-aligned rectangles (RectQuad): untextured, texel for texel when the mapping is 1:1 and
// aligned (glyphs, unscaled sprites), or bilinear-scaled by a separable two-pass filter: each needed source
// row is filtered across once into a cache of two rows, and each output row is one blend of two cached
// rows. Keeps its scratch memory between calls, so drawing allocates nothing once warm. One thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/framebuffer.h"
#include "platform/render/pixel_vectors.h"
#include "platform/render/rect_quad.h"
#include "platform/render/row_bounds.h"
#include "platform/render/span_paint.h"
#include "platform/render/texture.h"

namespace Platform::Render {

class RectPainter {
  public:
    // `paint` carries the shading; its source is filled in here. `bounds` is where drawing may touch.
    void Paint(Framebuffer& target, const RectQuad& quad, const Texture* texture, SpanPaint paint,
               const RowBounds& bounds);

  private:
    struct Axis {
        int first = 0;     // first pixel drawn
        int end = 0;       // one past the last
        double start = 0;  // texel coordinate at the first pixel's centre
        double step = 0;   // per pixel
    };
    static Axis Walk(int64_t near, int64_t far, float sNear, float sFar, int lo, int hi);
    static bool IsExact(const Axis& axis, int size);

    void PaintFlat(Framebuffer& target, const Axis& x, const Axis& y, const SpanPaint& paint);
    void PaintExact(Framebuffer& target, const Texture& texture, const Axis& x, const Axis& y,
                    SpanPaint paint);
    void PaintScaled(Framebuffer& target, const Texture& texture, const Axis& x, const Axis& y,
                     const SpanPaint& paint);
    void BuildColumns(const Axis& x, int width);
    const uint16_t* FilteredRow(const Texture& texture, int row, int count);

    std::vector<int32_t> columns_;
    std::vector<PixelVectors::Lanes8> weights_;
    std::vector<uint16_t> rows_[2];
    int rowOf_[2] = {-1, -1};
};

}  // namespace Platform::Render
