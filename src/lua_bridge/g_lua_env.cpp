#include "lua_bridge/g_lua_env.h"

namespace Framework {

Platform::Routine GLuaEnv::Reset() {
    ++resetGeneration_;
    co_return;
}

}  // namespace Framework
