/*
 * Fills the global `zlua` with closures that look up their target by name on each call, and fills
 * the globals they look for with functions that only raise an error. A script's call therefore
 * goes through Forward to whatever the "__zlua_" global holds at that moment. The two install
 * steps share nothing but those names, and neither reads what the other has stored.
 */
#include "lua_bridge/zlua_utility_table.h"

#include <string>

namespace ZLua {
namespace {

int RefuseHostFunction(lua_State* L) {
    return luaL_error(L, "zlua.%s is not available: no host types are bound to scripts in this build",
                      lua_tostring(L, lua_upvalueindex(1)));
}

// Forwards to the "__zlua_" global at call time, so that a binding installed later takes over.
int Forward(lua_State* L) {
    // Raw access from the registry down to the function, so a metatable that a script puts on the
    // global table has no say in the lookup.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    if (lua_type(L, -1) != LUA_TTABLE) {
        return luaL_error(L, "zlua: the global table is gone");
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        return luaL_error(L, "zlua.%s is not available: the global '%s' was removed",
                          lua_tostring(L, lua_upvalueindex(2)), lua_tostring(L, lua_upvalueindex(1)));
    }
    // The function overwrites the global table and then moves below the arguments: a, b, globals,
    // f becomes a, b, f and then f, a, b, which leaves gettop - 1 = 2 arguments.
    lua_replace(L, -2);
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    // lua_call has removed the function and its arguments, so what is left on the stack is exactly
    // the results.
    return lua_gettop(L);
}

void PushGlobalName(lua_State* L, std::string_view name) {
    lua_pushliteral(L, "__zlua_");
    lua_pushlstring(L, name.data(), name.size());
    lua_concat(L, 2);
}

}  // namespace

void ZLuaUtilityTable::InstallHostFunctions(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    for (const std::string_view name : FunctionNames) {
        PushGlobalName(L, name);
        lua_pushlstring(L, name.data(), name.size());
        lua_pushcclosure(L, &RefuseHostFunction, 1);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

void ZLuaUtilityTable::InstallTable(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    // One slot more than the functions, for `types`.
    lua_createtable(L, 0, static_cast<int>(FunctionNames.size()) + 1);
    for (const std::string_view name : FunctionNames) {
        lua_pushlstring(L, name.data(), name.size());
        PushGlobalName(L, name);
        // The short name stays below as the table key while its copy becomes upvalue 2; upvalue 1
        // is the global's name, as Forward expects.
        lua_pushvalue(L, -2);
        lua_pushcclosure(L, &Forward, 2);
        lua_rawset(L, -3);
    }
    lua_createtable(L, 0, static_cast<int>(TypeNames.size()));
    for (const auto& [shortName, fullName] : TypeNames) {
        lua_pushlstring(L, shortName.data(), shortName.size());
        lua_pushlstring(L, fullName.data(), fullName.size());
        lua_rawset(L, -3);
    }
    lua_setfield(L, -2, "types");
    lua_setfield(L, -2, "zlua");
    lua_pop(L, 1);
}

}  // namespace ZLua
