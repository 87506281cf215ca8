/*
 * Wraps the engine's optional ray cast hit in a shared object and registers that call as a static
 * script method.
 */
#include "lua_bridge/z_lua_physics_bridge.h"

#include "platform/engine/type_builder.h"
#include "platform/physics3d/physics.h"

namespace ZLuaBridge {

std::shared_ptr<RaycastHitResult> ZLuaPhysicsBridge::Raycast(const Platform::Ray& ray) {
    // Allocated before the cast, so a miss still returns an object, with hit false and info left
    // at its defaults.
    auto result = std::make_shared<RaycastHitResult>();
    if (std::optional<Platform::RaycastHit> hit = Platform::Physics::Raycast(ray)) {
        result->hit = true;
        result->info = std::move(*hit);
    }
    return result;
}

const Platform::TypeInfo& DescribeType(std::type_identity<ZLuaPhysicsBridge>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<ZLuaPhysicsBridge>("ZLuaBridge.ZLuaPhysicsBridge")
            .StaticClass()
            .StaticMethod("Raycast", &ZLuaPhysicsBridge::Raycast)
            .Build();
    return type;
}

}  // namespace ZLuaBridge
