// What a script's ray cast through ZLuaPhysicsBridge returns ("ZLuaBridge.RaycastHitResult"): whether the
// ray hit a collider, and the hit record (point, normal, distance, collider and the rest), meaningful
// only when it did. Scripts have no output parameters, so the record comes back in this object.
#pragma once

#include <type_traits>

#include "platform/physics3d/raycast_hit.h"

namespace Platform {
class TypeInfo;
}

namespace ZLuaBridge {

class RaycastHitResult {
  public:
    bool hit = false;
    Platform::RaycastHit info;
};

const Platform::TypeInfo& DescribeType(std::type_identity<RaycastHitResult>);

}  // namespace ZLuaBridge
