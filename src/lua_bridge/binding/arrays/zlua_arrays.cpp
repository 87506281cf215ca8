// Arrays as scripts see them. A host list (FieldKind::List) crosses into a script as a szarray userdata
// that shares the list, so what the script stores is what the host reads; it comes back from a szarray
// userdata as that same list, or from a Lua sequence as a new list of converted elements. Values declared
// as an array type (FieldKind::Object of an array type, the only way to declare a mdarray) cross as the
// array object itself. The LuaMarshalType kinds Table and Bytes turn a list into a Lua sequence or a
// string of its bytes.

#include <climits>

#include "lua_bridge/binding/arrays/zlua_arrays_instance.h"
#include "lua_bridge/binding/arrays/zlua_arrays_lua.h"
#include "lua_bridge/binding/arrays/zlua_arrays_registry.h"
#include "lua_bridge/binding/binding_messages.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/script_functions/zlua_functions_support.h"
#include "lua_bridge/binding/script_functions/zlua_functions_type_map.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_marshal_type.h"

namespace ZLua {
namespace {

using Entry = ZLuaArraysRegistry::Entry;
using Platform::FieldKind;
using Platform::FieldType;
using Platform::Value;

// Fits of a value to an array parameter, on the scale of the binding's MatchScore: an array of exactly
// the element type first, then one of compatible elements, then a Lua sequence, then nil.
constexpr int ScoreExactArray = 100;
constexpr int ScoreCompatibleArray = 60;
constexpr int ScoreTable = 40;
constexpr int ScoreNil = 10;

constexpr int MarshalTable = static_cast<int>(LuaMarshalType::Table);
constexpr int MarshalBytes = static_cast<int>(LuaMarshalType::Bytes);

const Entry* EntryFor(const FieldType& type) noexcept {
    try {
        switch (type.kind) {
            case FieldKind::List:
                return &ZLuaArraysRegistry::Get(type.element ? *type.element : FieldType{FieldKind::Any}, 1,
                                                true);
            case FieldKind::Any:
                return &ZLuaArraysRegistry::Get(FieldType{FieldKind::Any}, 1, true);
            case FieldKind::Object:
                return type.Type() != nullptr ? ZLuaArraysRegistry::Find(*type.Type()) : nullptr;
            default:
                return nullptr;
        }
    } catch (...) {
        return nullptr;
    }
}

bool IsByteElement(const FieldType& element) {
    return element.kind == FieldKind::Int &&
           (element.intType == Platform::IntType::Byte || element.intType == Platform::IntType::SByte);
}

ZLuaArraysInstance* ArrayOf(const Value& value) {
    const auto* ref = std::get_if<Platform::HostRef>(&value);
    if (ref == nullptr || ref->type == nullptr || !ref->object ||
        ZLuaArraysRegistry::Find(*ref->type) == nullptr) {
        return nullptr;
    }
    return static_cast<ZLuaArraysInstance*>(ref->object.get());
}

void PushBytes(lua_State* L, const Platform::ValueList& items) {
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (const Value& item : items.items) {
        const auto* byte = std::get_if<int64_t>(&item);
        luaL_addchar(&buffer, static_cast<char>(byte != nullptr ? (*byte & 0xff) : 0));
    }
    luaL_pushresult(&buffer);
}

bool MakeList(Value& anchor, size_t reserve) noexcept {
    try {
        auto list = std::make_shared<Platform::ValueList>();
        list->items.reserve(reserve);
        anchor = std::move(list);
        return true;
    } catch (...) {
        return false;
    }
}

// Replaces the list in the anchor by a new array over it.
bool WrapList(Value& anchor, const Entry& type) noexcept {
    try {
        auto list = std::get<std::shared_ptr<Platform::ValueList>>(anchor);
        anchor = Platform::HostRef{&type.info, ZLuaArraysInstance::Wrap(type, std::move(list))};
        return true;
    } catch (...) {
        return false;
    }
}

// The array userdata at `index` as a host value (it is one: the caller checked). Never raises.
Value ArrayValueAt(lua_State* L, int index) {
    Value value;
    const Platform::TypeInfo* type = nullptr;
    ZLuaBinding::ToHostValue(L, index, value, type);
    return value;
}

// The anchor at the top, taken off the stack. Never raises.
Value TakeAnchor(lua_State* L, Value& anchor) {
    Value out = std::move(anchor);
    lua_pop(L, 1);
    return out;
}

Value ListFromBytes(lua_State* L, int index) {
    size_t length = 0;
    const char* bytes = lua_tolstring(L, index, &length);
    Value* anchor = ZLuaFunctionsSupport::PushAnchor(L);
    if (!MakeList(*anchor, length)) {
        Refusal::RaiseOutOfMemory(L);
    }
    Platform::ValueList& list = *std::get<std::shared_ptr<Platform::ValueList>>(*anchor);
    for (size_t i = 0; i < length; ++i) {
        list.items.emplace_back(static_cast<int64_t>(static_cast<unsigned char>(bytes[i])));
    }
    return TakeAnchor(L, *anchor);
}

Value ListFromTable(lua_State* L, int index, const Entry& type, bool asArrayObject, int argPosition) {
    const lua_Unsigned count = lua_rawlen(L, index);
    if (count > static_cast<lua_Unsigned>(ZLuaArraysInstance::MaxElements)) {
        Refusal::RaiseText(L, BindingMessages::SzArrayFailed);
    }
    Value* anchor = ZLuaFunctionsSupport::PushAnchor(L);
    if (!MakeList(*anchor, static_cast<size_t>(count))) {
        Refusal::RaiseOutOfMemory(L);
    }
    Platform::ValueList& list = *std::get<std::shared_ptr<Platform::ValueList>>(*anchor);
    if (lua_checkstack(L, 2) == 0) {
        Refusal::RaiseText(L, BindingMessages::StackOverflow);
    }
    for (lua_Unsigned i = 1; i <= count; ++i) {
        lua_rawgeti(L, index, static_cast<lua_Integer>(i));
        // Reserved above: the element is moved in without a reallocation that could throw.
        list.items.push_back(ZLuaBinding::CheckValue(L, -1, type.element, argPosition));
        lua_pop(L, 1);
    }
    if (asArrayObject && !WrapList(*anchor, type)) {
        Refusal::RaiseOutOfMemory(L);
    }
    return TakeAnchor(L, *anchor);
}

int MatchTable(lua_State* L, int index, const Entry& type) {
    if (!type.szarray) {
        return -1;
    }
    if (lua_rawlen(L, index) == 0) {
        return ScoreTable;
    }
    // One element is enough to tell a list of numbers from a list of texts between overloads.
    if (lua_checkstack(L, 1) == 0) {
        return ScoreTable;
    }
    lua_rawgeti(L, index, 1);
    const int element = ZLuaBinding::MatchScore(L, -1, type.element);
    lua_pop(L, 1);
    return element < 0 ? -1 : ScoreTable;
}

int MatchArray(const ZLuaArraysInstance& array, const Entry& want, bool asArrayObject) {
    if (&array.Type() == &want) {
        return ScoreExactArray;
    }
    if (asArrayObject) {
        return ZLuaFunctionsTypeMap::IsAssignable(array.Type().info, want.info) ? ScoreCompatibleArray : -1;
    }
    if (!array.IsSzArray()) {
        return -1;
    }
    return ZLuaArraysRegistry::ElementsCompatible(array.Element(), want.element) ? ScoreCompatibleArray : -1;
}

}  // namespace

const Platform::TypeInfo& ZLuaArrays::ArrayType(const FieldType& element, int rank, bool szarray) {
    return ZLuaArraysRegistry::Get(element, rank, szarray && rank == 1).info;
}

bool ZLuaArrays::IsArrayType(const Platform::TypeInfo& type) {
    return ZLuaArraysRegistry::Find(type) != nullptr;
}

void ZLuaArrays::Push(lua_State* L, const Value& value, const FieldType& type) {
    if (std::holds_alternative<std::monostate>(value)) {
        lua_pushnil(L);
        return;
    }
    const Entry* entry = EntryFor(type);
    if (entry == nullptr) {
        Refusal::RaiseText(L, BindingMessages::UnsupportedType);
        return;
    }
    if (const ZLuaArraysInstance* array = ArrayOf(value)) {
        if (type.marshalAs == MarshalTable) {
            if (!array->IsSzArray()) {
                Refusal::RaiseText(L, BindingMessages::MdArrayToTable);
            }
            ZLuaArraysLua::PushTable(L, *array->Items(), array->Element());
            return;
        }
        ZLuaArraysLua::PushArrayObject(L, value);
        return;
    }
    const auto* list = std::get_if<std::shared_ptr<Platform::ValueList>>(&value);
    if (list == nullptr) {
        Refusal::RaiseText(L, BindingMessages::UnsupportedType);
        return;
    }
    if (!*list) {
        lua_pushnil(L);
        return;
    }
    if (type.marshalAs == MarshalTable) {
        ZLuaArraysLua::PushTable(L, **list, entry->element);
        return;
    }
    if (type.marshalAs == MarshalBytes && IsByteElement(entry->element)) {
        PushBytes(L, **list);
        return;
    }
    ZLuaArraysLua::PushList(L, *entry, value);
}

Value ZLuaArrays::Check(lua_State* L, int index, const FieldType& type, int argPosition) {
    index = lua_absindex(L, index);
    const int luaType = lua_type(L, index);
    if (luaType == LUA_TNIL || luaType == LUA_TNONE) {
        return std::monostate{};
    }
    const Entry* want = EntryFor(type);
    if (want == nullptr) {
        Refusal::RaiseText(L, BindingMessages::UnsupportedType);
        return std::monostate{};
    }
    const bool asArrayObject = type.kind == FieldKind::Object;
    if (luaType == LUA_TTABLE) {
        if (!want->szarray) {
            Refusal::RaiseText(L, BindingMessages::MdArrayFromTable);
        }
        return ListFromTable(L, index, *want, asArrayObject, argPosition);
    }
    if (type.marshalAs == MarshalTable) {
        Refusal::RaiseText(L, BindingMessages::TableMustBeTable);
    }
    if (luaType == LUA_TSTRING && type.marshalAs == MarshalBytes && !asArrayObject &&
        IsByteElement(want->element)) {
        return ListFromBytes(L, index);
    }
    const ZLuaArraysInstance* array = ZLuaArraysLua::ToArray(L, index);
    if (array == nullptr) {
        if (const Platform::TypeInfo* other = ZLuaArraysLua::UserdataType(L, index)) {
            Refusal::Raise(L, BindingMessages::ExpectedSzArray, other->fullName.c_str());
        }
        Refusal::Raise(L, BindingMessages::ExpectedArrayOrTable, luaL_typename(L, index));
    }
    if (asArrayObject) {
        if (MatchArray(*array, *want, true) < 0) {
            Refusal::RaiseText(L, BindingMessages::ArrayTypeMismatch);
        }
        return ArrayValueAt(L, index);
    }
    if (!array->IsSzArray()) {
        Refusal::Raise(L, BindingMessages::ExpectedSzArray, array->Type().info.fullName.c_str());
    }
    if (MatchArray(*array, *want, false) < 0) {
        Refusal::RaiseText(L, BindingMessages::ArrayTypeMismatch);
    }
    return array->Items();
}

int ZLuaArrays::MatchScore(lua_State* L, int index, const FieldType& type) {
    const int luaType = lua_type(L, index);
    if (luaType == LUA_TNIL || luaType == LUA_TNONE) {
        return ScoreNil;
    }
    const Entry* want = EntryFor(type);
    if (want == nullptr) {
        return -1;
    }
    const bool asArrayObject = type.kind == FieldKind::Object;
    switch (luaType) {
        case LUA_TTABLE:
            return MatchTable(L, lua_absindex(L, index), *want);
        case LUA_TSTRING:
            return type.marshalAs == MarshalBytes && !asArrayObject && IsByteElement(want->element)
                       ? ScoreTable
                       : -1;
        case LUA_TUSERDATA: {
            const ZLuaArraysInstance* array = ZLuaArraysLua::ToArray(L, index);
            return array != nullptr ? MatchArray(*array, *want, asArrayObject) : -1;
        }
        default:
            return -1;
    }
}

}  // namespace ZLua
