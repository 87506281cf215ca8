/*
 * Keeps a mesh as a vertex array and an index array in which three indices make a triangle. The
 * adding methods append to what is there, so indices belonging to a new batch are shifted by the
 * vertex count from before it. GetUIVertexStream flattens the mesh to one vertex per index, and
 * AddUIVertexTriangleStream takes such a flat list back in.
 */
#include "platform/ui/vertex_helper.h"

#include <fmt/format.h>

#include "base/exceptions.h"

namespace Platform::UI {

void VertexHelper::Clear() {
    vertices_.clear();
    indices_.clear();
}

void VertexHelper::CheckIndex(int index) const {
    if (index < 0 || index >= CurrentVertCount()) {
        throw System::ArgumentOutOfRangeException(
            fmt::format("vertex {} is out of range: the mesh has {} vertices", index, CurrentVertCount()));
    }
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int index) const {
    CheckIndex(index);
    vertex = vertices_[static_cast<size_t>(index)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int index) {
    CheckIndex(index);
    vertices_[static_cast<size_t>(index)] = vertex;
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector4 uv0) {
    UIVertex vertex;
    vertex.position = position;
    vertex.color = color;
    vertex.uv0 = uv0;
    vertices_.push_back(vertex);
}

void VertexHelper::AddTriangle(int a, int b, int c) {
    // The three corners are checked before the first is stored, so a refused triangle leaves no
    // partial entry that would shift the grouping of later ones.
    CheckIndex(a);
    CheckIndex(b);
    CheckIndex(c);
    indices_.push_back(static_cast<uint32_t>(a));
    indices_.push_back(static_cast<uint32_t>(b));
    indices_.push_back(static_cast<uint32_t>(c));
}

void VertexHelper::AddUIVertexQuad(std::span<const UIVertex> quad) {
    if (quad.size() != 4) {
        throw System::ArgumentException(fmt::format("a quad has 4 vertices, got {}", quad.size()));
    }
    // Taken before the vertices go in. With 8 vertices present, the new ones are 8 to 11 and the
    // triangles (8, 9, 10) and (10, 11, 8).
    const int start = CurrentVertCount();
    for (const UIVertex& v : quad) {
        vertices_.push_back(v);
    }
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(std::span<const UIVertex> vertices, std::span<const int> indices) {
    if (indices.size() % 3 != 0) {
        throw System::ArgumentException("indices come three to a triangle");
    }
    // Checked against the stream's own size and before anything is appended, so a refusal leaves
    // the mesh as it was. The check in AddTriangle would not do: with 4 vertices present, a stream
    // index of -1 becomes 3, a valid vertex of the older mesh.
    for (const int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= vertices.size()) {
            throw System::ArgumentOutOfRangeException(
                fmt::format("index {} is out of range: the stream has {} vertices", index, vertices.size()));
        }
    }
    const int start = CurrentVertCount();
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (size_t i = 0; i < indices.size(); i += 3) {
        AddTriangle(start + indices[i], start + indices[i + 1], start + indices[i + 2]);
    }
}

void VertexHelper::AddUIVertexTriangleStream(std::span<const UIVertex> stream) {
    if (stream.size() % 3 != 0) {
        throw System::ArgumentException("a triangle stream has three vertices per triangle");
    }
    // Vertices are not shared between triangles here: a quad that went out as a stream of six
    // entries comes back as six vertices, not four.
    const int start = CurrentVertCount();
    vertices_.insert(vertices_.end(), stream.begin(), stream.end());
    for (int i = 0; i < static_cast<int>(stream.size()); ++i) {
        indices_.push_back(static_cast<uint32_t>(start + i));
    }
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    for (const uint32_t index : indices_) {
        // Indices are used without a check, so whoever edits them through MutableIndices, or
        // shortens the vertices, must keep each one below the vertex count.
        stream.push_back(vertices_[index]);
    }
}

}  // namespace Platform::UI
