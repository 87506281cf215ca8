/*
 * Describes the ray cast result to the engine's type system, giving scripts a constructor and two
 * fields.
 */
#include "lua_bridge/raycast_hit_result.h"

#include <memory>

#include "platform/engine/type_builder.h"

namespace ZLuaBridge {

const Platform::TypeInfo& DescribeType(std::type_identity<RaycastHitResult>) {
    using R = RaycastHitResult;
    // Built on the first call and kept, so later calls return a reference to the same object.
    static const Platform::TypeInfo type = Platform::TypeBuilder<R>("ZLuaBridge.RaycastHitResult")
                                               .Constructor([] { return std::make_shared<R>(); })
                                               .ScriptField("hit", &R::hit)
                                               .ScriptField("info", &R::info)
                                               .Build();
    return type;
}

}  // namespace ZLuaBridge
