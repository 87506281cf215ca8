// The host-type binding: what scripts see of the host's described types (type tables, "byobj" and
// "byval" userdata, member access, calls with overloads, callbacks) and the value crossing that the
// utility functions and arrays share. The binding is installed into every domain when it is built.
//
// This header is the contract between the binding's parts:
//   - ZLuaBinding (zlua_binding.cpp over types/, values/ and calls/): type tables, userdata, members, calls,
//     value crossing;
//   - ZLuaArrays (arrays/): single- and multi-dimension arrays, their types and userdata;
//   - ZLuaFunctions (script_functions/): the "__zlua_" globals behind the `zlua` table.
// Every function that takes a lua_State may raise a Lua error (with the binding's exact message) and must
// be called where that is allowed: inside a C function called by Lua, or inside a protected call.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lua_bridge/lua_api.h"
#include "platform/engine/type_info.h"
#include "platform/engine/value.h"

namespace ZLua {

// Where the binding finds the host types that scripts may use. The shell's source is the type manifest;
// tests install their own.
class ScriptTypeSource {
  public:
    virtual ~ScriptTypeSource() = default;
    // The visible type of that full name, or null.
    virtual const Platform::TypeInfo* Find(std::string_view fullName) const = 0;
    // True when some visible type's full name starts with `prefix` + "." (a namespace such as "Framework").
    virtual bool IsNamespace(std::string_view prefix) const = 0;
};

class ZLuaBinding {
  public:
    ZLuaBinding() = delete;

    // Installs everything into a freshly built state, after the `zlua` table: the global lookup of
    // namespaces and types, the metatables, and (through ZLuaFunctions::Install) the "__zlua_" globals.
    static void Install(lua_State* L);

    // The source every domain built from now on uses; null restores the type manifest.
    static void SetTypeSource(std::shared_ptr<const ScriptTypeSource> source);
    static const ScriptTypeSource& Types();

    // Host value -> Lua value, by the declared type (a null object pushes nil).
    static void PushValue(lua_State* L, const Platform::Value& value, const Platform::FieldType& type);
    // Lua value at `index` -> host value of `type`; refuses with the exact message, naming `argPosition`
    // (the 1-based position shown in messages) where the message has one.
    static Platform::Value CheckValue(lua_State* L, int index, const Platform::FieldType& type,
                                      int argPosition);
    // How well the Lua value at `index` fits `type`, without raising: < 0 no fit, higher is better.
    static int MatchScore(lua_State* L, int index, const Platform::FieldType& type);

    // The type table of a visible type.
    static void PushTypeTable(lua_State* L, const Platform::TypeInfo& type);
    // The type behind a type table, or null when the value is not one.
    static const Platform::TypeInfo* ToTypeTable(lua_State* L, int index);
    // The type behind a type table; otherwise refuses with "zlua: type table expected".
    static const Platform::TypeInfo& CheckTypeTable(lua_State* L, int index);

    // A script function turned into a host callable of `signature`, holding a registry reference that is
    // released through the domain's release queue when the callable goes away (on any thread).
    static std::shared_ptr<Platform::Callable> MakeCallable(lua_State* L, int index,
                                                            const Platform::CallableSignature& signature);

    // The host value and its type carried by a binding userdata at `index` (byobj or byval); false when the
    // value is not a live binding userdata.
    static bool ToHostValue(lua_State* L, int index, Platform::Value& value, const Platform::TypeInfo*& type);
    // "byobj", "byval", or null for a value that is not a binding userdata.
    static const char* UserdataKind(lua_State* L, int index);
};

// Arrays: "szarray" (one dimension, from index 0) and "mdarray" (rank 1 to 32 with lower bounds). Array
// types are described like any other type (full names such as "System.Int32[]" and "System.Int32[,]").
class ZLuaArrays {
  public:
    ZLuaArrays() = delete;

    // The array type of `element` with `rank` dimensions (rank 1 and `szarray` true: the "X[]" type).
    static const Platform::TypeInfo& ArrayType(const Platform::FieldType& element, int rank, bool szarray);
    static bool IsArrayType(const Platform::TypeInfo& type);

    // A host list value (FieldKind::List) as a script sees it; a szarray userdata or a table arrives as a
    // list. Called by ZLuaBinding for values of FieldKind::List.
    static void Push(lua_State* L, const Platform::Value& value, const Platform::FieldType& type);
    static Platform::Value Check(lua_State* L, int index, const Platform::FieldType& type, int argPosition);
    static int MatchScore(lua_State* L, int index, const Platform::FieldType& type);
};

// The "__zlua_" globals that the `zlua` table forwards to, and the binding's own bookkeeping globals
// ("__zlua_typename", "__zlua_ud_kind", "__zlua_create_signature").
class ZLuaFunctions {
  public:
    ZLuaFunctions() = delete;
    static void Install(lua_State* L);

    // The described type of a callable signature: one per full name for the life of the process, made
    // on first use, with the signature's full name. zlua.to_delegate takes the type tables of these types;
    // a type source that lists callable types should hand out these descriptions.
    static const Platform::TypeInfo& CallableType(const Platform::CallableSignature& signature);
    // The signature behind a type made by CallableType, or null for any other type.
    static const Platform::CallableSignature* CallableSignatureOf(const Platform::TypeInfo& type);
    // The types that the binding describes itself and no type source lists: the built-in types
    // ("System.Int32", "System.String", "System.Object" ...), "System.Type", "System.Array", array types
    // ("System.Int32[]") and callable types, by full name; null for any other name.
    static const Platform::TypeInfo* FindBindingType(std::string_view fullName);

    // Values marshalled as LuaMarshalType::OpaqueValue: a handle bound to `type` that holds the value
    // (PushOpaque, may raise a memory error), and the value of a handle handed back for a parameter of
    // `type` (CheckOpaque raises "zlua argument mismatch: invalid opaque value handle" or "zlua argument
    // mismatch: opaque value handle type mismatch").
    static void PushOpaque(lua_State* L, const Platform::Value& value, const Platform::FieldType& type);
    static Platform::Value CheckOpaque(lua_State* L, int index, const Platform::FieldType& type,
                                       int argPosition);
};

}  // namespace ZLua
