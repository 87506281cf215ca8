// Ray casts for scripts ("ZLuaBridge.ZLuaPhysicsBridge"): the engine's ray cast hands its hit back
// through an output parameter, which scripts cannot take; this one returns it in a new RaycastHitResult.
#pragma once

#include <memory>
#include <type_traits>

#include "lua_bridge/raycast_hit_result.h"
#include "platform/math/ray.h"

namespace ZLuaBridge {

class ZLuaPhysicsBridge {
  public:
    ZLuaPhysicsBridge() = delete;

    // Casts `ray` into the physics world with unlimited distance, the default layers and the global
    // trigger setting. A ray that hits nothing (or is no ray: a zero or non-finite direction, logged)
    // gives a result whose `hit` is false.
    static std::shared_ptr<RaycastHitResult> Raycast(const Platform::Ray& ray);
};

const Platform::TypeInfo& DescribeType(std::type_identity<ZLuaPhysicsBridge>);

}  // namespace ZLuaBridge
