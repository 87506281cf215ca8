/*
 * Holds a body's settings and passes them to its Bullet body while the physics world has it
 * registered. Enabling adds it to the world, disabling or destroying removes it; in between,
 * InWorld() decides whether a call reaches the Bullet body in state_ or falls back to stored
 * fields and the scene transform. Mass, gravity, kinematic and freeze changes ask the world to
 * refresh the body, while forces and velocities go straight to Bullet and wake it. Vectors and
 * numbers are checked for finiteness before use, so a NaN never enters the simulation through
 * them.
 */
#include "platform/physics3d/rigidbody.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/physics3d/bullet_math.h"
#include "platform/physics3d/physics_world.h"
#include "platform/physics3d/rigidbody_state.h"

namespace Platform {
namespace {

using BulletMath::FromBullet;
using BulletMath::ToBullet;

// Null when the component has no game object, so callers must check before using it.
Transform* TransformOf(const Component& component) {
    const GameObject* go = component.GetGameObject();
    return go != nullptr ? go->GetTransform() : nullptr;
}

}  // namespace

Rigidbody::Rigidbody() : state_(std::make_unique<RigidbodyState>()) {}

Rigidbody::~Rigidbody() {
    // Runs before state_ is destroyed, so the world lets go of the Bullet body while it still
    // exists. At shutdown the world may already be gone, hence CurrentOrNull.
    if (PhysicsWorld* world = PhysicsWorld::CurrentOrNull(); world != nullptr && state_->registered) {
        world->RemoveRigidbody(*this);
    }
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Current().AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::CurrentOrNull()) {
        world->RemoveRigidbody(*this);
    }
}

bool Rigidbody::InWorld() const {
    // The guard for the rest of the class: state_->body is dereferenced here only after this
    // returned true.
    return state_->registered;
}

bool Rigidbody::AcceptNumber(float v, const char* what) const {
    if (std::isfinite(v)) {
        return true;
    }
    const GameObject* go = GetGameObject();
    Debug::LogWarning(fmt::format("Rigidbody on '{}': {} must be a finite number, got {}; ignored",
                                  go != nullptr ? go->Path() : std::string("?"), what, v));
    return false;
}

bool Rigidbody::AcceptVector(Vector3 v, const char* what) const {
    // Stops at the first bad component, so a vector of three NaNs logs one line, not three.
    return AcceptNumber(v.x, what) && AcceptNumber(v.y, what) && AcceptNumber(v.z, what);
}

void Rigidbody::SetMass(float mass) {
    if (!AcceptNumber(mass, "mass")) {
        return;
    }
    // Comes after the finite check because NaN <= 0 is false and would slip through here. Zero is
    // refused too; the old mass stays.
    if (mass <= 0) {
        const GameObject* go = GetGameObject();
        Debug::LogWarning(fmt::format("Rigidbody on '{}': a mass must be above 0, got {}; kept {}",
                                      go != nullptr ? go->Path() : std::string("?"), mass, mass_));
        return;
    }
    mass_ = mass;
    if (PhysicsWorld* world = PhysicsWorld::CurrentOrNull()) {
        world->RefreshRigidbody(*this, false);
    }
}

void Rigidbody::SetDrag(float drag) {
    if (AcceptNumber(drag, "drag")) {
        // A negative drag becomes 0 instead of being refused, so -2 stores 0. Only the field
        // changes; the world is not asked for a refresh.
        drag_ = std::fmax(drag, 0.0f);
    }
}

void Rigidbody::SetAngularDrag(float drag) {
    if (AcceptNumber(drag, "angularDrag")) {
        angularDrag_ = std::fmax(drag, 0.0f);
    }
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    if (AcceptNumber(radiansPerSecond, "maxAngularVelocity")) {
        maxAngularVelocity_ = std::fmax(radiansPerSecond, 0.0f);
    }
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (PhysicsWorld* world = PhysicsWorld::CurrentOrNull()) {
        world->RefreshRigidbody(*this, false);
    }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Setting the same value again is a no-op, which spares the refresh below; that refresh passes
    // true where the other setters pass false.
    if (kinematic == isKinematic_) {
        return;
    }
    isKinematic_ = kinematic;
    if (PhysicsWorld* world = PhysicsWorld::CurrentOrNull()) {
        world->RefreshRigidbody(*this, true);
    }
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (PhysicsWorld* world = PhysicsWorld::CurrentOrNull()) {
        world->RefreshRigidbody(*this, false);
    }
}

