// How scripts reach host types: the global lookup of type and namespace names, namespace tables, and one
// type table per type and domain (static members, enumeration values, nested types, construction).
//
// A type table starts empty. Methods are resolved once and stored in it, so a call through `Type.Method`
// costs one raw get; its metatable's __index is a cache table where enumeration values and nested types
// are stored once resolved, so later lookups run in the VM alone. Static fields and properties are read
// through on every access, never cached, and writes to names the table does not hold go through
// __newindex, which applies the access checks and keeps enumeration values and nested types from being
// overwritten.
#pragma once

#include <string_view>

#include "lua_bridge/binding/binding_domain.h"
#include "lua_bridge/lua_api.h"

namespace ZLua {

class TypeTables {
  public:
    TypeTables() = delete;

    // Gives _G the lookup of absent names as types of the global namespace or namespace roots. Raises.
    static void InstallGlobalLookup(BindingDomain& domain, lua_State* L);
    // Pushes the type table of `record`, building it on first use. Raises.
    static void Push(BindingDomain& domain, lua_State* L, TypeRecord& record);
    // The type behind the type table at `index`, or null. Never raises.
    static const Platform::TypeInfo* From(lua_State* L, int index) noexcept;

  private:
    static void Build(BindingDomain& domain, lua_State* L, TypeRecord& record);
    static void PushNamespace(BindingDomain& domain, lua_State* L, std::string_view prefix);

    static int GlobalIndex(lua_State* L);
    static int NamespaceIndex(lua_State* L);
    static int Resolve(lua_State* L);
    static int NewIndex(lua_State* L);
    static int NoConstructor(lua_State* L);
    static int ToString(lua_State* L);
};

}  // namespace ZLua
