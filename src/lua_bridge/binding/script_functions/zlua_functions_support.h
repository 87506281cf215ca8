// Small pieces that the zlua functions and the array crossing share: reading type and integer arguments,
// and keeping host values alive in Lua-owned memory while a call that may raise is under way.
//
// A Lua error unwinds with longjmp and skips C++ destructors, so a C function that calls into Lua holds
// no C++ object in its own frame: what it makes goes into an anchor (a userdata that owns one Value and
// frees it at collection), and the C++ work that may throw runs in noexcept helpers that report failure.
#pragma once

#include <cstdint>

#include "lua_bridge/lua_api.h"
#include "platform/engine/type_info.h"
#include "platform/engine/value.h"

namespace ZLua {

class ZLuaFunctionsSupport {
  public:
    ZLuaFunctionsSupport() = delete;

    // The type of a type table or of a System.Type object (zlua.typeof's result), or null. Never raises.
    static const Platform::TypeInfo* ToType(lua_State* L, int index);
    // A whole number (integer, or float without fraction) at `index`; strings do not count. Never raises.
    static bool ToInteger(lua_State* L, int index, int64_t& out);

    // Pushes an anchor and returns its value (monostate). May raise a memory error.
    static Platform::Value* PushAnchor(lua_State* L);
    // Replaces the anchor at the top by the host object (HostRef) it holds, as a userdata of the type the
    // HostRef names. Raises the binding's push errors.
    static void PushAnchoredObject(lua_State* L);
};

}  // namespace ZLua
