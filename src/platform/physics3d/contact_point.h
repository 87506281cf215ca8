// One point of a contact between two colliders ("Engine.ContactPoint"), copied by value and seen from one
// of them ("this" collider): the point on the other collider's surface, the normal pointing from the
// other collider towards this one, and the separation (negative while they interpenetrate).
#pragma once

#include <type_traits>

#include "platform/engine/ref.h"
#include "platform/math/vector3.h"

namespace Platform {

class Collider;
class TypeInfo;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    float separation = 0;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

const TypeInfo& DescribeType(std::type_identity<ContactPoint>);

}  // namespace Platform
