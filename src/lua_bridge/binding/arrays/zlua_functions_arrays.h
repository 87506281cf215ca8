// The zlua functions over arrays: array types from element types, new arrays, and the conversion of a
// szarray to a Lua string of its bytes or a Lua table of its elements.
#pragma once

#include "lua_bridge/lua_api.h"

namespace ZLua {

class ZLuaFunctionsArrays {
  public:
    ZLuaFunctionsArrays() = delete;

    static int MakeSzArrayType(lua_State* L);
    static int MakeMdArrayType(lua_State* L);
    static int NewSzArrayByElementType(lua_State* L);
    static int NewSzArrayBySzArrayType(lua_State* L);
    static int NewMdArrayByMdArrayType(lua_State* L);
    static int NewMdArrayBySpec(lua_State* L);
    static int ToBytes(lua_State* L);
    static int ToTable(lua_State* L);
};

}  // namespace ZLua
