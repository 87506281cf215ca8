// Builds a ribbon through points for the line-like effects (trails, lightning lines): two vertices per
// point, `width` apart across the direction of travel (in the x-y plane), joined by triangles, with the
// texture's u running along the ribbon and v across it. Main thread only.
#pragma once

#include <span>

#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/ui/vertex_helper.h"

namespace Platform::Effects {

struct StripPoint {
    Vector3 position;  // in the graphic's local space
    float width = 1;
    Color color = Color::White();
    float u = 0;
};

class StripMesh {
  public:
    StripMesh() = delete;

    // Points that coincide with the one before are skipped; fewer than two distinct points add nothing.
    static void Add(std::span<const StripPoint> points, UI::VertexHelper& vh);
};

}  // namespace Platform::Effects
