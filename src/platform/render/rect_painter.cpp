/*
 * Paints a RectQuad by reducing it to two independent axes, each giving a pixel range and a texel
 * walk. Paint then picks the cheapest route: a flat fill, a direct copy of texel rows into the
 * compositor, or a two-pass bilinear filter. In the filtered route BuildColumns must run before
 * FilteredRow, which reads columns_ and weights_ and keeps its results in rows_, tagged by rowOf_.
 * These members are scratch space that a later scaled quad overwrites.
 */
#include "platform/render/rect_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/bilinear_sampler.h"
#include "platform/render/span_compositor.h"
#include "platform/render/subpixel.h"

namespace Platform::Render {
namespace {

using V = PixelVectors;

// How close to a whole texel a mapping must be to count as 1:1: far below what one 8-bit weight step
// (1/256) can show.
constexpr double EXACT_TOLERANCE = 1.0 / 1024.0;

// Filters one texture row across: two texels per output pixel, weighted, rounded to 8 bits.
void FilterAcross(const uint8_t* row, const int32_t* columns, const V::Lanes8* weights, uint16_t* out,
                  int count) {
    // Two pixels per round. Each loads 8 bytes, its left texel and the one to the right, so both
    // must be readable even when the right one's weight is 0.
    int x = 0;
    for (; x + 2 <= count; x += 2) {
        V::Bytes16 pair;
        std::memcpy(&pair, row + static_cast<size_t>(columns[x]) * 4, 8);
        std::memcpy(reinterpret_cast<uint8_t*>(&pair) + 8, row + static_cast<size_t>(columns[x + 1]) * 4, 8);
        const V::Lanes8 a =
            __builtin_convertvector(__builtin_shufflevector(pair, pair, 0, 1, 2, 3, 4, 5, 6, 7), V::Lanes8);
        const V::Lanes8 b = __builtin_convertvector(
            __builtin_shufflevector(pair, pair, 8, 9, 10, 11, 12, 13, 14, 15), V::Lanes8);
        const V::Lanes8 qa = a * weights[x];
        const V::Lanes8 qb = b * weights[x + 1];
        // Lines up the left texels' products with the right texels' products, so one addition
        // finishes both pixels.
        const V::Lanes8 sum = __builtin_shufflevector(qa, qb, 0, 1, 2, 3, 8, 9, 10, 11) +
                              __builtin_shufflevector(qa, qb, 4, 5, 6, 7, 12, 13, 14, 15);
        // The weights of a pair add up to 256, so a sum is at most 255 * 256 = 65280, and adding
        // 128 for rounding still fits in 16 bits.
        const V::Lanes8 rounded = (sum + 128) >> 8;
        std::memcpy(out + static_cast<size_t>(x) * 4, &rounded, sizeof rounded);
    }
    // Handles the last pixel of an odd count.
    for (; x < count; ++x) {
        V::Bytes8 texels;
        std::memcpy(&texels, row + static_cast<size_t>(columns[x]) * 4, 8);
        const V::Lanes8 q = __builtin_convertvector(texels, V::Lanes8) * weights[x];
        const V::Lanes4 sum =
            __builtin_shufflevector(q, q, 0, 1, 2, 3) + __builtin_shufflevector(q, q, 4, 5, 6, 7);
        const V::Lanes4 rounded = (sum + 128) >> 8;
        std::memcpy(out + static_cast<size_t>(x) * 4, &rounded, sizeof rounded);
    }
}

}  // namespace

// Clips one axis to lo..hi and finds the texel position at the first pixel left. With edges at
// pixels 10 and 20 mapped to texels 0 and 5, step is 0.5 and start is 0.25; if lo is 14, start
// becomes 4.5 * 0.5 = 2.25, so clipping does not shift the picture. The edges must differ, as the
// step divides by their distance.
RectPainter::Axis RectPainter::Walk(int64_t near, int64_t far, float sNear, float sFar, int lo, int hi) {
    Axis axis;
    axis.first = std::max(Subpixel::FirstCentre(near), lo);
    axis.end = std::min(Subpixel::FirstCentre(far), hi);
    const double nearPx = Subpixel::ToFloat(near);
    axis.step = (static_cast<double>(sFar) - sNear) / (Subpixel::ToFloat(far) - nearPx);
    axis.start = sNear + (axis.first + 0.5 - nearPx) * axis.step;
    return axis;
}

bool RectPainter::IsExact(const Axis& axis, int size) {
    // The allowed error shrinks with the length, so the drift over the whole run stays within the
    // tolerance: for 100 pixels the step may be off by about 1/102400. A mirrored axis has a
    // negative step and fails.
    if (std::fabs(axis.step - 1.0) > EXACT_TOLERANCE / std::max(1, axis.end - axis.first)) {
        return false;
    }
    const double firstTexel = axis.start - 0.5;
    const double lastTexel = firstTexel + (axis.end - axis.first - 1);
    // The run must also start on a whole texel and stay inside the texture, because the direct
    // copy does no edge clamping. With size 32, a start of 0.5 and 32 pixels cover texels 0 to 31
    // and pass.
    return std::fabs(firstTexel - std::round(firstTexel)) <= EXACT_TOLERANCE && std::round(firstTexel) >= 0 &&
           std::round(lastTexel) <= size - 1;
}

void RectPainter::Paint(Framebuffer& target, const RectQuad& quad, const Texture* texture, SpanPaint paint,
                        const RowBounds& bounds) {
    const bool textured = texture != nullptr && !texture->Empty();
    const Axis x = Walk(quad.left, quad.right, quad.sLeft, quad.sRight, bounds.x0, bounds.x1);
    const Axis y = Walk(quad.top, quad.bottom, quad.tTop, quad.tBottom, bounds.y0, bounds.y1);
    // Nothing is left after clipping, or the rectangle covers no pixel centre.
    if (x.first >= x.end || y.first >= y.end) {
        return;
    }
    if (!textured) {
        PaintFlat(target, x, y, paint);
    } else if (IsExact(x, texture->Width()) && IsExact(y, texture->Height())) {
        PaintExact(target, *texture, x, y, paint);
    } else {
        PaintScaled(target, *texture, x, y, paint);
    }
}

void RectPainter::PaintFlat(Framebuffer& target, const Axis& x, const Axis& y, const SpanPaint& paint) {
    for (int row = y.first; row < y.end; ++row) {
        SpanCompositor::Composite(target.Row(row) + static_cast<size_t>(x.first) * 4, x.end - x.first, paint);
    }
}

void RectPainter::PaintExact(Framebuffer& target, const Texture& texture, const Axis& x, const Axis& y,
                             SpanPaint paint) {
    // A texel's centre lies at its index plus 0.5, so start 3.5 means column 3. Rounding matters:
    // a start of 3.4995 is within tolerance, and truncating would pick column 2.
    const int column = static_cast<int>(std::lround(x.start - 0.5));
    const int firstRow = static_cast<int>(std::lround(y.start - 0.5));
    for (int row = y.first; row < y.end; ++row) {
        // `paint` is this method's own copy, so its source can move from row to row without
        // touching the caller's.
        paint.source = texture.Row(firstRow + (row - y.first)) + static_cast<size_t>(column) * 4;
        SpanCompositor::Composite(target.Row(row) + static_cast<size_t>(x.first) * 4, x.end - x.first, paint);
    }
}

void RectPainter::BuildColumns(const Axis& x, int width) {
    const size_t count = static_cast<size_t>(x.end - x.first);
    columns_.resize(count);
    weights_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Each position is computed from the start and not by repeated addition, so rounding
        // errors do not build up across a wide quad.
        const BilinearSampler::Tap tap =
            BilinearSampler::TapAt(static_cast<float>(x.start + static_cast<double>(i) * x.step), width);
        columns_[i] = tap.index;
        const uint16_t w = static_cast<uint16_t>(tap.weight);
        const uint16_t rest = static_cast<uint16_t>(256 - tap.weight);
        // Four lanes for the left texel's channels, then four for the right's: a weight of 64
        // gives 192 and 64.
        weights_[i] = V::Lanes8{rest, rest, rest, rest, w, w, w, w};
    }
}

