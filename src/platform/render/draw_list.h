// A frame's drawing, in order: vertices as triangle streams (six entries per quad: corners 0,1,2 and
// 2,3,0) and the batches that give runs of them a texture, a material and a clip. The interface fills one
// per frame and hands it to the Rasterizer; Clear keeps the memory, so refilling it allocates nothing once
// it has grown to a frame's size. Main thread, or one thread at a time.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/math/color32.h"
#include "platform/math/rect.h"
#include "platform/render/draw_batch.h"
#include "platform/render/vertex.h"

namespace Platform::Render {

class DrawList {
  public:
    void Clear();

    // Starts a batch; what is added next belongs to it. A batch with the state of the previous one
    // continues that one instead.
    void Begin(const Texture* texture, const Material& material = {}, const std::optional<Rect>& clip = {});
    // Corners in the order bottom-left, top-left, top-right, bottom-right, as the interface's quads are.
    void AddQuad(const Vertex& v0, const Vertex& v1, const Vertex& v2, const Vertex& v3);
    // An axis-aligned quad: `rect` in framebuffer pixels, `uv` the part of the texture it shows.
    void AddQuad(const Rect& rect, const Rect& uv, Color32 color);
    // A triangle stream; a trailing incomplete triangle is dropped.
    void AddTriangles(std::span<const Vertex> stream);

    std::span<const Vertex> Vertices() const { return vertices_; }
    std::span<const DrawBatch> Batches() const { return batches_; }
    std::span<const Vertex> VerticesOf(const DrawBatch& batch) const;
    bool Empty() const { return vertices_.empty(); }

  private:
    DrawBatch& Current();

    std::vector<Vertex> vertices_;
    std::vector<DrawBatch> batches_;
};

}  // namespace Platform::Render
