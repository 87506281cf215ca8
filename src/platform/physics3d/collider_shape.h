// The shape of one collider in its own frame (origin at the collider's centre, axes of its scene object),
// with the object's scale applied: the Bullet shape the simulation collides, and the exact ray test that
// queries use. Internal to the 3D physics.
#pragma once

#include <memory>
#include <optional>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/math/vector3.h"
#include "platform/physics3d/shape_raycast.h"
#include "platform/physics3d/triangle_mesh.h"

namespace Platform {

class ColliderShape {
  public:
    enum class Kind { Box, Sphere, Capsule, Mesh, Hull };

    // Sizes are checked by the colliders that make shapes; these take them as given.
    static std::unique_ptr<ColliderShape> Box(Vector3 halfExtents);
    static std::unique_ptr<ColliderShape> Sphere(float radius);
    // `halfHeight` is half the straight part between the two half spheres; `axis` 0 x, 1 y, 2 z.
    static std::unique_ptr<ColliderShape> Capsule(float radius, float halfHeight, int axis);
    // A mesh collides as its triangles (only where nothing moves it) or as its convex hull.
    static std::unique_ptr<ColliderShape> Mesh(std::unique_ptr<TriangleMesh> mesh);
    static std::unique_ptr<ColliderShape> Hull(std::unique_ptr<TriangleMesh> hull);

    class Key {
        friend class ColliderShape;
        Key() = default;
    };
    ColliderShape(Key, Kind kind);
    ~ColliderShape();
    ColliderShape(const ColliderShape&) = delete;
    ColliderShape& operator=(const ColliderShape&) = delete;

    Kind GetKind() const { return kind_; }
    // Triangle meshes have no inside and cannot move with a dynamic body.
    bool IsConcave() const { return kind_ == Kind::Mesh; }
    btCollisionShape& Bullet();

    std::optional<ShapeHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance, bool hitBackfaces);

  private:
    Kind kind_;
    Vector3 halfExtents_;
    float radius_ = 0;
    float halfHeight_ = 0;
    int axis_ = 1;
    std::unique_ptr<TriangleMesh> mesh_;
    std::unique_ptr<btCollisionShape> shape_;
};

}  // namespace Platform