const uint16_t* RectPainter::FilteredRow(const Texture& texture, int row, int count) {
    // Neighbouring rows differ in parity, so the two rows of a blend never evict each other. Going
    // from rows 5 and 6 to 6 and 7, row 6 stays in slot 0 and 7 replaces 5 in slot 1. The returned
    // pointer holds until another row of the same parity is filtered.
    const int slot = row & 1;
    std::vector<uint16_t>& cache = rows_[slot];
    if (rowOf_[slot] != row) {
        cache.resize(static_cast<size_t>(count) * 4);
        FilterAcross(texture.Row(row), columns_.data(), weights_.data(), cache.data(), count);
        rowOf_[slot] = row;
    }
    return cache.data();
}

void RectPainter::PaintScaled(Framebuffer& target, const Texture& texture, const Axis& x, const Axis& y,
                              const SpanPaint& paint) {
    const int count = x.end - x.first;
    BuildColumns(x, texture.Width());
    // The row cache holds rows filtered with this quad's columns only.
    rowOf_[0] = rowOf_[1] = -1;
    for (int row = y.first; row < y.end; ++row) {
        const BilinearSampler::Tap tap = BilinearSampler::TapAt(
            static_cast<float>(y.start + static_cast<double>(row - y.first) * y.step), texture.Height());
        const uint16_t* above = FilteredRow(texture, tap.index, count);
        // With weight 0 the lower row adds nothing, so the upper one stands in and the next row is
        // neither filtered nor read.
        const uint16_t* below = tap.weight != 0 ? FilteredRow(texture, tap.index + 1, count) : above;
        SpanCompositor::CompositeFiltered(target.Row(row) + static_cast<size_t>(x.first) * 4, count, above,
                                          below, tap.weight, paint);
    }
}

}  // namespace Platform::Render