Vector3 Rigidbody::Velocity() const {
    return InWorld() ? FromBullet(state_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (!AcceptVector(velocity, "velocity")) {
        return;
    }
    // Stored even while in the world, so the field holds the last value set, whereas Velocity()
    // then reads the simulated one.
    velocity_ = velocity;
    if (InWorld()) {
        state_->body->setLinearVelocity(ToBullet(velocity));
        // Bullet does not integrate a sleeping body, so without waking it the new velocity would
        // have no effect.
        state_->body->activate(true);
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    return InWorld() ? FromBullet(state_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
    if (!AcceptVector(velocity, "angularVelocity")) {
        return;
    }
    angularVelocity_ = velocity;
    if (InWorld()) {
        state_->body->setAngularVelocity(ToBullet(velocity));
        state_->body->activate(true);
    }
}

Vector3 Rigidbody::Position() const {
    // In the world the Bullet pose is the answer, not the scene transform; without a transform
    // either, the result is a default vector.
    if (InWorld()) {
        return FromBullet(state_->body->getWorldTransform().getOrigin());
    }
    const Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->Position() : Vector3{};
}

Quaternion Rigidbody::Rotation() const {
    if (InWorld()) {
        return FromBullet(state_->body->getWorldTransform().getRotation());
    }
    const Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->Rotation() : Quaternion{};
}

void Rigidbody::SetPosition(Vector3 position) {
    Transform* transform = TransformOf(*this);
    if (!AcceptVector(position, "position") || transform == nullptr) {
        return;
    }
    // The transform is written first, so the sync that follows finds the new pose there.
    transform->SetPosition(position);
    if (InWorld()) {
        PhysicsWorld::Current().SyncRigidbody(*this);
    }
}

void Rigidbody::SetRotation(Quaternion rotation) {
    Transform* transform = TransformOf(*this);
    // One check covers four components: a NaN or infinity in any of them makes the sum non-finite,
    // and infinity plus minus infinity gives NaN.
    if (!AcceptNumber(rotation.x + rotation.y + rotation.z + rotation.w, "rotation") ||
        transform == nullptr) {
        return;
    }
    transform->SetRotation(rotation);
    if (InWorld()) {
        PhysicsWorld::Current().SyncRigidbody(*this);
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // The vector is checked first, so a bad force is logged even when the body is out of the world
    // or kinematic and would ignore it.
    if (!AcceptVector(force, "force") || !InWorld() || isKinematic_) {
        return;
    }
    btRigidBody& body = *state_->body;
    const btVector3 f = ToBullet(force);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplying by mass_ cancels Bullet's division by mass. With mass 2 and a force of
            // 10, Force accelerates the body by 5, while Acceleration applies 20 and gives 10.
            body.applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + f);
            break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    // Turns the body-space vector into world space; AddForce then does the checks.
    AddForce(Rotation() * force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!AcceptVector(torque, "torque") || !InWorld() || isKinematic_) {
        return;
    }
    btRigidBody& body = *state_->body;
    const btVector3 t = ToBullet(torque);
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            if (!freezeRotation_) {
                // Bullet has no call for a torque that ignores inertia, so the sum is kept in the
                // state for the next step. Several calls before that step add up.
                state_->angularAcceleration = state_->angularAcceleration + torque;
            }
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            // Writing the angular velocity directly goes round Bullet's angular factor, so a
            // frozen rotation has to be honoured here.
            if (!freezeRotation_) {
                body.setAngularVelocity(body.getAngularVelocity() + t);
            }
            break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(Rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (!AcceptVector(force, "force") || !AcceptVector(position, "position") || !InWorld() || isKinematic_) {
        return;
    }
    btRigidBody& body = *state_->body;
    // Bullet wants the point relative to the body's origin, in world axes. A body at (1, 0, 0)
    // pushed at (1, 2, 0) has the arm (0, 2, 0); a force of (3, 0, 0) there gives the torque (0,
    // 0, -6).
    const btVector3 arm = ToBullet(position) - body.getWorldTransform().getOrigin();
    const btVector3 f = ToBullet(force);
    switch (mode) {
        case ForceMode::Force:
            body.applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body.applyForce(f * mass_, arm);
            break;
        case ForceMode::Impulse:
            body.applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            body.applyImpulse(f * mass_, arm);
            break;
    }
    body.activate(true);
}

void Rigidbody::MovePosition(Vector3 position) {
    if (!AcceptVector(position, "position")) {
        return;
    }
    if (InWorld() && isKinematic_) {
        // Only a target is recorded; a second call before the step replaces it.
        state_->movePosition = position;
        return;
    }
    SetPosition(position);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (!AcceptNumber(rotation.x + rotation.y + rotation.z + rotation.w, "rotation")) {
        return;
    }
    if (InWorld() && isKinematic_) {
        // The queued target is brought to unit length, so callers may pass a scaled quaternion.
        state_->moveRotation = rotation.Normalized();
        return;
    }
    SetRotation(rotation);
}

bool Rigidbody::IsSleeping() const {
    return InWorld() && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!InWorld() || isKinematic_) {
        return;
    }
    // Both velocities are cleared first, so a later wake-up does not resume the old motion.
    state_->body->setLinearVelocity(btVector3(0, 0, 0));
    state_->body->setAngularVelocity(btVector3(0, 0, 0));
    state_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (InWorld()) {
        state_->body->activate(true);
    }
}

}  // namespace Platform
