// A contact between two colliders as one of them receives it ("Engine.Collision"): the other collider and
// its rigid body, the touching points, the relative velocity of the two at the contact and the impulse
// the solver applied over the step. Made for each receiving side of a contact once per physics step.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/physics3d/contact_point.h"

namespace Platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
class TypeInfo;

class Collision {
  public:
    // The other collider; null once it was destroyed (an exit after the other side went away).
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    // The other side's velocity minus this side's, before the step that reported the contact.
    Vector3 relativeVelocity;
    // The sum of the impulses along the contact normals (towards this side), in newton-seconds.
    Vector3 impulse;
    std::vector<ContactPoint> contacts;

    // The other side's rigid body's transform, or its collider's when it has no body.
    Transform* GetTransform() const;
    GameObject* GetGameObject() const;
    int ContactCount() const { return static_cast<int>(contacts.size()); }
    // Refuses an index outside 0..ContactCount()-1.
    ContactPoint GetContact(int index) const;
};

const TypeInfo& DescribeType(std::type_identity<Collision>);

}  // namespace Platform
