// The 3D physics of the running engine: the enabled colliders and rigid bodies of its scenes in one
// Bullet world. Made on first use; the engine steps it after the FixedUpdate pass of every fixed step
// and drops it when it stops. A step: transforms into the world (bodies and colliders that scripts
// moved, resized or re-parented), the simulation over exactly the fixed time, the moved bodies' poses
// back into their transforms, then the contact and trigger messages (physics_message_receiver.h).
// Queries see the world as the last step or SyncTransforms left it, and colliders as they were placed
// when they joined or changed size; with AutoSyncTransforms every query syncs first. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/ray.h"
#include "platform/math/vector3.h"
#include "platform/physics3d/query_trigger_interaction.h"
#include "platform/physics3d/raycast_hit.h"

class btCollisionObject;

namespace Platform {

class BulletWorld;
class Collider;
class ContactReport;
class GameObject;
class Rigidbody;

// Which colliders a query sees. Scene objects carry no layer yet, so every collider is on the Default
// layer (0): a mask without bit 0 sees nothing.
struct QueryFilter {
    int layerMask = ~(1 << 2);
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
};

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running engine, made when first asked for.
    static PhysicsWorld& Current();
    static PhysicsWorld* CurrentOrNull();
    // Drops the world (the engine, as it stops, after its scenes): what is still in it leaves it.
    static void Release();

    Vector3 Gravity() const { return gravity_; }
    // Refuses a gravity that is not finite, with a log line.
    void SetGravity(Vector3 gravity);
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    bool QueriesHitBackfaces() const { return queriesHitBackfaces_; }
    void SetQueriesHitBackfaces(bool hit) { queriesHitBackfaces_ = hit; }
    bool AutoSyncTransforms() const { return autoSyncTransforms_; }
    void SetAutoSyncTransforms(bool sync) { autoSyncTransforms_ = sync; }

    void Step(float seconds);
    // Places every collider and body where its transform now says.
    void SyncTransforms();

    // The nearest collider the ray enters within `maxDistance` (unlimited: infinity). A ray without a
    // direction, or with a part that is not a number, hits nothing (with a log line).
    std::optional<RaycastHit> Raycast(Ray ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                      QueryFilter filter = {});
    // Every collider the ray enters within `maxDistance`, nearest first.
    std::vector<RaycastHit> RaycastAll(Ray ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                       QueryFilter filter = {});
    // The colliders that touch or overlap the sphere, in the order the world finds them.
    std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, QueryFilter filter = {});

    size_t ColliderCount() const { return colliders_.size(); }
    size_t BodyCount() const { return bodies_.size(); }

    // Membership, for the components themselves.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RefreshCollider(Collider& collider);
    void AddRigidbody(Rigidbody& body);
    void RemoveRigidbody(Rigidbody& body);
    // Re-reads a body's mass, gravity and rotation settings; `rejoin` for a change of what it meets (a
    // kinematic body meets less).
    void RefreshRigidbody(Rigidbody& body, bool rejoin);
    // Places one body where its transform now says (keeping its velocity).
    void SyncRigidbody(Rigidbody& body);

  private:
    void SyncBody(Rigidbody& body);
    void SyncCollider(Collider& collider);
    Rigidbody* FindBody(const Collider& collider) const;
    bool BuildShape(Collider& collider, bool convex);
    void PlaceAlone(Collider& collider, Rigidbody* body);
    void PlaceInBody(Collider& collider, Rigidbody& body, Vector3 localPosition, Quaternion localRotation);
    void TakeOut(Collider& collider);
    void RebuildCompound(Rigidbody& body);
    void UseBodyShape(Rigidbody& body);
    void ForgetBodyOf(const Rigidbody& body);
    void ApplyBodySettings(Rigidbody& body);
    void ResolveAll();
    void FlushCompounds();
    void BeforeStep(float seconds);
    void AfterStep();
    bool Accepts(const Collider& collider, const QueryFilter& filter) const;
    void RaycastObject(const btCollisionObject& object, const Ray& ray, float maxDistance,
                       const QueryFilter& filter, std::vector<RaycastHit>& hits);
    // Checks a ray query's input and gathers the objects along the ray (into candidates_); false when
    // nothing can be hit.
    bool PrepareQuery(Ray& ray, float maxDistance, const char* query);

    std::unique_ptr<BulletWorld> bullet_;
    std::unique_ptr<ContactReport> report_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    // The registered body of each object that has one, for finding the body a collider moves with.
    std::unordered_map<const GameObject*, Rigidbody*> bodyOf_;
    std::vector<const btCollisionObject*> candidates_;
    std::vector<RaycastHit> hits_;
    Vector3 gravity_{0, -9.81f, 0};
    bool queriesHitTriggers_ = true;
    bool queriesHitBackfaces_ = false;
    bool autoSyncTransforms_ = false;
    uint64_t materialRevision_ = 0;
};

}  // namespace Platform
