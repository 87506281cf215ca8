/*
 * Fills the Lua globals in two layers: prefixed globals that refuse, and a zlua table whose
 * closures look those globals up on each call. Both installers walk the same name list, so each
 * table entry has a matching global. Names travel as closure upvalues, letting one C function
 * serve the whole list.
 */
#include "lua_bridge/zlua_utility_table.h"

#include <string>

#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_messages.h"

namespace ZLua {
namespace {

int RefuseHostFunction(lua_State* L) {
    return BindingEntry::Refuse(BindingMessages::NoHostTypes, lua_tostring(L, lua_upvalueindex(1)));
}

// Forwards to the "__zlua_" global at call time, so that a binding installed later takes over.
int Forward(lua_State* L) {
    const int argc = lua_gettop(L);
    // Room for the globals table and the key, then for the function plus a copy of the arguments:
    // with 3 arguments it asks for 5 slots and uses at most 4.
    if (lua_checkstack(L, argc + 2) == 0) {
        return BindingEntry::RefuseText(BindingMessages::StackOverflow);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    if (lua_type(L, -1) != LUA_TTABLE) {
        lua_pop(L, 1);
        return BindingEntry::RefuseText(BindingMessages::GlobalsGone);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    // A raw read, so a metatable on the globals cannot run code or supply a substitute here.
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return BindingEntry::Refuse(BindingMessages::ForwardRemoved, lua_tostring(L, lua_upvalueindex(2)),
                                    lua_tostring(L, lua_upvalueindex(1)));
    }
    for (int i = 1; i <= argc; ++i) {
        lua_pushvalue(L, i);
    }
    lua_call(L, argc, LUA_MULTRET);
    // The original arguments stay below the results: 2 arguments and 3 results leave a top of 5,
    // so 3 are returned.
    return lua_gettop(L) - argc;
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
        // Takes the bare name as upvalue 1, leaving globals, key and closure in the order
        // lua_rawset expects.
        BindingEntry::Push<&RefuseHostFunction>(L, 1);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

void ZLuaUtilityTable::InstallTable(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    // One extra slot for the "types" field.
    lua_createtable(L, 0, static_cast<int>(FunctionNames.size()) + 1);
    for (const std::string_view name : FunctionNames) {
        lua_pushlstring(L, name.data(), name.size());
        PushGlobalName(L, name);
        // The short name is needed twice: the lower copy is the table key, this one becomes
        // upvalue 2 for messages, after the global name in upvalue 1.
        lua_pushvalue(L, -2);
        BindingEntry::Push<&Forward>(L, 2);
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
