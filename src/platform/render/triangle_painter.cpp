/*
 * Turns a triangle into horizontal spans and composites them one row at a time. Vertices are
 * snapped to an integer subpixel grid in row space, y down, so the inside tests are exact, while
 * colours and texture coordinates become planes evaluated in floating point. Corners and planes
 * are members that Paint fills before any span is painted, and PaintSpan relies on them. The texel
 * and modulator buffers are reused from span to span, so their contents hold only until the next
 * one.
 */
#include "platform/render/triangle_painter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/bilinear_sampler.h"
#include "platform/render/shading.h"
#include "platform/render/span_compositor.h"
#include "platform/render/subpixel.h"

namespace Platform::Render {
namespace {

// Indexes both a corner's attributes and planes_, so the order must match in the two.
enum Attribute { S = 0, T, R, G, B, A };

}  // namespace

// E is the cross product dx * (y - from.y) - dy * (x - from.x), multiplied out so that a row can
// be solved for x. From (0, 0) to (256, 0) it gives E = 256y, positive below the edge.
TrianglePainter::Edge TrianglePainter::EdgeOf(const Corner& from, const Corner& to) {
    const int64_t dx = to.x - from.x;
    const int64_t dy = to.y - from.y;
    Edge edge;
    edge.a = -dy;
    edge.b = dx;
    edge.c = dy * from.x - dx * from.y;
    // Inside is where E > 0; a centre exactly on a left edge (interior to its right) or a top edge
    // (horizontal, interior below) is inside too.
    const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
    // E is an integer, so E >= 1 means the same as E > 0. A neighbour walks the shared edge the
    // other way and gets the other threshold, so a centre exactly on it goes to one triangle.
    edge.threshold = topLeft ? 0 : 1;
    return edge;
}

// Narrows the caller's [first, end) by each edge in turn and never widens it, so both must come in
// set to the permitted columns.
bool TrianglePainter::SpanOfRow(const Edge (&edges)[3], int row, int& first, int& end) {
    const int64_t cy = static_cast<int64_t>(row) * Subpixel::ONE + Subpixel::HALF;
    for (const Edge& e : edges) {
        // a * (256 px + 128) + rest >= threshold
        const int64_t rest = e.b * cy + e.c;
        // What is left for a * 256 * px to reach. For a left edge at x = 300 with a = 256, c is
        // -76800 and need is 44032; divided by 65536 and rounded up that is pixel 1, whose centre
        // 384 is past 300 while pixel 0's, 128, is not.
        const int64_t need = e.threshold - rest - e.a * Subpixel::HALF;
        const int64_t scale = e.a * Subpixel::ONE;
        if (e.a > 0) {
            first = std::max<int64_t>(first, Subpixel::CeilDiv(need, scale));
        } else if (e.a < 0) {
            // Dividing by a negative scale turns the comparison round, so this is the last pixel
            // inside, plus one to make the end exclusive.
            end = std::min<int64_t>(end, Subpixel::FloorDiv(need, scale) + 1);
        } else if (rest < e.threshold) {
            // A horizontal edge has the same E along the whole row, so it accepts or rejects the
            // row at once.
            return false;
        }
    }
    return first < end;
}

// True means the triangle was usable, even when the bounds leave no pixel of it to paint.
bool TrianglePainter::Paint(Framebuffer& target, std::span<const Vertex, 3> triangle, const Texture* texture,
                            const Material& material, const RowBounds& bounds) {
    const bool textured = texture != nullptr && !texture->Empty();
    const float width = textured ? static_cast<float>(texture->Width()) : 0.0f;
    const float height = textured ? static_cast<float>(texture->Height()) : 0.0f;
    for (size_t i = 0; i < 3; ++i) {
        const Vertex& v = triangle[i];
        if (!Subpixel::Usable(v.position.x) || !Subpixel::Usable(v.position.y)) {
            return false;
        }
        Corner& c = corners_[i];
        c.x = Subpixel::Snap(v.position.x);
        // Vertices have y up and rows count from the top, hence the flip here and in T below. With
        // a 64 x 32 texture, uv (0.25, 1) becomes texel position (16, 0).
        c.y = Subpixel::Snap(static_cast<float>(target.Height()) - v.position.y);
        c.attributes[S] = v.uv.x * width;
        c.attributes[T] = (1.0f - v.uv.y) * height;
        c.attributes[R] = v.color.r;
        c.attributes[G] = v.color.g;
        c.attributes[B] = v.color.b;
        c.attributes[A] = v.color.a;
    }
    // Twice the signed area, from the snapped corners: a sliver that collapses on the grid gives
    // exactly 0 and is dropped, which also keeps the plane division below from dividing by zero.
    int64_t area = (corners_[1].x - corners_[0].x) * (corners_[2].y - corners_[0].y) -
                   (corners_[2].x - corners_[0].x) * (corners_[1].y - corners_[0].y);
    if (area == 0) {
        return false;
    }
    if (area < 0) {
        // Gives every triangle the winding for which E is positive inside. The planes and edges
        // are built from the corners, so the swap has to come before both.
        std::swap(corners_[1], corners_[2]);
        area = -area;
    }
    const Corner& c0 = corners_[0];
    const Corner& c1 = corners_[1];
    const Corner& c2 = corners_[2];
    const double x10 = Subpixel::ToFloat(c1.x - c0.x);
    const double y10 = Subpixel::ToFloat(c1.y - c0.y);
    const double x20 = Subpixel::ToFloat(c2.x - c0.x);
    const double y20 = Subpixel::ToFloat(c2.y - c0.y);
    const double denominator = x10 * y20 - x20 * y10;
    for (int k = 0; k < 6; ++k) {
        const double d1 = static_cast<double>(c1.attributes[k]) - c0.attributes[k];
        const double d2 = static_cast<double>(c2.attributes[k]) - c0.attributes[k];
        // Solves the two equations for the change from corner 0 to the others. With corners (0,
        // 0), (4, 0), (0, 4) and red 0, 200, 0, the denominator is 16, dx is 200 * 4 / 16 = 50 and
        // dy is 0.
        planes_[k] = {c0.attributes[k], (d1 * y20 - d2 * y10) / denominator,
                      (d2 * x10 - d1 * x20) / denominator};
    }
    // Equal corner colours give slopes of exactly 0, so the comparison needs no tolerance.
    const bool flatColor = planes_[R].dx == 0 && planes_[R].dy == 0 && planes_[G].dx == 0 &&
                           planes_[G].dy == 0 && planes_[B].dx == 0 && planes_[B].dy == 0 &&
                           planes_[A].dx == 0 && planes_[A].dy == 0;
    const Edge edges[3] = {EdgeOf(c0, c1), EdgeOf(c1, c2), EdgeOf(c2, c0)};
    const int64_t minY = std::min({c0.y, c1.y, c2.y});
    const int64_t maxY = std::max({c0.y, c1.y, c2.y});
    const int64_t minX = std::min({c0.x, c1.x, c2.x});
    const int64_t maxX = std::max({c0.x, c1.x, c2.x});
    // The bounding box cut to the bounds only limits the search; the edges decide which pixels are
    // inside.
    const int rowFirst = std::max(bounds.y0, Subpixel::FirstCentre(minY));
    const int rowEnd = std::min(bounds.y1, Subpixel::FirstCentre(maxY) + 1);
    const int colFirst = std::max(bounds.x0, Subpixel::FirstCentre(minX));
    const int colEnd = std::min(bounds.x1, Subpixel::FirstCentre(maxX) + 1);
    for (int row = rowFirst; row < rowEnd; ++row) {
        // Reset for each row, because SpanOfRow narrows them in place.
        int first = colFirst;
        int end = colEnd;
        if (SpanOfRow(edges, row, first, end)) {
            PaintSpan(target.Row(row) + static_cast<size_t>(first) * 4, row, first, end,
                      textured ? texture : nullptr, material, flatColor);
        }
    }
    return true;
}

void TrianglePainter::PaintSpan(uint8_t* out, int row, int first, int end, const Texture* texture,
                                const Material& material, bool flatColor) {
    const int count = end - first;
    // Distance from corner 0 to the centre of the span's first pixel, the origin the planes were
    // built on.
    const double px = first + 0.5 - Subpixel::ToFloat(corners_[0].x);
    const double py = row + 0.5 - Subpixel::ToFloat(corners_[0].y);
    auto value = [&](int k, int i) {
        const Plane& p = planes_[k];
        return p.at0 + p.dx * (px + i) + p.dy * py;
    };
    // The colour at the first pixel, which holds for the whole span when it is flat. The clamp
    // comes before the narrowing cast, which would wrap 256 to 0.
    const Color32 base{static_cast<uint8_t>(std::clamp(std::lround(value(R, 0)), 0L, 255L)),
                       static_cast<uint8_t>(std::clamp(std::lround(value(G, 0)), 0L, 255L)),
                       static_cast<uint8_t>(std::clamp(std::lround(value(B, 0)), 0L, 255L)),
                       static_cast<uint8_t>(std::clamp(std::lround(value(A, 0)), 0L, 255L))};
    SpanPaint paint = Shading::For(base, material, texture == nullptr || texture->IsOpaque());
    if (texture != nullptr) {
        texels_.resize(static_cast<size_t>(count) * 4);
        for (int i = 0; i < count; ++i) {
            BilinearSampler::Sample(*texture, static_cast<float>(value(S, i)),
                                    static_cast<float>(value(T, i)),
                                    texels_.data() + static_cast<size_t>(i) * 4);
        }
        // Taken after the resize, which may move the buffer.
        paint.source = texels_.data();
    }
    if (!flatColor) {
        modulators_.resize(static_cast<size_t>(count) * 4);
        bool allOpaque = true;
        for (int i = 0; i < count; ++i) {
            const Color32 c{static_cast<uint8_t>(std::clamp(std::lround(value(R, i)), 0L, 255L)),
                            static_cast<uint8_t>(std::clamp(std::lround(value(G, i)), 0L, 255L)),
                            static_cast<uint8_t>(std::clamp(std::lround(value(B, i)), 0L, 255L)),
                            static_cast<uint8_t>(std::clamp(std::lround(value(A, i)), 0L, 255L))};
            // Passed as opaque because the texture's own opacity is already in paint.opaque; only
            // this colour's alpha is wanted here.
            const SpanPaint pixel = Shading::For(c, material, true);
            std::copy(pixel.modulator, pixel.modulator + 4, modulators_.data() + static_cast<size_t>(i) * 4);
            allOpaque = allOpaque && pixel.modulator[3] == 255;
        }
        paint.modulators = modulators_.data();
        // The base judged the first pixel alone. Without this, a gradient that starts opaque and
        // fades would be treated as opaque all along.
        paint.opaque = paint.opaque && allOpaque;
    }
    SpanCompositor::Composite(out, count, paint);
}

}  // namespace Platform::Render
