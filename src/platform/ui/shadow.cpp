/*
 * Draws a mesh again beneath itself by appending shifted, recoloured copies and then rotating both
 * arrays so that the copies come first. Each ModifyMesh reads the vertex and index counts before
 * anything is appended and passes the same counts to AddCopy and MoveOriginalsBehindCopies, so
 * every copy is taken from the original and not from an earlier copy. Outline shares Shadow's
 * settings and differs only in making four copies. The setters store their value and then call
 * Changed().
 */
#include "platform/ui/shadow.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/type_builder.h"
#include "platform/ui/graphic.h"

namespace Platform::UI {
namespace {

constexpr float MAX_DISTANCE = 600;

// NaN needs its own case because std::clamp would hand it back unchanged; an infinite distance
// ends at 600 or -600.
float ClampDistance(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, -MAX_DISTANCE, MAX_DISTANCE);
}

// The copies go first so that they draw beneath; the mesh's own vertices and triangles follow them.
void MoveOriginalsBehindCopies(VertexHelper& vh, size_t vertexCount, size_t indexCount, int copies) {
    std::vector<UIVertex>& vertices = vh.MutableVertices();
    std::vector<uint32_t>& indices = vh.MutableIndices();
    std::rotate(vertices.begin(), vertices.begin() + static_cast<ptrdiff_t>(vertexCount), vertices.end());
    std::rotate(indices.begin(), indices.begin() + static_cast<ptrdiff_t>(indexCount), indices.end());
    const auto shift = static_cast<uint32_t>(vertexCount);
    // After the rotation this many leading indices belong to copies, which holds only if each copy
    // added exactly indexCount of them.
    const size_t copyIndices = indexCount * static_cast<size_t>(copies);
    // For a four-vertex mesh with one copy, a copy's index 5 becomes 1 and an original's index 1
    // becomes 5.
    for (size_t i = 0; i < indices.size(); ++i) {
        // Copies referred to vertices after the originals; now the originals come last.
        indices[i] =
            i < copyIndices ? indices[i] - shift : indices[i] + static_cast<uint32_t>(vertexCount * copies);
    }
}

// The copies would make a mesh larger than any graphic may have: the effect leaves the mesh alone.
bool TooLarge(size_t vertexCount, int copies) {
    // The added 1 counts the original mesh, which stays in the list with its copies.
    return vertexCount * static_cast<size_t>(copies + 1) > Graphic::MAX_VERTICES;
}

}  // namespace

const TypeInfo& Shadow::StaticType() {
    using S = Shadow;
    static const TypeInfo type =
        TypeBuilder<S>("Engine.UI.Shadow")
            .Base<BaseMeshEffect>()
            .Creatable()
            .SerializedProperty("effectColor", &S::EffectColor, &S::SetEffectColor)
            .SerializedProperty("effectDistance", &S::EffectDistance, &S::SetEffectDistance)
            .SerializedProperty("useGraphicAlpha", &S::UseGraphicAlpha, &S::SetUseGraphicAlpha)
            .Build();
    return type;
}

const TypeInfo& Shadow::GetTypeInfo() const {
    return StaticType();
}

void Shadow::SetEffectColor(Color color) {
    m_EffectColor = color;
    Changed();
}

void Shadow::SetEffectDistance(Vector2 distance) {
    m_EffectDistance = {ClampDistance(distance.x), ClampDistance(distance.y)};
    Changed();
}

void Shadow::SetUseGraphicAlpha(bool use) {
    m_UseGraphicAlpha = use;
    Changed();
}

void Shadow::AddCopy(VertexHelper& vh, size_t vertexCount, size_t indexCount, float x, float y) const {
    std::vector<UIVertex>& vertices = vh.MutableVertices();
    std::vector<uint32_t>& indices = vh.MutableIndices();
    // Taken before the first push_back, so it is the position of this copy's first vertex.
    const auto base = static_cast<uint32_t>(vertices.size());
    const Color32 color = Color32::FromColor(m_EffectColor);
    for (size_t i = 0; i < vertexCount; ++i) {
        // Copied by value, since push_back may reallocate the vector and leave a reference
        // dangling.
        UIVertex copy = vertices[i];
        copy.position.x += x;
        copy.position.y += y;
        // An effect alpha of 128 on a vertex alpha of 100 gives 128 * 100 / 255 = 50.2, stored as
        // 50.
        const uint8_t alpha = m_UseGraphicAlpha
                                  ? static_cast<uint8_t>(std::lround(color.a * (copy.color.a / 255.0f)))
                                  : color.a;
        copy.color = {color.r, color.g, color.b, alpha};
        vertices.push_back(copy);
    }
    // Bounded by the original count: the vector grows inside the loop, so its size() would never
    // be reached.
    for (size_t i = 0; i < indexCount; ++i) {
        indices.push_back(base + indices[i]);
    }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
    const size_t vertexCount = vh.Vertices().size();
    const size_t indexCount = vh.Indices().size();
    if (vertexCount == 0 || TooLarge(vertexCount, 1)) {
        return;
    }
    AddCopy(vh, vertexCount, indexCount, m_EffectDistance.x, m_EffectDistance.y);
    MoveOriginalsBehindCopies(vh, vertexCount, indexCount, 1);
}

const TypeInfo& Outline::StaticType() {
    static const TypeInfo type = TypeBuilder<Outline>("Engine.UI.Outline").Base<Shadow>().Creatable().Build();
    return type;
}

const TypeInfo& Outline::GetTypeInfo() const {
    return StaticType();
}

void Outline::ModifyMesh(VertexHelper& vh) {
    const size_t vertexCount = vh.Vertices().size();
    const size_t indexCount = vh.Indices().size();
    if (vertexCount == 0 || TooLarge(vertexCount, 4)) {
        return;
    }
    // A distance of (1, -1) puts the copies at (1, -1), (1, 1), (-1, -1) and (-1, 1); the signs
    // change only their order.
    const Vector2 d = EffectDistance();
    AddCopy(vh, vertexCount, indexCount, d.x, d.y);
    AddCopy(vh, vertexCount, indexCount, d.x, -d.y);
    AddCopy(vh, vertexCount, indexCount, -d.x, d.y);
    AddCopy(vh, vertexCount, indexCount, -d.x, -d.y);
    MoveOriginalsBehindCopies(vh, vertexCount, indexCount, 4);
}

}  // namespace Platform::UI
