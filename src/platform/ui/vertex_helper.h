// Builds a graphic's mesh: vertices and triangles, filled by the graphic and then changed in turn by the
// mesh effects on its object. Quads are two triangles (0, 1, 2) and (2, 3, 0) of their four vertices, so
// the triangle stream of a quad is six entries: vertices 0, 1, 2, 2, 3, 0 — effects that move characters
// of a text rely on that. An index out of range is refused with System::ArgumentOutOfRangeException.
// Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/ui/ui_vertex.h"

namespace Platform::UI {

class VertexHelper {
  public:
    void Clear();
    int CurrentVertCount() const { return static_cast<int>(vertices_.size()); }
    int CurrentIndexCount() const { return static_cast<int>(indices_.size()); }

    void PopulateUIVertex(UIVertex& vertex, int index) const;
    void SetUIVertex(const UIVertex& vertex, int index);

    void AddVert(const UIVertex& vertex) { vertices_.push_back(vertex); }
    void AddVert(Vector3 position, Color32 color, Vector4 uv0);
    void AddTriangle(int a, int b, int c);
    // Four vertices, bottom left, top left, top right, bottom right (or any order going round).
    void AddUIVertexQuad(std::span<const UIVertex> quad);
    void AddUIVertexStream(std::span<const UIVertex> vertices, std::span<const int> indices);
    // Every three vertices one triangle.
    void AddUIVertexTriangleStream(std::span<const UIVertex> stream);
    // One entry per index: the triangles spelled out.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;

    std::span<const UIVertex> Vertices() const { return vertices_; }
    std::span<const uint32_t> Indices() const { return indices_; }
    std::vector<UIVertex>& MutableVertices() { return vertices_; }
    std::vector<uint32_t>& MutableIndices() { return indices_; }

  private:
    void CheckIndex(int index) const;

    std::vector<UIVertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace Platform::UI
