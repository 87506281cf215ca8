/*
 * Moves arrays between host values and Lua userdata. The push functions first put an anchor, a
 * host value held by a Lua stack slot, and fill it through a noexcept helper; PushAnchoredObject
 * then turns it into the script's object. This order keeps C++ exceptions out of Lua and leaves no
 * owning C++ local behind when a Lua error is raised. Reading goes the other way, through
 * ToHostValue and a registry lookup of the type.
 */
#include "lua_bridge/binding/arrays/zlua_arrays_lua.h"

#include <climits>

#include "lua_bridge/binding/binding_messages.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/script_functions/zlua_functions_support.h"
#include "lua_bridge/binding/zlua_binding.h"

namespace ZLua {
namespace {

// Turns both refused bounds and exceptions into false. The local shared pointer is gone by the
// time the caller reacts, and the anchor is changed only on success.
bool CreateInto(Platform::Value& anchor, const ZLuaArraysRegistry::Entry& type,
                std::span<const int64_t> lowerBounds, std::span<const int64_t> lengths) noexcept {
    try {
        std::shared_ptr<ZLuaArraysInstance> array = ZLuaArraysInstance::Create(type, lowerBounds, lengths);
        if (!array) {
            return false;
        }
        anchor = Platform::HostRef{&type.info, std::move(array)};
        return true;
    } catch (...) {
        return false;
    }
}

// Goes through the wrapper cache, so pushing the same list again anchors the same array object. A
// value that is not a list, or a null list, gives false.
bool WrapInto(Platform::Value& anchor, const ZLuaArraysRegistry::Entry& type,
              const Platform::Value& list) noexcept {
    try {
        const auto* items = std::get_if<std::shared_ptr<Platform::ValueList>>(&list);
        if (items == nullptr || !*items) {
            return false;
        }
        anchor = Platform::HostRef{&type.info, ZLuaArraysInstance::Wrap(type, *items)};
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

ZLuaArraysInstance* ZLuaArraysLua::ToArray(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA) {
        return nullptr;
    }
    Platform::Value value;
    const Platform::TypeInfo* type = nullptr;
    if (!ZLuaBinding::ToHostValue(L, index, value, type)) {
        return nullptr;
    }
    const auto* ref = std::get_if<Platform::HostRef>(&value);
    // The cast below checks nothing itself, so the type must first be found in the array registry;
    // userdata of other host types ends here as null.
    if (ref == nullptr || ref->type == nullptr || !ref->object ||
        ZLuaArraysRegistry::Find(*ref->type) == nullptr) {
        return nullptr;
    }
    return static_cast<ZLuaArraysInstance*>(ref->object.get());
}

const Platform::TypeInfo* ZLuaArraysLua::UserdataType(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA) {
        return nullptr;
    }
    Platform::Value value;
    const Platform::TypeInfo* type = nullptr;
    if (!ZLuaBinding::ToHostValue(L, index, value, type)) {
        return nullptr;
    }
    return type;
}

bool ZLuaArraysLua::PushNew(lua_State* L, const ZLuaArraysRegistry::Entry& type,
                            std::span<const int64_t> lowerBounds, std::span<const int64_t> lengths) {
    // The anchor owns the array from the Lua stack, so if a later push raises an error, Lua can
    // still collect it. A C++ local might never be destroyed, as Lua errors can skip destructors.
    Platform::Value* anchor = ZLuaFunctionsSupport::PushAnchor(L);
    if (!CreateInto(*anchor, type, lowerBounds, lengths)) {
        // Removes the unused anchor, so on failure the stack is as the caller left it.
        lua_pop(L, 1);
        return false;
    }
    ZLuaFunctionsSupport::PushAnchoredObject(L);
    return true;
}

void ZLuaArraysLua::PushList(lua_State* L, const ZLuaArraysRegistry::Entry& type,
                             const Platform::Value& list) {
    Platform::Value* anchor = ZLuaFunctionsSupport::PushAnchor(L);
    if (!WrapInto(*anchor, type, list)) {
        Refusal::RaiseOutOfMemory(L);
        return;
    }
    ZLuaFunctionsSupport::PushAnchoredObject(L);
}

void ZLuaArraysLua::PushArrayObject(lua_State* L, const Platform::Value& array) {
    const auto* ref = std::get_if<Platform::HostRef>(&array);
    if (ref == nullptr || ref->type == nullptr) {
        Refusal::RaiseText(L, BindingMessages::UnsupportedType);
        return;
    }
    // The value is checked before the anchor is pushed, so the anchor receives a reference that
    // names a type.
    Platform::Value* anchor = ZLuaFunctionsSupport::PushAnchor(L);
    *anchor = *ref;
    ZLuaFunctionsSupport::PushAnchoredObject(L);
}

void ZLuaArraysLua::PushTable(lua_State* L, const Platform::ValueList& items,
                              const Platform::FieldType& element) {
    const size_t count = items.items.size();
    // The size is only a preallocation hint and the parameter is an int, so larger counts are
    // clamped.
    lua_createtable(L, count > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count), 0);
    // The list may not change while its elements are pushed (pushing runs no host code), but the bound is
    // read each time so that a shorter list can never be read past its end.
    for (size_t i = 0; i < items.items.size(); ++i) {
        ZLuaBinding::PushValue(L, items.items[i], element);
        // Takes the pushed element off the stack, leaving the table on top for the next round.
        // Element 0 lands at Lua index 1.
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
}

}  // namespace ZLua
