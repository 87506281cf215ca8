/*
 * Parses a chunk in a private Lua state and discards the result unrun, so one state serves check
 * after check.
 */
#include "lua_bridge/lua_syntax_check.h"

#include "lua_bridge/lua_api.h"

namespace Framework {

void LuaSyntaxCheck::StateDeleter::operator()(lua_State* state) const {
    lua_close(state);
}

LuaSyntaxCheck::LuaSyntaxCheck() : state_(luaL_newstate()) {}

LuaSyntaxCheck::~LuaSyntaxCheck() = default;

std::optional<std::string> LuaSyntaxCheck::Compile(std::string_view source, const std::string& chunkName) {
    lua_State* L = state_.get();
    if (L == nullptr) {
        return std::string("no Lua state (out of memory)");
    }
    // Mode "t" refuses binary chunks; the "=" prefix makes Lua report the chunk name verbatim.
    const int status = luaL_loadbufferx(L, source.data(), source.size(), ("=" + chunkName).c_str(), "t");
    std::optional<std::string> error;
    if (status != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        error = message != nullptr ? message : "the module does not compile";
    }
    // Pops the function or message; error already holds its own copy of the text.
    lua_settop(L, 0);
    return error;
}

}  // namespace Framework
