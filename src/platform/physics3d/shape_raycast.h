// Exact ray tests against the primitive shapes in their own frame (centred on the origin, along the
// shape's axes), so that ray casts report points and distances as precisely as the float inputs allow
// rather than to the tolerance of an iterative convex cast. Stateless.
#pragma once

#include <optional>

#include "platform/math/vector3.h"

namespace Platform {

// Where a ray enters a shape: the distance along the (unit) direction and the outward surface normal
// there, in the shape's frame. `triangleIndex` names the mesh triangle hit, -1 for other shapes.
struct ShapeHit {
    float distance = 0;
    Vector3 normal;
    int triangleIndex = -1;
};

class ShapeRaycast {
  public:
    ShapeRaycast() = delete;

    // Each reports the first entry point within [0, maxDistance] along the unit vector `direction`; a ray
    // whose origin lies inside the shape reports nothing, as it never enters it.
    static std::optional<ShapeHit> Box(Vector3 origin, Vector3 direction, float maxDistance,
                                       Vector3 halfExtents);
    static std::optional<ShapeHit> Sphere(Vector3 origin, Vector3 direction, float maxDistance, float radius);
    // A capsule of `radius` around the segment from -halfHeight to +halfHeight on `axis` (0 x, 1 y, 2 z).
    static std::optional<ShapeHit> Capsule(Vector3 origin, Vector3 direction, float maxDistance, float radius,
                                           float halfHeight, int axis);
};

}  // namespace Platform
