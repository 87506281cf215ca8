// What scripts see of GLuaEnv: "Framework.GLuaEnv" with the read-only domain generation (1 for the first
// domain of the process, one more after every reset), the one host fact that tells a script whether it
// runs after a reboot, since nothing inside a domain survives one.
#pragma once

#include <type_traits>

#include "lua_bridge/g_lua_env.h"
#include "platform/engine/type_info.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<GLuaEnv>);

}  // namespace Framework
