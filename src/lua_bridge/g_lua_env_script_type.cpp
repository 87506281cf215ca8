/*
 * Describes GLuaEnv to scripts as a static class with one property.
 */
#include "lua_bridge/g_lua_env_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<GLuaEnv>) {
    // Built on the first call and reused, so the returned reference outlives the call.
    static const Platform::TypeInfo type = Platform::TypeBuilder<GLuaEnv>("Framework.GLuaEnv")
                                               .StaticClass()
                                               .StaticProperty("ResetGeneration", &GLuaEnv::ResetGeneration)
                                               .Build();
    return type;
}

}  // namespace Framework
