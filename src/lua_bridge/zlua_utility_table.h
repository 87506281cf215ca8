// The `zlua` table that every domain offers scripts: utility functions over host types, each forwarding at
// call time to the global of the same name prefixed with "__zlua_", and `zlua.types`, the short names of
// the built-in host types.
//
// The "__zlua_" globals belong to the host-type binding. Until a build binds host types, each of them is
// installed as a refusal that names the function, so a script learns at once why the call cannot work.
// The binding replaces them by setting the globals after InstallHostFunctions has run.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "lua_bridge/lua_api.h"

namespace ZLua {

class ZLuaUtilityTable {
  public:
    ZLuaUtilityTable() = delete;

    // The utility functions, in the order that scripts' documentation lists them.
    static constexpr std::array<std::string_view, 18> FunctionNames = {
        "typeof",
        "get_type_from_name",
        "make_generic_type",
        "inflate",
        "make_szarray_type",
        "make_mdarray_type",
        "new_szarray_by_element_type",
        "new_szarray_by_szarray_type",
        "new_mdarray_by_mdarray_type",
        "new_mdarray_by_spec",
        "to_bytes",
        "to_table",
        "to_delegate",
        "get_opaquevalue",
        "set_opaquevalue",
        "box",
        "unbox",
        "cast",
    };

    // Short name, host type's full name.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> TypeNames = {{
        {"void", "System.Void"},       {"bool", "System.Boolean"},    {"char", "System.Char"},
        {"byte", "System.Byte"},       {"sbyte", "System.SByte"},     {"short", "System.Int16"},
        {"ushort", "System.UInt16"},   {"int", "System.Int32"},       {"int32", "System.Int32"},
        {"uint", "System.UInt32"},     {"long", "System.Int64"},      {"ulong", "System.UInt64"},
        {"float", "System.Single"},    {"double", "System.Double"},   {"intptr", "System.IntPtr"},
        {"uintptr", "System.UIntPtr"}, {"decimal", "System.Decimal"}, {"object", "System.Object"},
        {"string", "System.String"},
    }};

    // Sets the "__zlua_" globals to their refusals. Raises Lua errors: call it in a protected call.
    static void InstallHostFunctions(lua_State* L);
    // Builds the table and sets the global `zlua`. Raises Lua errors: call it in a protected call.
    static void InstallTable(lua_State* L);
};

}  // namespace ZLua
