/*
 * Keeps a host value inside a Lua userdata that scripts can hold and hand back without seeing its
 * contents. Push creates the handle together with the name of the type it is bound to, and Check
 * returns the value if the expected type has that same name. Scripts read or replace the content
 * through GetOpaqueValue and SetOpaqueValue, which convert by the bound type. All of them reach
 * the cell through the metatable test in CellAt, so foreign userdata and collected handles both
 * read as invalid.
 */
#include "lua_bridge/binding/script_functions/zlua_functions_opaque.h"

#include <memory>
#include <new>
#include <string>

#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_messages.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/zlua_binding.h"

namespace ZLua {
namespace {

constexpr const char* MetatableName = "zlua.opaquevalue";

struct Cell {
    Platform::FieldType type;  // the value's own crossing rule (no longer OpaqueValue)
    std::string typeName;
    Platform::Value value;
};

using Handle = std::unique_ptr<Cell>;

int CollectHandle(lua_State* L) {
    // A second call on the same handle finds no metatable and does nothing, so the cell is
    // destroyed once.
    if (auto* handle = static_cast<Handle*>(luaL_testudata(L, 1, MetatableName))) {
        std::destroy_at(handle);
        lua_pushnil(L);
        lua_setmetatable(L, 1);  // a resurrected handle reads as invalid instead of freed
    }
    return 0;
}

int HandleToString(lua_State* L) {
    const char* typeName = ZLuaFunctionsOpaque::BoundTypeName(L, 1);
    lua_pushfstring(L, "zlua.opaquevalue: %s", typeName != nullptr ? typeName : "?");
    return 1;
}

void PushMetatable(lua_State* L) {
    // The metatable is filled when it is first created in a Lua state; later calls just push the
    // existing one.
    if (luaL_newmetatable(L, MetatableName) != 0) {
        BindingEntry::Push<&CollectHandle>(L);
        lua_setfield(L, -2, "__gc");
        BindingEntry::Push<&HandleToString>(L);
        lua_setfield(L, -2, "__tostring");
        lua_pushliteral(L, "byobj");
        lua_setfield(L, -2, "kind");
        lua_pushboolean(L, 0);
        // Makes getmetatable return false and setmetatable fail, so scripts cannot reach __gc or
        // swap the metatable.
        lua_setfield(L, -2, "__metatable");
    }
}

Cell* CellAt(lua_State* L, int index) {
    auto* handle = static_cast<Handle*>(luaL_testudata(L, index, MetatableName));
    return handle != nullptr ? handle->get() : nullptr;
}

bool FillCell(Handle& handle, const Platform::Value& value, const Platform::FieldType& type) noexcept {
    try {
        // The cell is completed before the handle takes it, so a failure leaves the handle empty
        // and not half filled.
        auto cell = std::make_unique<Cell>();
        cell->type = type;
        // Drops the opaque marking from the copy. With it kept, reading the value would go by the
        // opaque rule again instead of the type's own.
        cell->type.marshalAs = 0;
        cell->type.marshalMembers.reset();
        cell->typeName = type.FullName();
        cell->value = value;
        handle = std::move(cell);
        return true;
    } catch (...) {
        return false;
    }
}

bool BoundTo(const Cell& cell, const Platform::FieldType& type) noexcept {
    try {
        return cell.typeName == type.FullName();
    } catch (...) {
        return false;
    }
}

}  // namespace

void ZLuaFunctionsOpaque::Push(lua_State* L, const Platform::Value& value, const Platform::FieldType& type) {
    // The empty handle is constructed before the metatable is attached, so the collector finds a
    // valid object even if filling it fails.
    auto* handle = new (lua_newuserdatauv(L, sizeof(Handle), 0)) Handle();
    PushMetatable(L);
    lua_setmetatable(L, -2);
    if (!FillCell(*handle, value, type)) {
        Refusal::RaiseOutOfMemory(L);
    }
}

Platform::Value ZLuaFunctionsOpaque::Check(lua_State* L, int index, const Platform::FieldType& type,
                                           int /*argPosition*/) {
    const Cell* cell = CellAt(L, index);
    if (cell == nullptr) {
        Refusal::RaiseText(L, BindingMessages::InvalidOpaque);
    }
    // Type names must be equal; a related type is not accepted. A failure while building the name
    // also counts as a mismatch.
    if (!BoundTo(*cell, type)) {
        Refusal::RaiseText(L, BindingMessages::OpaqueTypeMismatch);
    }
    return cell->value;
}

bool ZLuaFunctionsOpaque::IsHandle(lua_State* L, int index) {
    return CellAt(L, index) != nullptr;
}

const char* ZLuaFunctionsOpaque::BoundTypeName(lua_State* L, int index) {
    const Cell* cell = CellAt(L, index);
    return cell != nullptr ? cell->typeName.c_str() : nullptr;
}

int ZLuaFunctionsOpaque::GetOpaqueValue(lua_State* L) {
    // Tells a missing argument from a wrong one: no arguments gives the usage text, while nil gets
    // the invalid handle message.
    if (lua_gettop(L) < 1) {
        return BindingEntry::RefuseText(BindingMessages::GetOpaqueUsage);
    }
    const Cell* cell = CellAt(L, 1);
    if (cell == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::InvalidOpaque);
    }
    // The cell belongs to the handle at index 1, which stays on the stack while the value is pushed.
    ZLuaBinding::PushValue(L, cell->value, cell->type);
    return 1;
}

int ZLuaFunctionsOpaque::SetOpaqueValue(lua_State* L) {
    if (lua_gettop(L) < 2) {
        return BindingEntry::RefuseText(BindingMessages::SetOpaqueUsage);
    }
    Cell* cell = CellAt(L, 1);
    if (cell == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::InvalidOpaque);
    }
    // The conversion finishes before the assignment, so a value that does not fit the bound type
    // leaves the old content in place.
    cell->value = ZLuaBinding::CheckValue(L, 2, cell->type, 2);
    return 0;
}

}  // namespace ZLua
