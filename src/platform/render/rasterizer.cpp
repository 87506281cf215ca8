/*
 * Walks a DrawList batch by batch and sends each shape to one of two painters. A batch's vertices
 * are taken six at a time: a group that misses the bounds is culled, one that QuadShape recognises
 * goes to RectPainter, and the rest go to TrianglePainter as two triangles. Shapes are painted in
 * stream order, which blending depends on. The counters in stats_ describe the last Draw or
 * Repaint.
 */
#include "platform/render/rasterizer.h"

#include <algorithm>

#include "platform/render/quad_shape.h"
#include "platform/render/shading.h"
#include "platform/render/subpixel.h"
#include "platform/render/texture.h"

namespace Platform::Render {

void Rasterizer::Draw(const DrawList& list, Framebuffer& target, const PixelRect& region) {
    // Reset before the early return, so a region outside the target reports zeros, not the
    // previous call's counts.
    stats_ = {};
    const PixelRect cut = PixelRect::Intersection(region, target.Bounds());
    if (cut.Empty()) {
        return;
    }
    const RowBounds bounds = RowBounds::FromRegion(cut, target.Height());
    // The type needs its namespace here because the member function DrawBatch hides the plain
    // name.
    for (const Render::DrawBatch& batch : list.Batches()) {
        DrawBatch(list, batch, target, bounds);
    }
}

void Rasterizer::Repaint(const DrawList& list, Framebuffer& target, const DirtyRegion& dirty,
                         Color32 background) {
    // Draw clears stats_ on each call, so the sums are gathered here and stored at the end. A
    // shape that touches two dirty rectangles is counted in both.
    Stats total;
    for (const PixelRect& rect : dirty.Rects()) {
        // Clearing comes before drawing, so translucent shapes blend over the background and not
        // over their own earlier result.
        target.Fill(rect, background);
        Draw(list, target, rect);
        total.rects += stats_.rects;
        total.triangles += stats_.triangles;
        total.dropped += stats_.dropped;
        total.culled += stats_.culled;
    }
    stats_ = total;
}

// A cheap bounding-box test on unsnapped positions; `shape` must not be empty. It may keep a shape
// that reaches no pixel centre, since the painters do the exact cut.
bool Rasterizer::Culled(std::span<const Vertex> shape, int framebufferHeight, const RowBounds& bounds) const {
    float minX = shape[0].position.x;
    float maxX = minX;
    float minY = shape[0].position.y;
    float maxY = minY;
    for (const Vertex& v : shape) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    const float h = static_cast<float>(framebufferHeight);
    // A pixel counts when its centre is inside, so a shape that ends half a pixel before a pixel's centre
    // cannot reach it.
    return maxX < static_cast<float>(bounds.x0) || minX > static_cast<float>(bounds.x1) ||
           h - minY < static_cast<float>(bounds.y0) || h - maxY > static_cast<float>(bounds.y1);
}

void Rasterizer::DrawBatch(const DrawList& list, const Render::DrawBatch& batch, Framebuffer& target,
                           const RowBounds& region) {
    RowBounds bounds = region;
    if (batch.clip) {
        bounds = RowBounds::Intersection(bounds, RowBounds::FromClip(*batch.clip, target.Height()));
    }
    // A fully transparent material would change no pixel, so the whole batch is skipped and its
    // shapes appear in no counter.
    if (bounds.Empty() || Shading::AlphaOf(batch.material) <= 0.0f || batch.material.tint.a == 0) {
        return;
    }
    // An empty texture is treated as none, so the batch is drawn in plain colour.
    const Texture* texture = batch.texture != nullptr && !batch.texture->Empty() ? batch.texture : nullptr;
    const bool sourceOpaque = texture == nullptr || texture->IsOpaque();
    const std::span<const Vertex> vertices = list.VerticesOf(batch);
    size_t i = 0;
    for (; i + 6 <= vertices.size(); i += 6) {
        const std::span<const Vertex, 6> quad = vertices.subspan(i).first<6>();
        if (Culled(quad, target.Height(), bounds)) {
            ++stats_.culled;
            continue;
        }
        const std::optional<RectQuad> rect = QuadShape::Classify(quad, target.Height(), texture != nullptr,
                                                                 texture != nullptr ? texture->Width() : 0,
                                                                 texture != nullptr ? texture->Height() : 0);
        if (rect) {
            const SpanPaint paint = Shading::For(rect->color, batch.material, sourceOpaque);
            // A rectangle whose combined alpha is zero is not painted but still counts in `rects`.
            if (paint.modulator[3] != 0) {
                rects_.Paint(target, *rect, texture, paint, bounds);
            }
            ++stats_.rects;
            continue;
        }
        for (size_t t = 0; t < 6; t += 3) {
            const bool drawn =
                triangles_.Paint(target, quad.subspan(t).first<3>(), texture, batch.material, bounds);
            // The conditional yields the counter itself, so the increment lands on whichever one
            // was chosen.
            ++(drawn ? stats_.triangles : stats_.dropped);
        }
    }
    // Fewer than six vertices remain, so this draws at most one triangle; one or two spare
    // vertices are ignored.
    for (; i + 3 <= vertices.size(); i += 3) {
        const std::span<const Vertex, 3> triangle = vertices.subspan(i).first<3>();
        if (Culled(triangle, target.Height(), bounds)) {
            ++stats_.culled;
            continue;
        }
        ++(triangles_.Paint(target, triangle, texture, batch.material, bounds) ? stats_.triangles
                                                                               : stats_.dropped);
    }
}

}  // namespace Platform::Render
