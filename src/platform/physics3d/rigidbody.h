// A body that the 3D physics moves ("Engine.Rigidbody"): it carries the colliders on its scene object
// and below it (those without a body of their own), falls under gravity, takes forces and impulses and
// is pushed by contacts; the simulation writes its pose back into the object's transform after every
// physics step. A kinematic body is moved by its transform or MovePosition and pushes others without
// being pushed. Values set while the body is out of the world are kept for when it joins. Main thread.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics3d/force_mode.h"

namespace Platform {

class Collider;
struct RigidbodyState;

class Rigidbody : public MonoBehaviour {
  public:
    Rigidbody();
    ~Rigidbody() override;
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // Numbers that are not finite, and masses that are not positive, are refused with a log line.
    float Mass() const { return mass_; }
    void SetMass(float mass);
    // Linear drag: each step the velocity loses the fraction drag × step time (at most all of it).
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool FreezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    // In radians per second about each world axis.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 velocity);
    // The body's pose; setting one moves the body and its transform at once (a teleport).
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: it also turns the body about its centre.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    // A kinematic body moves there in the next physics step, pushing what is in the way; a dynamic one
    // is placed there at once.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    // Whether the body takes part in the simulation now (enabled on an active object).
    bool InWorld() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Collider;
    friend class ContactReport;
    friend class PhysicsWorld;
    bool AcceptVector(Vector3 v, const char* what) const;
    bool AcceptNumber(float v, const char* what) const;

    std::unique_ptr<RigidbodyState> state_;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    // Kept while the body is out of the world.
    Vector3 velocity_;
    Vector3 angularVelocity_;
};

}  // namespace Platform
