#include "platform/physics3d/collider_shape.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "platform/physics3d/bullet_math.h"

namespace Platform {
namespace {

// Bullet cannot collide a shape of no thickness; a flat box or a sphere of no radius collides as one a
// micrometre thick (ray casts still see the real size).
constexpr float MIN_BULLET_HALF_EXTENT = 5e-7f;
// Bullet grows convex hulls by their margin; a small one keeps them close to the real surface.
constexpr float HULL_MARGIN = 0.005f;

std::unique_ptr<btCollisionShape> CapsuleAlong(int axis, float radius, float height) {
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, height);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, height);
        default:
            return std::make_unique<btCapsuleShape>(radius, height);
    }
}

}  // namespace

ColliderShape::ColliderShape(Key, Kind kind) : kind_(kind) {}

ColliderShape::~ColliderShape() = default;

std::unique_ptr<ColliderShape> ColliderShape::Box(Vector3 halfExtents) {
    auto shape = std::make_unique<ColliderShape>(Key{}, Kind::Box);
    shape->halfExtents_ = halfExtents;
    const Vector3 solid =
        Vector3::Max(halfExtents, {MIN_BULLET_HALF_EXTENT, MIN_BULLET_HALF_EXTENT, MIN_BULLET_HALF_EXTENT});
    shape->shape_ = std::make_unique<btBoxShape>(BulletMath::ToBullet(solid));
    return shape;
}

std::unique_ptr<ColliderShape> ColliderShape::Sphere(float radius) {
    auto shape = std::make_unique<ColliderShape>(Key{}, Kind::Sphere);
    shape->radius_ = radius;
    shape->shape_ = std::make_unique<btSphereShape>(std::max(radius, MIN_BULLET_HALF_EXTENT));
    return shape;
}

std::unique_ptr<ColliderShape> ColliderShape::Capsule(float radius, float halfHeight, int axis) {
    auto shape = std::make_unique<ColliderShape>(Key{}, Kind::Capsule);
    shape->radius_ = radius;
    shape->halfHeight_ = halfHeight;
    shape->axis_ = axis;
    shape->shape_ = CapsuleAlong(axis, std::max(radius, MIN_BULLET_HALF_EXTENT), 2 * halfHeight);
    return shape;
}

std::unique_ptr<ColliderShape> ColliderShape::Mesh(std::unique_ptr<TriangleMesh> mesh) {
    auto shape = std::make_unique<ColliderShape>(Key{}, Kind::Mesh);
    // The mesh owns its Bullet shape; this one stays empty and Bullet() hands out the mesh's.
    shape->mesh_ = std::move(mesh);
    return shape;
}

std::unique_ptr<ColliderShape> ColliderShape::Hull(std::unique_ptr<TriangleMesh> hull) {
    auto shape = std::make_unique<ColliderShape>(Key{}, Kind::Hull);
    const std::vector<btVector3>& points = hull->Points();
    auto convex = std::make_unique<btConvexHullShape>(
        points.front().m_floats, static_cast<int>(points.size()), static_cast<int>(sizeof(btVector3)));
    convex->setMargin(HULL_MARGIN);
    convex->initializePolyhedralFeatures();
    shape->shape_ = std::move(convex);
    shape->mesh_ = std::move(hull);
    return shape;
}

btCollisionShape& ColliderShape::Bullet() {
    if (shape_ != nullptr) {
        return *shape_;
    }
    return mesh_->Shape();
}

std::optional<ShapeHit> ColliderShape::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                               bool hitBackfaces) {
    switch (kind_) {
        case Kind::Box:
            return ShapeRaycast::Box(origin, direction, maxDistance, halfExtents_);
        case Kind::Sphere:
            return ShapeRaycast::Sphere(origin, direction, maxDistance, radius_);
        case Kind::Capsule:
            return ShapeRaycast::Capsule(origin, direction, maxDistance, radius_, halfHeight_, axis_);
        case Kind::Mesh:
            return mesh_->Raycast(origin, direction, maxDistance, hitBackfaces);
        case Kind::Hull: {
            // A hull is closed and convex: a ray from inside meets only back faces and reports nothing.
            std::optional<ShapeHit> hit = mesh_->Raycast(origin, direction, maxDistance, false);
            if (hit) {
                hit->triangleIndex = -1;
            }
            return hit;
        }
    }
    return std::nullopt;
}

}  // namespace Platform
