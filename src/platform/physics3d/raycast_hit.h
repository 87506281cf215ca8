// Where a ray cast met a collider ("Engine.RaycastHit"), copied by value: the point and the surface
// normal there in world space, the distance from the ray's origin, the collider hit, and for mesh
// colliders the triangle (-1 for other shapes).
#pragma once

#include <type_traits>

#include "platform/engine/ref.h"
#include "platform/math/vector3.h"

namespace Platform {

class Collider;
class Rigidbody;
class Transform;
class TypeInfo;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    int triangleIndex = -1;
    Ref<Collider> collider;

    // The collider's rigid body, if it moves with one.
    Rigidbody* GetRigidbody() const;
    // The transform of the rigid body hit, or of the collider's object when it has none.
    Transform* GetTransform() const;
};

const TypeInfo& DescribeType(std::type_identity<RaycastHit>);

}  // namespace Platform
