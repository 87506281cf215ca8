// Draws a frame's DrawList into a Framebuffer, batch after batch in order, as a GPU would draw the
// interface: triangles sampled at pixel centres, textures filtered bilinearly with clamped edges, vertex
// colour x material tint x alpha, the grey shader, premultiplied alpha blending, each batch cut to its clip
// rectangle. Quads that are axis-aligned rectangles (sprites, panels, glyphs) take a rectangle path that
// gives the same pixels much faster. Drawing can be confined to a region, so a frame repaints only its
// dirty rectangles. Keeps scratch memory between frames; one thread at a time.
#pragma once

#include <cstdint>

#include "platform/math/color32.h"
#include "platform/render/dirty_region.h"
#include "platform/render/draw_list.h"
#include "platform/render/framebuffer.h"
#include "platform/render/pixel_rect.h"
#include "platform/render/rect_painter.h"
#include "platform/render/triangle_painter.h"

namespace Platform::Render {

class Rasterizer {
  public:
    // What the last call drew, for benchmarks and for checking which path shapes took.
    struct Stats {
        uint64_t rects = 0;      // quads drawn by the rectangle path
        uint64_t triangles = 0;  // triangles drawn by the general path
        uint64_t dropped = 0;    // triangles without area or with unusable coordinates
        uint64_t culled = 0;     // shapes entirely outside the region or their clip
    };

    // Draws over what `target` holds, touching only pixels inside `region` (screen coordinates).
    void Draw(const DrawList& list, Framebuffer& target, const PixelRect& region);
    void Draw(const DrawList& list, Framebuffer& target) { Draw(list, target, target.Bounds()); }
    // Fills each rectangle of `dirty` with `background` and draws the list inside it: the rest of the
    // framebuffer keeps the previous frame's pixels.
    void Repaint(const DrawList& list, Framebuffer& target, const DirtyRegion& dirty, Color32 background);

    const Stats& LastStats() const { return stats_; }

  private:
    void DrawBatch(const DrawList& list, const Render::DrawBatch& batch, Framebuffer& target,
                   const RowBounds& region);
    bool Culled(std::span<const Vertex> shape, int framebufferHeight, const RowBounds& bounds) const;

    RectPainter rects_;
    TrianglePainter triangles_;
    Stats stats_;
};

}  // namespace Platform::Render
