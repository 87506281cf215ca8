#include "lua_bridge/binding/types/metatable_seal.h"

namespace ZLua {

int MetatableSeal::Seal(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 1);
    lua_pushliteral(L, "__index");
    if (lua_rawget(L, 1) != LUA_TTABLE) {
        return luaL_error(L, "zlua_mt_seal: __index must be a table");
    }
    lua_pushliteral(L, "__newindex");
    if (lua_rawget(L, 1) != LUA_TTABLE) {
        return luaL_error(L, "zlua_mt_seal: __newindex must be a table");
    }
    lua_settop(L, 1);
    lua_pushliteral(L, "__metatable");
    lua_pushboolean(L, 0);
    lua_rawset(L, 1);
    return 1;
}

}  // namespace ZLua
