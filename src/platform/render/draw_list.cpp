/*
 * Builds one vertex stream and cuts it into consecutive batches. Begin opens a batch at the
 * stream's end, and the Add methods append vertices and raise the count of the last batch, so
 * batch order is drawing order.
 */
#include "platform/render/draw_list.h"

#include <algorithm>

namespace Platform::Render {

void DrawList::Clear() {
    vertices_.clear();
    batches_.clear();
}

void DrawList::Begin(const Texture* texture, const Material& material, const std::optional<Rect>& clip) {
    if (!batches_.empty()) {
        const DrawBatch& last = batches_.back();
        if (last.texture == texture && last.material == material && last.clip == clip) {
            return;
        }
        // Nothing was added under the previous state, so its batch is removed rather than left
        // empty.
        if (last.vertexCount == 0) {
            batches_.pop_back();
        }
    }
    DrawBatch batch;
    batch.firstVertex = static_cast<uint32_t>(vertices_.size());
    batch.texture = texture;
    batch.material = material;
    batch.clip = clip;
    batches_.push_back(batch);
}

DrawBatch& DrawList::Current() {
    // Adding without Begin draws untextured, with the default material and no clip.
    if (batches_.empty()) {
        Begin(nullptr);
    }
    return batches_.back();
}

void DrawList::AddQuad(const Vertex& v0, const Vertex& v1, const Vertex& v2, const Vertex& v3) {
    DrawBatch& batch = Current();
    vertices_.insert(vertices_.end(), {v0, v1, v2, v2, v3, v0});
    batch.vertexCount += 6;
}

void DrawList::AddQuad(const Rect& rect, const Rect& uv, Color32 color) {
    AddQuad({{rect.XMin(), rect.YMin()}, color, {uv.XMin(), uv.YMin()}},
            {{rect.XMin(), rect.YMax()}, color, {uv.XMin(), uv.YMax()}},
            {{rect.XMax(), rect.YMax()}, color, {uv.XMax(), uv.YMax()}},
            {{rect.XMax(), rect.YMin()}, color, {uv.XMax(), uv.YMin()}});
}

void DrawList::AddTriangles(std::span<const Vertex> stream) {
    // Eight vertices give 6. The return on 0 comes before Current, which could otherwise create an
    // empty batch.
    const size_t whole = stream.size() - stream.size() % 3;
    if (whole == 0) {
        return;
    }
    DrawBatch& batch = Current();
    vertices_.insert(vertices_.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(whole));
    batch.vertexCount += static_cast<uint32_t>(whole);
}

std::span<const Vertex> DrawList::VerticesOf(const DrawBatch& batch) const {
    // Clamped, so a batch copied before Clear cannot reach past the stream: first 6 and count 12
    // on 12 vertices give 6.
    const size_t first = std::min<size_t>(batch.firstVertex, vertices_.size());
    const size_t count = std::min<size_t>(batch.vertexCount, vertices_.size() - first);
    return std::span<const Vertex>(vertices_).subspan(first, count);
}

}  // namespace Platform::Render
