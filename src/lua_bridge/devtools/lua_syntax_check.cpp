#include "lua_bridge/devtools/lua_syntax_check.h"

#include <memory>

#include "lua_bridge/lua_api.h"

namespace ZLua {
namespace {

struct StateCloser {
    void operator()(lua_State* L) const { lua_close(L); }
};

}  // namespace

std::optional<std::string> LuaSyntaxCheck::Check(std::string_view source, const std::string& chunkName) {
    const std::unique_ptr<lua_State, StateCloser> state(luaL_newstate());
    if (!state) {
        return std::string("not enough memory to compile ") + chunkName;
    }
    lua_State* L = state.get();
    // Loading never raises: a failure leaves its message on the stack.
    if (luaL_loadbufferx(L, source.data(), source.size(), chunkName.c_str(), "t") == LUA_OK) {
        return std::nullopt;
    }
    size_t length = 0;
    const char* message = lua_tolstring(L, -1, &length);
    return message != nullptr ? std::string(message, length) : std::string("cannot compile ") + chunkName;
}

}  // namespace ZLua
