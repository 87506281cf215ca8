// A checked triangle mesh in a collider's frame, with the object's scale applied: what mesh colliders
// collide with and what ray casts test against, through Bullet's bounding-volume tree. Built from
// outside data, so every triangle is checked first; internal to the 3D physics.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "platform/math/vector3.h"
#include "platform/physics3d/shape_raycast.h"

namespace Platform {

class TriangleMesh {
  public:
    // The triangles of `indices` (three per triangle) over `vertices` scaled by `scale`. Triangles with
    // an index out of range, a vertex that is not finite or no area are left out, and a trailing index
    // count that is not a multiple of three is ignored, each with a log line naming `owner`. Null (after
    // a log line) when no triangle is left.
    static std::unique_ptr<TriangleMesh> Build(std::span<const Vector3> vertices,
                                               std::span<const int> indices, Vector3 scale,
                                               const std::string& owner);
    // The triangles of the convex hull of this mesh's points, wound outwards; null when the points span
    // no volume and no area.
    std::unique_ptr<TriangleMesh> ConvexHull(const std::string& owner) const;

    // Only Build makes meshes; the key keeps the constructor to it while make_unique can still call it.
    class Key {
        friend class TriangleMesh;
        Key() = default;
    };
    TriangleMesh(Key, std::vector<Vector3> vertices, std::vector<int> indices,
                 std::vector<int> sourceTriangles);
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;

    btBvhTriangleMeshShape& Shape() { return *shape_; }
    const std::vector<btVector3>& Points() const { return points_; }
    size_t TriangleCount() const { return indices_.size() / 3; }
    Vector3 BoundsMin() const { return min_; }
    Vector3 BoundsMax() const { return max_; }

    // The nearest triangle the ray enters within `maxDistance` (unit `direction`); back faces (triangles
    // the ray meets from behind, by their winding) only when `hitBackfaces`. The triangle index is the
    // one of the source data.
    std::optional<ShapeHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance, bool hitBackfaces);

  private:
    std::vector<float> coordinates_;
    std::vector<btVector3> points_;
    std::vector<int> indices_;
    std::vector<int> sourceTriangles_;  // the source triangle of each kept one
    Vector3 min_;
    Vector3 max_;
    std::unique_ptr<btTriangleIndexVertexArray> array_;
    std::unique_ptr<btBvhTriangleMeshShape> shape_;
};

}  // namespace Platform
