/*
 * Answers questions about a finished layout and hands its quads to a draw list, without changing
 * the layout. The lookups only read the stored arrays. AppendTo does not compare atlas generations
 * itself, so the caller asks IsStale first and lays the text out again if needed.
 */
#include "platform/render/text_layout.h"

#include "platform/render/draw_list.h"
#include "platform/render/glyph_atlas.h"

namespace Platform::Render {

// An index outside the table, negative ones included, gives the last offset; an empty table gives
// 0.
size_t TextLayout::SourceOffset(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= sourceOffsets_.size()) {
        return sourceOffsets_.empty() ? 0 : sourceOffsets_.back();
    }
    return sourceOffsets_[static_cast<size_t>(index)];
}

int TextLayout::LinkAt(Vector2 point) const {
    for (size_t i = 0; i < links_.size(); ++i) {
        for (const Rect& box : links_[i].boxes) {
            // Boxes are half-open, so a point on the edge two boxes share belongs to one of them.
            // Where links overlap, the first wins.
            if (point.x >= box.XMin() && point.x < box.XMax() && point.y >= box.YMin() &&
                point.y < box.YMax()) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

bool TextLayout::IsStale(const GlyphAtlas& atlas) const {
    return usesAtlas_ && atlasGeneration_ != atlas.Generation();
}

void TextLayout::AppendTo(DrawList& list, Vector2 origin, float scale, const Material& material,
                          const std::optional<Rect>& clip) const {
    auto place = [&](const Vertex& v) {
        Vertex out = v;
        out.position = origin + v.position * scale;
        return out;
    };
    for (const TextBatch& batch : batches_) {
        list.Begin(batch.texture, material, clip);
        for (int q = batch.firstQuad; q < batch.firstQuad + batch.quadCount; ++q) {
            // Quads are stored flat, four vertices each: quad 3 reads vertices 12 to 15.
            const Vertex* v = vertices_.data() + static_cast<size_t>(q) * 4;
            list.AddQuad(place(v[0]), place(v[1]), place(v[2]), place(v[3]));
        }
    }
}

}  // namespace Platform::Render
