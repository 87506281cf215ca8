// Opaque value handles: how a value marshalled as LuaMarshalType::OpaqueValue crosses into scripts. The
// handle is a userdata that keeps the value and the type it was handed over as; scripts read and replace
// the value with zlua.get_opaquevalue and zlua.set_opaquevalue, and hand the handle back to the host, which
// accepts it only for a parameter of that same type.
#pragma once

#include "lua_bridge/lua_api.h"
#include "platform/engine/type_info.h"
#include "platform/engine/value.h"

namespace ZLua {

class ZLuaFunctionsOpaque {
  public:
    ZLuaFunctionsOpaque() = delete;

    // A new handle holding `value`, bound to `type`. May raise a Lua memory error.
    static void Push(lua_State* L, const Platform::Value& value, const Platform::FieldType& type);
    // The value of the handle at `index` for a parameter of `type`; raises "zlua argument mismatch: invalid
    // opaque value handle" or "zlua argument mismatch: opaque value handle type mismatch".
    static Platform::Value Check(lua_State* L, int index, const Platform::FieldType& type, int argPosition);
    // True when the value at `index` is a handle.
    static bool IsHandle(lua_State* L, int index);
    // The full name of the type a handle is bound to, or null when the value is not a handle.
    static const char* BoundTypeName(lua_State* L, int index);

    // __zlua_get_opaquevalue(handle) and __zlua_set_opaquevalue(handle, value).
    static int GetOpaqueValue(lua_State* L);
    static int SetOpaqueValue(lua_State* L);
};

}  // namespace ZLua
