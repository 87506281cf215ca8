// The base of the 3D colliders ("Engine.Collider"): a shape on a scene object that the physics world
// collides, reports contacts for and hits with ray casts. A collider on an object with a Rigidbody, or
// below one, moves with that body; any other collider is static. A trigger collides with nothing and
// reports overlaps instead. It takes part while it is enabled on an active object and its sizes make a
// shape. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/math/bounds.h"
#include "platform/math/ray.h"
#include "platform/physics3d/physic_material.h"
#include "platform/physics3d/raycast_hit.h"

class btTransform;

namespace Platform {

class ColliderShape;
class Rigidbody;
struct ColliderState;

class Collider : public MonoBehaviour {
  public:
    Collider();
    ~Collider() override;
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // The material shared with other colliders; null: the default surface.
    const std::shared_ptr<PhysicMaterial>& SharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);
    // This collider's own material: on first use a copy of the shared one (or of the default), which
    // from then on is the collider's shared material too.
    std::shared_ptr<PhysicMaterial> Material();
    void SetMaterial(std::shared_ptr<PhysicMaterial> material) { SetSharedMaterial(std::move(material)); }

    // The rigid body this collider moves with; null for a static collider or one outside the world.
    Rigidbody* AttachedRigidbody() const;
    // Whether the collider takes part in the simulation now.
    bool InWorld() const;
    // The world-space box around the collider as the simulation places it; zero size at the object's
    // position when the collider is not in the world.
    Bounds WorldBounds() const;
    Vector3 ClosestPointOnBounds(Vector3 position) const { return WorldBounds().ClosestPoint(position); }
    // Where `ray` first enters this collider alone, within `maxDistance`; nothing outside the world.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;

    // The collider's kind and path for log lines: "BoxCollider on 'Root/Crate'".
    std::string Describe() const;

  protected:
    // The collider's shape at the object's lossy `scale`, in the collider's frame; null after a log line
    // naming the collider when its sizes make none. `convex` asks for a shape with an inside, for a
    // collider that moves with a body or is a trigger.
    virtual std::unique_ptr<ColliderShape> MakeShape(Vector3 scale, bool convex) const = 0;
    // The collider's centre in its object's local space.
    virtual Vector3 LocalCenter() const { return {}; }
    // Subclasses call this when a size changes: the world rebuilds the shape at once.
    void ShapeChanged();
    // As ShapeChanged, for a change that may come in several parts: the shape is rebuilt at the next
    // physics step or SyncTransforms.
    void ShapeChangedLater();

  private:
    friend class ContactReport;
    friend class PhysicsWorld;
    // Where the collider's frame is now: a part of a body goes with the body's simulated pose.
    static btTransform FrameOf(const ColliderState& state);

    std::unique_ptr<ColliderState> state_;
    bool isTrigger_ = false;
    std::shared_ptr<PhysicMaterial> sharedMaterial_;
    bool materialIsOwn_ = false;
};

}  // namespace Platform
