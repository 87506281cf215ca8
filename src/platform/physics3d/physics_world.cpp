/*
 * Mirrors the registered colliders and rigid bodies into a Bullet world and answers ray and sphere
 * queries against it. A collider lives there in one of two ways: as a part of its body's compound
 * shape, or as an object of its own when it is static or a trigger. SyncCollider chooses between
 * them from the current transforms, marks compounds that need work, and FlushCompounds then
 * settles them in one go, so a batch of syncs must end with a flush. A step runs BeforeStep, the
 * simulation and AfterStep in that order. Queries share the candidates_ scratch list, which
 * PrepareQuery fills and the next query overwrites.
 */
#include "platform/physics3d/physics_world.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/physics3d/bullet_math.h"
#include "platform/physics3d/bullet_world.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/collider_state.h"
#include "platform/physics3d/contact_report.h"
#include "platform/physics3d/physic_material.h"
#include "platform/physics3d/physics_message_receiver.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/physics3d/rigidbody_state.h"

namespace Platform {
namespace {

using BulletMath::FromBullet;
using BulletMath::ToBullet;

// A body slower than these (m/s, rad/s) for two seconds goes to sleep. Lower ones keep piles of bodies
// jittering awake for good; higher ones stop slow rolls visibly early.
constexpr float SLEEP_LINEAR_VELOCITY = 0.4f;
constexpr float SLEEP_ANGULAR_VELOCITY = 0.5f;
// How far past the world's box a clipped ray still reaches, so that it ends outside every object.
constexpr float RAY_END_PAD = 1.0f;

// Hands out the owning pointer by reference, so that Current can fill it and Release can empty it;
// after a Release, the next Current makes a fresh world.
std::unique_ptr<PhysicsWorld>& CurrentSlot() {
    static std::unique_ptr<PhysicsWorld> world;
    return world;
}

bool IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Scales compare equal also when both are NaN on an axis, so that a broken scale is refused once, not at
// every step.
bool SameScale(Vector3 a, Vector3 b) {
    // A difference under 1e-5 on an axis counts as none, so rounding in a computed scale does not
    // rebuild the shape.
    auto same = [](float x, float y) { return (std::isnan(x) && std::isnan(y)) || std::fabs(x - y) < 1e-5f; };
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}

// Null when the component has no object; callers that can meet this must check before using the
// result.
Transform* TransformOf(const Component& component) {
    const GameObject* go = component.GetGameObject();
    return go != nullptr ? go->GetTransform() : nullptr;
}

// The part [0, exit] of the ray inside the box from `min` to `max`; false when the ray misses it.
bool ExitOfBox(const Ray& ray, const btVector3& min, const btVector3& max, double& exit) {
    // Each axis narrows the stretch of the ray that is inside the box. From x = -5 along +x, a box
    // from -1 to 1 gives 4 and 6 on x, so enter is 4 and exit 6. Starting enter at 0 cuts off what
    // lies behind the origin: a box wholly behind gives a negative exit and counts as missed.
    double enter = 0;
    exit = std::numeric_limits<double>::infinity();
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    for (int i = 0; i < 3; ++i) {
        // Along an axis the ray hardly moves on, division would give huge or undefined distances.
        // Such a ray is either between the two faces for its whole length or misses the box.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < min[i] || o[i] > max[i]) {
                return false;
            }
            continue;
        }
        double t1 = (static_cast<double>(min[i]) - o[i]) / d[i];
        double t2 = (static_cast<double>(max[i]) - o[i]) / d[i];
        // A negative direction meets the max face first, so the two distances are put in order
        // before they narrow the range.
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        enter = std::max(enter, t1);
        exit = std::min(exit, t2);
    }
    return enter <= exit;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Current() {
    std::unique_ptr<PhysicsWorld>& world = CurrentSlot();
    if (world == nullptr) {
        world = std::make_unique<PhysicsWorld>();
    }
    return *world;
}

// Does not create a world, unlike Current, so the caller must handle null.
PhysicsWorld* PhysicsWorld::CurrentOrNull() {
    return CurrentSlot().get();
}

void PhysicsWorld::Release() {
    CurrentSlot().reset();
}

// The material revision is read at the start, so BeforeStep refreshes materials only after a later
// change.
PhysicsWorld::PhysicsWorld()
    : bullet_(std::make_unique<BulletWorld>()),
      report_(std::make_unique<ContactReport>()),
      materialRevision_(PhysicMaterial::Revision()) {
    bullet_->SetGravity(ToBullet(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders first: they may be parts of the bodies.
    while (!colliders_.empty()) {
        // Ends because everything in the list is registered, so each call shortens it by one.
        // Taking from the back leaves the other slots alone.
        RemoveCollider(*colliders_.back());
    }
    while (!bodies_.empty()) {
        RemoveRigidbody(*bodies_.back());
    }
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    if (!IsFinite(gravity)) {
        Debug::LogWarning(fmt::format("Physics.gravity must be finite, got {}; kept {}", gravity.ToString(),
                                      gravity_.ToString()));
        return;
    }
    gravity_ = gravity;
    bullet_->SetGravity(ToBullet(gravity));
    // Bullet passes a new gravity only to bodies that are awake; every body falls the new way.
    for (Rigidbody* body : bodies_) {
        // Bodies that ignore gravity or are kinematic get zero again here, since ApplyBodySettings
        // decides per body.
        ApplyBodySettings(*body);
        body->state_->body->activate(true);
    }
}

// ---- membership -------------------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    // The slot is the collider's index in colliders_, which lets RemoveCollider work without a
    // search. Adding a registered collider again does nothing.
    ColliderState& state = *collider.state_;
    if (state.registered) {
        return;
    }
    state.registered = true;
    state.slot = colliders_.size();
    // Forces BuildShape to make a shape even if the scale has not changed since an earlier
    // membership.
    state.shapeDirty = true;
    colliders_.push_back(&collider);
    SyncCollider(collider);
    FlushCompounds();
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderState& state = *collider.state_;
    if (!state.registered) {
        return;
    }
    // Must come before the resets below: Bullet and the body's compound hold plain pointers to
    // this object and shape.
    TakeOut(collider);
    state.object.reset();
    state.shape.reset();
    state.shapeDirty = true;
    // The last collider fills the gap and learns its new slot. Removing A from A, B, C leaves C,
    // B, so the list keeps no order. Removing the last one just assigns it to itself.
    colliders_[state.slot] = colliders_.back();
    colliders_[state.slot]->state_->slot = state.slot;
    colliders_.pop_back();
    state.registered = false;
}

void PhysicsWorld::RefreshCollider(Collider& collider) {
    ColliderState& state = *collider.state_;
    if (!state.registered) {
        return;
    }
    // With the shape marked dirty, BuildShape takes the collider out and makes everything anew, so
    // a changed size or trigger setting is picked up as it is placed again.
    state.shapeDirty = true;
    SyncCollider(collider);
    FlushCompounds();
}

void PhysicsWorld::AddRigidbody(Rigidbody& body) {
    RigidbodyState& state = *body.state_;
    const Transform* transform = TransformOf(body);
    if (state.registered || transform == nullptr) {
        // A body without a transform stays unregistered, so later calls that check the flag skip
        // it.
        return;
    }
    state.registered = true;
    state.slot = bodies_.size();
    bodies_.push_back(&body);
    bodyOf_.emplace(body.GetGameObject(), &body);  // a second body on one object stays the first one's
    state.position = transform->Position();
    state.rotation = transform->Rotation();
    state.compound = std::make_unique<btCompoundShape>();
    // No motion state is given: poses are copied by hand in SyncBody and AfterStep. The inertia
    // left at zero here is set by ApplyBodySettings below.
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, state.compound.get());
    state.body = std::make_unique<btRigidBody>(info);
    // The link leads queries from the Bullet object back to the body's parts. It points at the
    // live children list, so parts that join later are found too.
    state.link = PhysicsLink{nullptr, &body, &state.children};
    state.body->setUserPointer(&state.link);
    const btTransform pose = ToBullet(state.position, state.rotation);
    state.body->setWorldTransform(pose);
    state.body->setInterpolationWorldTransform(pose);
    // Bullet's own damping stays off because BeforeStep applies drag itself; both together would
    // slow the body twice.
    state.body->setDamping(0, 0);
    state.body->setSleepingThresholds(SLEEP_LINEAR_VELOCITY, SLEEP_ANGULAR_VELOCITY);
    state.body->setLinearVelocity(ToBullet(body.velocity_));
    state.body->setAngularVelocity(ToBullet(body.angularVelocity_));
    // Comes before the body joins the world, since whether it is kinematic counts at the moment of
    // joining.
    ApplyBodySettings(body);
    bullet_->AddBody(*state.body);
    // Only colliders at or below the body can move with it.
    for (Collider* collider : body.GetGameObject()->GetComponentsInChildren<Collider>(true)) {
        // Moves registered colliders from static, or from a body further up, onto this one.
        // Unregistered ones return early in SyncCollider and are placed when they are added.
        SyncCollider(*collider);
    }
    FlushCompounds();
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& body) {
    RigidbodyState& state = *body.state_;
    if (!state.registered) {
        return;
    }
    // The motion is kept for when the body joins again.
    body.velocity_ = FromBullet(state.body->getLinearVelocity());
    body.angularVelocity_ = FromBullet(state.body->getAngularVelocity());
    state.registered = false;
    bodies_[state.slot] = bodies_.back();
    bodies_[state.slot]->state_->slot = state.slot;
    bodies_.pop_back();
    // Has to happen before the colliders are synced again below, or FindBody would hand them back
    // to the body that is leaving.
    ForgetBodyOf(body);
    // A copy, because TakeOut erases from state.children while the loop runs.
    std::vector<Collider*> moved = state.children;
    for (Collider* part : moved) {
        TakeOut(*part);
    }
    for (Collider* collider : colliders_) {
        // The parts taken out above no longer name this body, so no collider enters the list
        // twice.
        if (collider->state_->body == &body) {
            moved.push_back(collider);  // triggers that followed it
        }
    }
    bullet_->RemoveBody(*state.body);
    // Its colliders turn static, or join a body further up.
    for (Collider* collider : moved) {
        SyncCollider(*collider);
    }
    FlushCompounds();
    // Freed last, once nothing in the world and no collider refers to the body or its compound.
    state.body.reset();
    state.compound.reset();
    state.children.clear();
    // A kinematic target not yet reached is dropped, so it cannot pull the body away if it joins
    // again.
    state.movePosition.reset();
    state.moveRotation.reset();
}

void PhysicsWorld::ForgetBodyOf(const Rigidbody& body) {
    const GameObject* go = body.GetGameObject();
    const auto found = bodyOf_.find(go);
    // A second body on the same object was not entered in the map, so its removal leaves the first
    // one's entry in place.
    if (found == bodyOf_.end() || found->second != &body) {
        return;
    }
    bodyOf_.erase(found);
    // Passes the object on to another registered body on it, if there is one. The leaving body
    // must already be out of bodies_, or it could be found here and entered again.
    for (Rigidbody* other : bodies_) {
        if (other->GetGameObject() == go) {
            bodyOf_.emplace(go, other);
            return;
        }
    }
}

void PhysicsWorld::RefreshRigidbody(Rigidbody& body, bool rejoin) {
    RigidbodyState& state = *body.state_;
    if (!state.registered) {
        return;
    }
    // Settings that do not affect which pairs meet can change in place; waking the body makes them
    // take effect even if it was asleep.
    if (!rejoin) {
        ApplyBodySettings(body);
        state.body->activate(true);
        return;
    }
    // Which pairs meet is decided as an object joins the broadphase.
    bullet_->RemoveBody(*state.body);
    ApplyBodySettings(body);
    bullet_->AddBody(*state.body);
    state.body->activate(true);
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& body) {
    RigidbodyState& state = *body.state_;
    btRigidBody& bullet = *state.body;
    // Keeps the flags already set and adds the one that makes Bullet call the contact-added
    // callback for this body's contacts.
    int flags = bullet.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (body.isKinematic_) {
        bullet.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet treats zero mass as immovable, so contacts cannot push a kinematic body; it goes
        // where SyncBody puts it.
        bullet.setMassProps(0, btVector3(0, 0, 0));
        bullet.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        bullet.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // A solid cube of side 1 has inertia m * (1 + 1) / 12 = m / 6 about each axis, so a mass
        // of 6 gives 1. Without it, a body with no parts would have no inertia and could not be
        // turned by torque.
        btVector3 inertia(body.mass_ / 6, body.mass_ / 6, body.mass_ / 6);  // a unit cube's, for no colliders
        if (!state.children.empty()) {
            // Reads the shape the body uses now, so UseBodyShape must have run first, as it does
            // in RebuildCompound.
            bullet.getCollisionShape()->calculateLocalInertia(body.mass_, inertia);
        }
        bullet.setMassProps(body.mass_, inertia);
        // A body that stops being kinematic must be able to sleep again. The state has to be
        // forced, because Bullet's ordinary setter does not leave DISABLE_DEACTIVATION.
        if (bullet.getActivationState() == DISABLE_DEACTIVATION) {
            bullet.forceActivationState(ACTIVE_TAG);
        }
    }
    // setMassProps changes only the inertia in the body's own frame; this brings the world-space
    // tensor the solver uses up to date.
    bullet.updateInertiaTensor();
    const bool falls = body.useGravity_ && !body.isKinematic_;
    // The flag keeps Bullet from giving the world's gravity to this body when it is added or when
    // the world's gravity changes, which would undo the zero set below.
    bullet.setFlags(falls ? 0 : BT_DISABLE_WORLD_GRAVITY);
    bullet.setGravity(falls ? ToBullet(gravity_) : btVector3(0, 0, 0));
    // A factor of 0 cancels the turning part of impulses and torques, so contacts still push the
    // body but do not spin it.
    const btScalar turn = body.freezeRotation_ ? 0 : 1;
    bullet.setAngularFactor(turn);
}

// ---- placing colliders -----------------------------------------------------------------------------------

Rigidbody* PhysicsWorld::FindBody(const Collider& collider) const {
    // Climbs from the collider's own object to the root, so the nearest body wins: with bodies on
    // both parent and grandparent, the collider joins the parent's.
    for (const GameObject* go = collider.GetGameObject(); go != nullptr; go = go->Parent()) {
        if (const auto found = bodyOf_.find(go); found != bodyOf_.end()) {
            return found->second;
        }
    }
    return nullptr;
}

bool PhysicsWorld::BuildShape(Collider& collider, bool convex) {
    ColliderState& state = *collider.state_;
    const Vector3 scale = TransformOf(collider)->LossyScale();
    // Called for every registered collider at each sync, so an unchanged shape must cost little. A
    // failed build is remembered as well: the null shape returns false without asking MakeShape
    // again until the scale, the convex choice or the dirty flag changes.
    if (!state.shapeDirty && state.builtConvex == convex && SameScale(scale, state.builtScale)) {
        return state.shape != nullptr;
    }
    // The old shape may still be in use by a compound or by the collider's own object, so it
    // leaves them before it is destroyed.
    TakeOut(collider);
    state.object.reset();
    state.shape.reset();
    state.shapeDirty = false;
    state.builtConvex = convex;
    state.builtScale = scale;
    state.shape = collider.MakeShape(scale, convex);
    return state.shape != nullptr;
}

void PhysicsWorld::SyncCollider(Collider& collider) {
    ColliderState& state = *collider.state_;
    const Transform* transform = TransformOf(collider);
    if (!state.registered || transform == nullptr) {
        return;
    }
    // Looked up afresh each time, which is how a re-parented collider changes body without being
    // told.
    Rigidbody* body = FindBody(collider);
    // Bullet's triangle meshes are meant for static geometry, so anything that moves with a body,
    // and any trigger, asks for a convex shape; a solid static collider may keep its exact one.
    const bool convex = body != nullptr || collider.IsTrigger();
    if (!BuildShape(collider, convex)) {
        return;
    }
    if (body != nullptr && !collider.IsTrigger() && body->GetGameObject() == collider.GetGameObject()) {
        // A part on the body's own object sits at its centre in the body's frame, turned with it.
        PlaceInBody(collider, *body, Vector3::Scale(collider.LocalCenter(), state.builtScale), Quaternion{});
        return;
    }
    const Vector3 position = transform->TransformPoint(collider.LocalCenter());
    const Quaternion rotation = transform->Rotation();
    // Compared with the last synced pose before that is overwritten; used further down for
    // colliders that stay where they are in the world.
    const bool moved = !(position == state.position) || !(rotation == state.rotation);
    state.position = position;
    state.rotation = rotation;
    if (body != nullptr) {
        // Relative to the body's transform: a kinematic body's target may lie ahead of it.
        const Transform* bodyTransform = TransformOf(*body);
        const Quaternion inverse = Quaternion::Inverse(bodyTransform->Rotation());
        // Undoes the body's position, then its rotation: with an unturned body at (10, 0, 0), a
        // collider at (12, 1, 0) gets (2, 1, 0). Scale plays no part, as it is already built into
        // the shape.
        const Vector3 localPosition = inverse * (position - bodyTransform->Position());
        const Quaternion localRotation = inverse * rotation;
        if (!collider.IsTrigger()) {
            PlaceInBody(collider, *body, localPosition, localRotation);
            return;
        }
        state.localPosition = localPosition;
        state.localRotation = localRotation;
    }
    // True when the collider is not in the world on its own, follows a different body than before,
    // or was a part until now. Its flags and owner then have to be set again, not just its pose.
    const bool rejoin = !state.inBullet || state.body != body || state.childIndex >= 0;
    if (rejoin) {
        PlaceAlone(collider, body);
        return;
    }
    if (moved) {
        state.object->setWorldTransform(ToBullet(position, rotation));
        if (body == nullptr) {
            // Bodies asleep against a static collider would not notice it moving and could hang in
            // the air. This runs before UpdateAabb, while the broadphase still has the collider's
            // old box.
            bullet_->WakeTouching(*state.object);
        }
        bullet_->UpdateAabb(*state.object);
    }
}

void PhysicsWorld::PlaceAlone(Collider& collider, Rigidbody* body) {
    // Also clears state.body, so the new owner is stored further down, after this call.
    TakeOut(collider);
    ColliderState& state = *collider.state_;
    // An object left from an earlier placement is reused; BuildShape drops it together with its
    // shape.
    if (state.object == nullptr) {
        state.object = std::make_unique<btCollisionObject>();
        state.link = PhysicsLink{&collider, nullptr, nullptr};
        state.object->setUserPointer(&state.link);
    }
    state.object->setCollisionShape(&state.shape->Bullet());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (collider.IsTrigger()) {
        // Overlaps are still detected, but the solver does not push anything apart.
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    // A trigger on a body follows it and stays awake to notice what enters it.
    flags |= body != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    state.object->setCollisionFlags(flags);
    state.object->forceActivationState(body != nullptr ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    state.object->setWorldTransform(ToBullet(state.position, state.rotation));
    // For a trigger on a body this is set while childIndex stays negative; RemoveRigidbody and
    // AfterStep recognise followers by it.
    state.body = body;
    bullet_->AddObject(*state.object);
    state.inBullet = true;
}

void PhysicsWorld::PlaceInBody(Collider& collider, Rigidbody& body, Vector3 localPosition,
                               Quaternion localRotation) {
    ColliderState& state = *collider.state_;
    RigidbodyState& owner = *body.state_;
    // Joining: the collider leaves wherever it was and goes to the end of the parts. The compound
    // is only marked, so ten parts joining in one sync lead to one rebuild in FlushCompounds.
    if (state.inBullet || state.body != &body || state.childIndex < 0) {
        TakeOut(collider);
        state.body = &body;
        state.childIndex = static_cast<int>(owner.children.size());
        owner.children.push_back(&collider);
        owner.compoundDirty = true;
    }
    if (localPosition == state.localPosition && localRotation == state.localRotation &&
        !owner.compoundDirty) {
        return;
    }
    state.localPosition = localPosition;
    state.localRotation = localRotation;
    if (owner.compoundDirty || owner.direct) {
        owner.compoundDirty = true;  // a part that moves off the body's origin needs the compound
        return;
    }
    // The last argument tells Bullet not to recompute the compound's bounds now; FlushCompounds
    // does it once after all parts have moved.
    owner.compound->updateChildTransform(state.childIndex, ToBullet(localPosition, localRotation), false);
    owner.childMoved = true;
}

void PhysicsWorld::TakeOut(Collider& collider) {
    ColliderState& state = *collider.state_;
    // A collider is either in the world on its own or a part of a body, so one of the two branches
    // applies, or neither if it is already out. That makes a repeated call harmless.
    if (state.inBullet) {
        bullet_->RemoveObject(*state.object);
        state.inBullet = false;
    }
    if (state.body != nullptr && state.childIndex >= 0) {
        std::vector<Collider*>& parts = state.body->state_->children;
        // Parts after the erased one move down by one, so their childIndex is wrong until
        // RebuildCompound numbers them again.
        parts.erase(parts.begin() + state.childIndex);
        state.childIndex = -1;
        // At once: the compound must not keep a shape that is about to go.
        RebuildCompound(*state.body);
    }
    state.body = nullptr;
}

void PhysicsWorld::RebuildCompound(Rigidbody& body) {
    RigidbodyState& state = *body.state_;
    btCompoundShape& compound = *state.compound;
    while (compound.getNumChildShapes() > 0) {
        // Bullet fills the gap of a removed child with the last one; removing from the end avoids
        // that shuffling.
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    }
    for (size_t i = 0; i < state.children.size(); ++i) {
        ColliderState& part = *state.children[i]->state_;
        // The compound's child number and the index in children must agree, since a moved part is
        // updated in the compound by this number.
        part.childIndex = static_cast<int>(i);
        compound.addChildShape(ToBullet(part.localPosition, part.localRotation), &part.shape->Bullet());
    }
    state.compoundDirty = false;
    state.childMoved = false;
    // Choosing the shape comes before the settings, which compute the inertia from the shape in
    // use.
    UseBodyShape(body);
    ApplyBodySettings(body);
    // A body outside the world has no broadphase entry whose box could be updated.
    if (state.body->getBroadphaseHandle() != nullptr) {
        bullet_->UpdateAabb(*state.body);
    }
    // Losing or gaining a part can change what holds the body up, so a sleeping body must be
    // simulated again.
    state.body->activate(true);
}

void PhysicsWorld::UseBodyShape(Rigidbody& body) {
    RigidbodyState& state = *body.state_;
    // A body of one part at its origin collides as that part itself: Bullet then skips the compound's
    // extra pass per pair and knows the part's exact inertia.
    state.direct = false;
    btCollisionShape* shape = state.compound.get();
    if (state.children.size() == 1) {
        ColliderState& part = *state.children.front()->state_;
        // Allows an offset of up to about 1e-6 units (squared, 1e-12) as rounding, but no rotation
        // other than the identity.
        if (part.localPosition.SqrMagnitude() < 1e-12f && part.localRotation == Quaternion{}) {
            shape = &part.shape->Bullet();
            state.direct = true;
        }
    }
    if (state.body->getCollisionShape() == shape) {
        return;
    }
    // Bullet keeps an algorithm per pair for the shapes it met: a new shape must join afresh.
    const bool inWorld = state.body->getBroadphaseHandle() != nullptr;
    if (inWorld) {
        bullet_->RemoveBody(*state.body);
    }
    // Swapped while the body is out of the world, so the pairs formed when it joins again start
    // from the new shape.
    state.body->setCollisionShape(shape);
    if (inWorld) {
        bullet_->AddBody(*state.body);
    }
}

void PhysicsWorld::FlushCompounds() {
    for (Rigidbody* body : bodies_) {
        RigidbodyState& state = *body->state_;
        if (state.compoundDirty) {
            // Clears both marks, so a moved part needs no separate handling when the compound is
            // rebuilt anyway.
            RebuildCompound(*body);
        } else if (state.childMoved) {
            // Parts that only shifted keep their numbers, so new bounds for the compound and the
            // broadphase are enough.
            state.compound->recalculateLocalAabb();
            state.childMoved = false;
            bullet_->UpdateAabb(*state.body);
        }
    }
}

void PhysicsWorld::ResolveAll() {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        SyncCollider(*colliders_[i]);
    }
    FlushCompounds();
}

// ---- stepping
// ----------------------------------------------------------------------------------------------

void PhysicsWorld::SyncBody(Rigidbody& body) {
    RigidbodyState& state = *body.state_;
    const Transform* transform = TransformOf(body);
    if (transform == nullptr) {
        return;
    }
    const Vector3 position = transform->Position();
    const Quaternion rotation = transform->Rotation();
    if (body.isKinematic_) {
        // A pending target wins over the transform, separately for position and rotation: with
        // only a position set, the rotation still comes from the transform.
        state.position = state.movePosition.value_or(position);
        state.rotation = state.moveRotation.value_or(rotation);
        state.body->setWorldTransform(ToBullet(state.position, state.rotation));
        return;
    }
    // The stored pose is what the transform gave back after the last write, so a difference means
    // it was changed from outside the simulation.
    if (position == state.position && rotation == state.rotation) {
        return;
    }
    // A script moved the object: the body is placed there, keeping its velocity.
    const btTransform pose = ToBullet(position, rotation);
    state.body->setWorldTransform(pose);
    // Setting the interpolation pose as well keeps Bullet from taking the jump for movement.
    state.body->setInterpolationWorldTransform(pose);
    state.body->activate(true);
    state.position = position;
    state.rotation = rotation;
    bullet_->UpdateAabb(*state.body);
}

void PhysicsWorld::SyncRigidbody(Rigidbody& body) {
    if (body.state_->registered) {
        SyncBody(body);
    }
}

void PhysicsWorld::SyncTransforms() {
    for (Rigidbody* body : bodies_) {
        SyncBody(*body);
    }
    ResolveAll();
}

void PhysicsWorld::BeforeStep(float seconds) {
    SyncTransforms();
    // Materials are shared by colliders, so one counter is compared here instead of checking each
    // collider's material in every step.
    if (PhysicMaterial::Revision() != materialRevision_) {
        materialRevision_ = PhysicMaterial::Revision();
        bullet_->RefreshMaterials();
    }
    for (Rigidbody* body : bodies_) {
        RigidbodyState& state = *body->state_;
        btRigidBody& bullet = *state.body;
        // Taken and cleared even for bodies skipped below, so acceleration requested of a sleeping
        // or kinematic body does not pile up and burst out later.
        const Vector3 angularAcceleration = std::exchange(state.angularAcceleration, Vector3{});
        if (body->isKinematic_ || !bullet.isActive()) {
            state.stepStartVelocity = body->isKinematic_ ? FromBullet(bullet.getLinearVelocity()) : Vector3{};
            continue;
        }
        // The share of velocity kept in this step: drag 0.5 over 0.02 s keeps 0.99. Drag 100 would
        // give -1 and reverse the motion, so it is cut off at 0 and the body stops.
        const btScalar linearKeep = std::max(0.0f, 1 - body->drag_ * seconds);
        const btScalar angularKeep = std::max(0.0f, 1 - body->angularDrag_ * seconds);
        btVector3 angular =
            bullet.getAngularVelocity() * angularKeep + ToBullet(angularAcceleration) * seconds;
        // Scales the whole vector, so the axis of spin stays the same: a spin of 14 with a limit
        // of 7 is halved. The division is reached only when the length exceeds the limit.
        if (angular.length() > body->maxAngularVelocity_) {
            angular *= body->maxAngularVelocity_ / angular.length();
        }
        bullet.setLinearVelocity(bullet.getLinearVelocity() * linearKeep);
        bullet.setAngularVelocity(angular);
        // Read after drag and before the simulation, so it holds the velocity without this step's
        // gravity and contacts.
        state.stepStartVelocity = FromBullet(bullet.getLinearVelocity());
    }
}

void PhysicsWorld::AfterStep() {
    for (Rigidbody* body : bodies_) {
        RigidbodyState& state = *body->state_;
        Transform* transform = TransformOf(*body);
        if (transform == nullptr) {
            continue;
        }
        if (body->isKinematic_) {
            // Without a target the body was placed from its transform, which therefore has nothing
            // to receive.
            if (!state.movePosition && !state.moveRotation) {
                continue;
            }
        } else {
            if (!state.body->isActive()) {
                continue;  // a body sent to sleep did not move in the step that sent it
            }
            const btTransform& pose = state.body->getWorldTransform();
            const Vector3 position = FromBullet(pose.getOrigin());
            const Quaternion rotation = FromBullet(pose.getRotation());
            if (position == state.position && rotation == state.rotation) {
                continue;  // asleep, or resting exactly
            }
            state.position = position;
            state.rotation = rotation;
        }
        // For a kinematic body this is the target that SyncBody stored before the step; for others
        // it is the pose Bullet has just computed.
        transform->SetPosition(state.position);
        transform->SetRotation(state.rotation);
        // What the transform gives back, rounding and all, is what the next step compares against.
        state.position = transform->Position();
        state.rotation = transform->Rotation();
        // The target is used up; left in place, it would override the transform in every later
        // step.
        state.movePosition.reset();
        state.moveRotation.reset();
    }
    // Triggers on bodies follow them now, so that queries and the next step find them in place.
    for (Collider* collider : colliders_) {
        ColliderState& state = *collider->state_;
        // Picks out triggers that follow a body: parts have inBullet false and static colliders
        // have no body.
        if (state.inBullet && state.body != nullptr) {
            state.object->setWorldTransform(state.body->state_->body->getWorldTransform() *
                                            ToBullet(state.localPosition, state.localRotation));
            bullet_->UpdateAabb(*state.object);
        }
    }
}

void PhysicsWorld::Step(float seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative times.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        return;
    }
    BeforeStep(seconds);
    bullet_->Step(seconds);
    AfterStep();
    // Contacts are tracked only while someone may hear of them: with no receiver anywhere, a step costs
    // no more than the simulation, and a receiver that appears later hears of a lasting contact as begun.
    if (PhysicsMessageReceiver::LiveCount() == 0) {
        report_->Clear();
        return;
    }
    // Contacts are gathered in full before messages go out, and receivers find the transforms
    // already updated by AfterStep.
    report_->Gather(*bullet_);
    report_->Deliver();
}

// ---- queries
// -----------------------------------------------------------------------------------------------

bool PhysicsWorld::Accepts(const Collider& collider, const QueryFilter& filter) const {
    constexpr int DEFAULT_LAYER_BIT = 1;
    // The default mask ~(1 << 2) has bit 0 set and passes; a mask of 1 << 2 is 4, and 4 & 1 is 0,
    // so it sees nothing.
    if ((filter.layerMask & DEFAULT_LAYER_BIT) == 0) {
        return false;
    }
    if (!collider.IsTrigger()) {
        return true;
    }
    // Collide overrides the world's setting, UseGlobal follows it, and other values leave triggers
    // out.
    return filter.triggers == QueryTriggerInteraction::Collide ||
           (filter.triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
}

bool PhysicsWorld::PrepareQuery(Ray& ray, float maxDistance, const char* query) {
    // A direction assigned from outside the Ray's setters may not be of unit length.
    ray.SetDirection(ray.direction);
    if (!IsFinite(ray.origin) || !IsFinite(ray.direction) || std::isnan(maxDistance)) {
        Debug::LogWarning(
            fmt::format("Physics.{}: the ray ({}, distance {}) is not made of finite numbers; "
                        "nothing is hit",
                        query, ray.ToString(), maxDistance));
        return false;
    }
    // The squared length is about 1 for a normalised direction and 0 for none, so 0.5 separates
    // the two despite rounding.
    if (ray.direction.SqrMagnitude() < 0.5f) {
        Debug::LogWarning(fmt::format("Physics.{}: the ray from {} has no direction; nothing is hit", query,
                                      ray.origin.ToString()));
        return false;
    }
    if (maxDistance < 0) {
        return false;
    }
    if (autoSyncTransforms_) {
        SyncTransforms();
    }
    btVector3 min;
    btVector3 max;
    double exit = 0;
    // An empty world or a ray that passes the whole of it ends here. Candidates_ then still holds
    // an earlier query's objects, so callers must not read it after a false result.
    if (!bullet_->Bounds(min, max) || !ExitOfBox(ray, min, max, exit)) {
        return false;
    }
    // The broadphase walks a finite segment: the ray up to where it leaves everything.
    const double reach = std::min(static_cast<double>(maxDistance), exit + RAY_END_PAD);
    candidates_.clear();
    bullet_->RayCandidates(ToBullet(ray.origin), ToBullet(ray.GetPoint(static_cast<float>(reach))),
                           candidates_);
    return true;
}

void PhysicsWorld::RaycastObject(const btCollisionObject& object, const Ray& ray, float maxDistance,
                                 const QueryFilter& filter, std::vector<RaycastHit>& hits) {
    const auto* link = static_cast<const PhysicsLink*>(object.getUserPointer());
    if (link == nullptr) {
        return;
    }
    // The broadphase compares boxes only, so the exact test against the collider's geometry is
    // made here, after the cheaper filter.
    auto test = [&](const Collider* collider) {
        if (collider == nullptr || !Accepts(*collider, filter)) {
            return;
        }
        if (std::optional<RaycastHit> hit = collider->Raycast(ray, maxDistance)) {
            hits.push_back(std::move(*hit));
        }
    };
    if (link->collider != nullptr) {
        test(link->collider);
        return;
    }
    // A body is one object to the broadphase, so all its parts are tried and one body can add
    // several hits.
    for (const Collider* part : *link->children) {
        test(part);
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Ray ray, float maxDistance, QueryFilter filter) {
    if (!PrepareQuery(ray, maxDistance, "Raycast")) {
        return std::nullopt;
    }
    // A member list is reused so that frequent single raycasts need not allocate each time; the
    // result is copied out of it.
    hits_.clear();
    for (const btCollisionObject* object : candidates_) {
        RaycastObject(*object, ray, maxDistance, filter, hits_);
    }
    const auto nearest =
        std::min_element(hits_.begin(), hits_.end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    if (nearest == hits_.end()) {
        return std::nullopt;
    }
    return *nearest;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Ray ray, float maxDistance, QueryFilter filter) {
    std::vector<RaycastHit> hits;
    if (!PrepareQuery(ray, maxDistance, "RaycastAll")) {
        return hits;
    }
    for (const btCollisionObject* object : candidates_) {
        RaycastObject(*object, ray, maxDistance, filter, hits);
    }
    // A stable sort leaves hits at equal distance in the order in which they were gathered.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 centre, float radius, QueryFilter filter) {
    std::vector<Collider*> found;
    // A radius of 0 is accepted and tests a single point; NaN and infinity fail the finite check.
    if (!IsFinite(centre) || !std::isfinite(radius) || radius < 0) {
        Debug::LogWarning(
            fmt::format("Physics.OverlapSphere: a sphere at {} of radius {} is no sphere; nothing "
                        "overlaps it",
                        centre.ToString(), radius));
        return found;
    }
    if (autoSyncTransforms_) {
        SyncTransforms();
    }
    btSphereShape sphere(radius);
    // The probe is a local object that is not added to the world, so it leaves no trace for later
    // steps or queries.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(ToBullet(centre, Quaternion::Identity()));
    bullet_->Overlaps(probe, [&](const btCollisionObject& object, int part) {
        const auto* link = static_cast<const PhysicsLink*>(object.getUserPointer());
        // The part number picks the collider out of a body's parts, so a body that overlaps the
        // sphere adds only the parts that were reported.
        Collider* collider = link != nullptr ? link->At(part) : nullptr;
        if (collider != nullptr && Accepts(*collider, filter) &&
            std::find(found.begin(), found.end(), collider) == found.end()) {
            found.push_back(collider);
        }
    });
    return found;
}

}  // namespace Platform
