/*
 * Ties a collider to the current physics world and answers queries about its shape. Enabling
 * registers it, disabling or destroying removes it, and a change in between asks the world for a
 * refresh. In the world it is either an object of its own or a child of a rigid body's shape;
 * FrameOf hides that difference from WorldBounds and Raycast.
 */
#include "platform/physics3d/collider.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_info.h"
#include "platform/physics3d/bullet_math.h"
#include "platform/physics3d/collider_state.h"
#include "platform/physics3d/physics_world.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/physics3d/rigidbody_state.h"

namespace Platform {
namespace {

using BulletMath::FromBullet;
using BulletMath::ToBullet;

bool IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// A child's place is the body's transform times its local one, in that order: a body at (0, 5, 0)
// without rotation and a child at (1, 0, 0) give (1, 5, 0). Otherwise `object` must exist, so
// callers test InWorld first.
btTransform Collider::FrameOf(const ColliderState& state) {
    if (state.body != nullptr && state.childIndex >= 0) {
        return state.body->state_->body->getWorldTransform() *
               ToBullet(state.localPosition, state.localRotation);
    }
    return state.object->getWorldTransform();
}

Collider::Collider() : state_(std::make_unique<ColliderState>()) {}

Collider::~Collider() {
    // The world may be gone before the collider, hence CurrentOrNull.
    if (PhysicsWorld* world = PhysicsWorld::CurrentOrNull(); world != nullptr && state_->registered) {
        world->RemoveCollider(*this);
    }
}

void Collider::OnEnable() {
    PhysicsWorld::Current().AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::CurrentOrNull()) {
        world->RemoveCollider(*this);
    }
}

void Collider::ShapeChanged() {
    if (PhysicsWorld* world = PhysicsWorld::CurrentOrNull(); world != nullptr && state_->registered) {
        world->RefreshCollider(*this);
    }
}

void Collider::ShapeChangedLater() {
    // Only marks the shape; nothing is refreshed by this call.
    state_->shapeDirty = true;
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) {
        return;
    }
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
    sharedMaterial_ = std::move(material);
    // The next call of Material makes a new instance, so changes through it do not reach the other
    // users of this material.
    materialIsOwn_ = false;
    PhysicMaterial::MarkChanged();
}

// The first call replaces the shared material, or the default one, with an instance for this
// collider. SharedMaterial returns that instance from then on, and later calls reuse it.
std::shared_ptr<PhysicMaterial> Collider::Material() {
    if (!materialIsOwn_) {
        sharedMaterial_ =
            (sharedMaterial_ != nullptr ? *sharedMaterial_ : PhysicMaterial::Default()).Instance();
        materialIsOwn_ = true;
        PhysicMaterial::MarkChanged();
    }
    return sharedMaterial_;
}

Rigidbody* Collider::AttachedRigidbody() const {
    return state_->registered ? state_->body : nullptr;
}

bool Collider::InWorld() const {
    // Being registered is not enough: MakeShape returns null for unusable sizes, and then there is
    // nothing to query.
    return state_->registered && state_->shape != nullptr &&
           (state_->inBullet || (state_->body != nullptr && state_->childIndex >= 0));
}

Bounds Collider::WorldBounds() const {
    if (!InWorld()) {
        const GameObject* go = GetGameObject();
        // Outside the world the bounds are a point at the object's position, or at the origin
        // without an object.
        return Bounds{go != nullptr ? go->GetTransform()->Position() : Vector3{}, Vector3{}};
    }
    btVector3 min;
    btVector3 max;
    state_->shape->Bullet().getAabb(FrameOf(*state_), min, max);
    Bounds bounds;
    bounds.SetMinMax(FromBullet(min), FromBullet(max));
    return bounds;
}

std::optional<RaycastHit> Collider::Raycast(const Ray& ray, float maxDistance) const {
    const Ray unit(ray.origin, ray.direction);
    // A unit direction has squared length 1 and a zero one 0, so 0.5 tells them apart despite
    // rounding. An infinite distance is allowed, NaN is not.
    if (!InWorld() || !IsFinite(unit.origin) || unit.direction.SqrMagnitude() < 0.5f ||
        std::isnan(maxDistance)) {
        return std::nullopt;
    }
    const btTransform frame = FrameOf(*state_);
    // The ray is moved into the shape's frame. The frame only rotates and shifts, so distances are
    // the same on both sides and hit->distance also holds for the world ray. The direction takes
    // the rotation alone.
    const btTransform inverse = frame.inverse();
    const Vector3 localOrigin = FromBullet(inverse * ToBullet(unit.origin));
    const Vector3 localDirection = FromBullet(inverse.getBasis() * ToBullet(unit.direction));
    const PhysicsWorld* world = PhysicsWorld::CurrentOrNull();
    const bool backfaces = world != nullptr && world->QueriesHitBackfaces();
    const std::optional<ShapeHit> hit =
        state_->shape->Raycast(localOrigin, localDirection, maxDistance, backfaces);
    if (!hit) {
        return std::nullopt;
    }
    RaycastHit result;
    result.distance = hit->distance;
    result.point = unit.GetPoint(hit->distance);
    result.normal = FromBullet(frame.getBasis() * ToBullet(hit->normal)).Normalized();
    result.triangleIndex = hit->triangleIndex;
    result.collider = Ref<Collider>(const_cast<Collider*>(this));
    return result;
}

std::string Collider::Describe() const {
    const GameObject* go = GetGameObject();
    return fmt::format("{} on '{}'", GetTypeInfo().Name(), go != nullptr ? go->Path() : std::string("?"));
}

}  // namespace Platform
