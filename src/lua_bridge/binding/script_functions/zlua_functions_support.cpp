/*
 * Reads type and integer arguments off the Lua stack and provides the anchor, a full userdata that
 * holds one Platform::Value and destroys it at collection. A caller pushes an anchor, fills the
 * value it gets back, and turns it into the final userdata with PushAnchoredObject. A raise in
 * between thus leaves the value to the collector.
 */
#include "lua_bridge/binding/script_functions/zlua_functions_support.h"

#include <memory>
#include <new>

#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_messages.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/script_functions/zlua_functions_system_type.h"
#include "lua_bridge/binding/zlua_binding.h"

namespace ZLua {
namespace {

constexpr const char* AnchorMetatable = "zlua.anchor";

int CollectAnchor(lua_State* L) {
    // Dropping the metatable after the destruction makes a second call find no anchor, so the
    // value is destroyed at most once.
    if (auto* value = static_cast<Platform::Value*>(luaL_testudata(L, 1, AnchorMetatable))) {
        std::destroy_at(value);
        lua_pushnil(L);
        lua_setmetatable(L, 1);
    }
    return 0;
}

// Non-raising apart from the lookup itself: ToHostValue reports a foreign value by returning false.
const Platform::TypeInfo* TypeObjectAt(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA) {
        return nullptr;
    }
    Platform::Value value;
    const Platform::TypeInfo* type = nullptr;
    if (!ZLuaBinding::ToHostValue(L, index, value, type)) {
        return nullptr;
    }
    return ZLuaFunctionsSystemType::Named(value);
}

}  // namespace

const Platform::TypeInfo* ZLuaFunctionsSupport::ToType(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TTABLE) {
        return ZLuaBinding::ToTypeTable(L, index);
    }
    return TypeObjectAt(L, index);
}

bool ZLuaFunctionsSupport::ToInteger(lua_State* L, int index, int64_t& out) {
    if (lua_type(L, index) != LUA_TNUMBER) {
        return false;
    }
    int isInteger = 0;
    // 3.0 gives 3, while 3.5 clears isInteger and fails.
    const lua_Integer value = lua_tointegerx(L, index, &isInteger);
    if (isInteger == 0) {
        return false;
    }
    out = static_cast<int64_t>(value);
    return true;
}

Platform::Value* ZLuaFunctionsSupport::PushAnchor(lua_State* L) {
    // The value is constructed before the metatable is attached, so __gc never meets raw memory.
    auto* value = new (lua_newuserdatauv(L, sizeof(Platform::Value), 0)) Platform::Value();
    // Nonzero only on the first use in a Lua state, so the fields are set once.
    if (luaL_newmetatable(L, AnchorMetatable) != 0) {
        BindingEntry::Push<&CollectAnchor>(L);
        lua_setfield(L, -2, "__gc");
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
    }
    lua_setmetatable(L, -2);
    return value;
}

void ZLuaFunctionsSupport::PushAnchoredObject(lua_State* L) {
    // Declared as "any value", a host object is pushed as its own type: the one its HostRef names.
    static const Platform::FieldType AnyValue{Platform::FieldKind::Any};
    auto* value = static_cast<Platform::Value*>(luaL_testudata(L, -1, AnchorMetatable));
    if (value == nullptr || !std::holds_alternative<Platform::HostRef>(*value)) {
        Refusal::RaiseText(L, BindingMessages::UnsupportedType);
        return;
    }
    ZLuaBinding::PushValue(L, *value, AnyValue);
    // The anchor goes only after the push, which reads its value and may raise.
    lua_remove(L, -2);
}

}  // namespace ZLua
