// The Lua side of arrays: finding the array behind a userdata, pushing new arrays and host lists as
// array userdata, and the table form of a szarray. Every function may raise a Lua error and keeps no C++
// object alive in its frame while it does.
#pragma once

#include <cstdint>
#include <span>

#include "lua_bridge/binding/arrays/zlua_arrays_instance.h"
#include "lua_bridge/lua_api.h"

namespace ZLua {

class ZLuaArraysLua {
  public:
    ZLuaArraysLua() = delete;

    // The array behind a binding userdata at `index`, or null. The userdata keeps it alive. Never raises.
    static ZLuaArraysInstance* ToArray(lua_State* L, int index);
    // The type of the binding userdata at `index` (array or not), or null. Never raises.
    static const Platform::TypeInfo* UserdataType(lua_State* L, int index);

    // A new array of `type` with the element type's default values; false (nothing pushed) when the
    // bounds are out of reach or memory ran out.
    static bool PushNew(lua_State* L, const ZLuaArraysRegistry::Entry& type,
                        std::span<const int64_t> lowerBounds, std::span<const int64_t> lengths);
    // The szarray userdata over a host list (the list is shared, not copied).
    static void PushList(lua_State* L, const ZLuaArraysRegistry::Entry& type, const Platform::Value& list);
    // An array host value (HostRef of an array) as its userdata.
    static void PushArrayObject(lua_State* L, const Platform::Value& array);
    // A Lua sequence of the elements, from 1.
    static void PushTable(lua_State* L, const Platform::ValueList& items, const Platform::FieldType& element);
};

}  // namespace ZLua
