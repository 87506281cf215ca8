#include "lua_bridge/binding/types/type_tables.h"
#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_messages.h"

#include "lua_bridge/binding/binding_keys.h"
#include "lua_bridge/binding/calls/overload_set.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/values/marshal_crossing.h"
#include "lua_bridge/binding/values/value_crossing.h"

namespace ZLua {
namespace {

using Platform::TypeInfo;

TypeRecord& RecordUpvalue(lua_State* L) {
    return *static_cast<TypeRecord*>(lua_touserdata(L, lua_upvalueindex(1)));
}

std::string_view StringAt(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return {text, length};
}

// The visible types, and the built-in ones ("System.Int32", array and callable types) that the binding
// describes itself.
const TypeInfo* FindType(const BindingDomain& domain, std::string_view fullName) noexcept {
    try {
        const TypeInfo* type = domain.Types().Find(fullName);
        return type != nullptr ? type : ZLuaFunctions::FindBindingType(fullName);
    } catch (...) {
        return nullptr;
    }
}

bool IsNamespace(const BindingDomain& domain, std::string_view prefix) noexcept {
    try {
        return prefix == "System" || domain.Types().IsNamespace(prefix);
    } catch (...) {
        return false;
    }
}

// prefix + "." + name into the domain's name buffer.
bool JoinName(BindingDomain& domain, std::string_view prefix, std::string_view name) noexcept {
    try {
        std::string& buffer = domain.NameBuffer();
        buffer.assign(prefix).append(1, '.').append(name);
        return true;
    } catch (...) {
        return false;
    }
}

OverloadSet* FindOverloads(BindingDomain& domain, const TypeInfo& type, std::string_view name,
                           OverloadKind kind, bool& failed) noexcept {
    try {
        return domain.Overloads(type, name, kind);
    } catch (...) {
        failed = true;
        return nullptr;
    }
}

MarshalPlace PlaceOfStatic(const TypeInfo& owner, const Platform::MemberInfo& member) {
    return {member.isField ? LuaMarshalTarget::Field : LuaMarshalTarget::Property, owner.fullName,
            member.name};
}

bool ReadStatic(BindingDomain& domain, const TypeInfo& owner, const Platform::MemberInfo& member) noexcept {
    if (!member.CanRead()) {
        return Refusal::FailText(member.isField ? BindingMessages::FieldWriteOnly
                                                : BindingMessages::PropertyNoGetter);
    }
    if (MarshalCrossing::Applies(member.type)) {
        // A malformed annotation is refused before the host is asked for the value.
        LuaMarshalBinding binding = LuaMarshalBinding::Default();
        if (!MarshalCrossing::Resolve(member.type, PlaceOfStatic(owner, member),
                                      LuaMarshalDirection::HostToScript, binding)) {
            return false;
        }
    }
    try {
        domain.PendingResult() = member.get(nullptr);
    } catch (const std::exception& e) {
        return Refusal::FailText(e.what());
    } catch (...) {
        return Refusal::FailText(BindingMessages::HostMemberFailed);
    }
    domain.SetPendingType(&member.type, nullptr);
    return true;
}

bool WriteStatic(BindingDomain& domain, lua_State* L, const TypeInfo& owner,
                 const Platform::MemberInfo& member) noexcept {
    if (!member.CanWrite()) {
        return Refusal::FailText(member.isField ? BindingMessages::FieldReadOnly
                                                : BindingMessages::PropertyReadOnly);
    }
    Platform::Value value;
    const bool checked =
        MarshalCrossing::Applies(member.type)
            ? MarshalCrossing::CheckAt(domain, L, 3, member.type, PlaceOfStatic(owner, member), 1, value)
            : ValueCrossing::Check(domain, L, 3, member.type, 1, value);
    if (!checked) {
        return false;
    }
    try {
        member.set(nullptr, value);
    } catch (const std::exception& e) {
        return Refusal::FailText(e.what());
    } catch (...) {
        return Refusal::FailText(BindingMessages::HostMemberFailed);
    }
    return true;
}

// Stores the value on top under the key at index 2 of the table at index 1, leaving the value on top.
void CacheResult(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    lua_rawset(L, 1);
}

// Enumeration values and nested types, which a script may not replace. Methods are plain entries of the
// type table once found, so a script may replace one for its own domain, as in any module table.
bool NamesConstant(BindingDomain& domain, const TypeInfo& type, std::string_view name) noexcept {
    if (type.FindEnum(name) != nullptr) {
        return true;
    }
    return JoinName(domain, type.fullName, name) && FindType(domain, domain.NameBuffer()) != nullptr;
}

}  // namespace

void TypeTables::InstallGlobalLookup(BindingDomain& domain, lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    if (lua_getmetatable(L, -1) == 0) {
        lua_createtable(L, 0, 1);
        lua_pushvalue(L, -1);
        lua_setmetatable(L, -3);
    }
    // _G's __index is a table of the names found so far (so a found name costs no C call next time); that
    // table's own __index resolves new ones. _G itself is never written, so scripts' globals always win.
    lua_createtable(L, 0, 16);
    lua_createtable(L, 0, 1);
    lua_pushlightuserdata(L, &domain);
    BindingEntry::Push<&GlobalIndex>(L, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 2);
}

int TypeTables::GlobalIndex(lua_State* L) {
    auto& domain = *static_cast<BindingDomain*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (lua_type(L, 2) != LUA_TSTRING) {
        return 0;
    }
    const std::string_view name = StringAt(L, 2);
    if (name.empty() || name.find('.') != std::string_view::npos) {
        return 0;
    }
    if (const TypeInfo* type = FindType(domain, name)) {
        TypeRecord* record = domain.Record(*type);
        if (record == nullptr) {
            Refusal::OutOfMemory();
            return BindingEntry::Refused;
        }
        Push(domain, L, *record);
        CacheResult(L);
        return 1;
    }
    if (IsNamespace(domain, name)) {
        PushNamespace(domain, L, name);
        CacheResult(L);
        return 1;
    }
    return 0;
}

void TypeTables::PushNamespace(BindingDomain& domain, lua_State* L, std::string_view prefix) {
    domain.PushSlot(L, domain.NamespaceCacheSlot());
    lua_pushlstring(L, prefix.data(), prefix.size());
    if (lua_rawget(L, -2) == LUA_TTABLE) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    lua_createtable(L, 0, 4);
    lua_pushlstring(L, prefix.data(), prefix.size());
    lua_rawsetp(L, -2, &BindingKeys::Namespace);
    lua_createtable(L, 0, 1);
    lua_pushlightuserdata(L, &domain);
    BindingEntry::Push<&NamespaceIndex>(L, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pushlstring(L, prefix.data(), prefix.size());
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

int TypeTables::NamespaceIndex(lua_State* L) {
    auto& domain = *static_cast<BindingDomain*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_rawgetp(L, 1, &BindingKeys::Namespace);
    const std::string_view key = lua_type(L, 2) == LUA_TSTRING ? StringAt(L, 2) : std::string_view("?");
    const bool joined = JoinName(domain, StringAt(L, -1), key);
    lua_pop(L, 1);
    if (!joined) {
        Refusal::OutOfMemory();
        return BindingEntry::Refused;
    }
    const std::string& fullName = domain.NameBuffer();
    if (lua_type(L, 2) == LUA_TSTRING) {
        if (const TypeInfo* type = FindType(domain, fullName)) {
            TypeRecord* record = domain.Record(*type);
            if (record == nullptr) {
                Refusal::OutOfMemory();
                return BindingEntry::Refused;
            }
            Push(domain, L, *record);
            CacheResult(L);
            return 1;
        }
        if (IsNamespace(domain, fullName)) {
            PushNamespace(domain, L, fullName);
            CacheResult(L);
            return 1;
        }
    }
    Refusal::Fail(BindingMessages::TypeNotFound, std::string_view(fullName));
    return BindingEntry::Refused;
}

void TypeTables::Push(BindingDomain& domain, lua_State* L, TypeRecord& record) {
    if (record.typeTableSlot != 0) {
        domain.PushSlot(L, record.typeTableSlot);
        return;
    }
    Build(domain, L, record);
    lua_pushvalue(L, -1);
    record.typeTableSlot = domain.StoreInSlot(L);
}

void TypeTables::Build(BindingDomain& domain, lua_State* L, TypeRecord& record) {
    bool failed = false;
    OverloadSet* constructors = FindOverloads(domain, *record.type, "", OverloadKind::Constructor, failed);
    if (failed) {
        Refusal::RaiseOutOfMemory(L);
    }
    lua_createtable(L, 0, 1);
    lua_pushlightuserdata(L, const_cast<TypeInfo*>(record.type));
    lua_rawsetp(L, -2, &BindingKeys::Type);
    lua_createtable(L, 0, 5);
    lua_createtable(L, 0, 4);
    lua_createtable(L, 0, 1);
    lua_pushlightuserdata(L, &record);
    BindingEntry::Push<&Resolve>(L, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, &record);
    BindingEntry::Push<&NewIndex>(L, 1);
    lua_setfield(L, -2, "__newindex");
    if (constructors != nullptr) {
        constructors->PushClosure(L);
    } else {
        lua_pushlightuserdata(L, &record);
        BindingEntry::Push<&NoConstructor>(L, 1);
    }
    lua_setfield(L, -2, "__call");
    lua_pushlightuserdata(L, &record);
    BindingEntry::Push<&ToString>(L, 1);
    lua_setfield(L, -2, "__tostring");
    lua_setmetatable(L, -2);
}

// Called on the member cache of a type table (index 1) for a name not cached yet.
int TypeTables::Resolve(lua_State* L) {
    TypeRecord& record = RecordUpvalue(L);
    BindingDomain& domain = *record.domain;
    const TypeInfo& type = *record.type;
    if (lua_type(L, 2) != LUA_TSTRING) {
        Refusal::Fail(BindingMessages::MemberNotFound, type.fullName, luaL_typename(L, 2));
        return BindingEntry::Refused;
    }
    const std::string_view name = StringAt(L, 2);
    bool failed = false;
    OverloadSet* set = FindOverloads(domain, type, name, OverloadKind::Static, failed);
    if (set == nullptr) {
        // Instance methods through the type table take the object first: Type.Method(obj, ...).
        set = FindOverloads(domain, type, name, OverloadKind::Instance, failed);
    }
    if (failed) {
        Refusal::OutOfMemory();
        return BindingEntry::Refused;
    }
    if (set != nullptr) {
        // Kept in the type table itself: a call through `Type.Method` then costs one raw table get, where
        // the cache behind the metatable would cost the VM a metamethod step per call.
        set->PushClosure(L);
        Push(domain, L, record);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        return 1;
    }
    if (const Platform::EnumEntry* entry = type.FindEnum(name)) {
        lua_pushinteger(L, static_cast<lua_Integer>(entry->value));
        CacheResult(L);
        return 1;
    }
    if (const Platform::MemberInfo* member = type.FindStaticMember(name)) {
        if (!ReadStatic(domain, type, *member)) {
            return BindingEntry::Refused;
        }
        domain.PushPending(L);
        return 1;
    }
    if (!JoinName(domain, type.fullName, name)) {
        Refusal::OutOfMemory();
        return BindingEntry::Refused;
    }
    if (const TypeInfo* nested = FindType(domain, domain.NameBuffer())) {
        TypeRecord* nestedRecord = domain.Record(*nested);
        if (nestedRecord == nullptr) {
            Refusal::OutOfMemory();
            return BindingEntry::Refused;
        }
        Push(domain, L, *nestedRecord);
        CacheResult(L);
        return 1;
    }
    Refusal::Fail(BindingMessages::MemberNotFound, type.fullName, name);
    return BindingEntry::Refused;
}

int TypeTables::NewIndex(lua_State* L) {
    TypeRecord& record = RecordUpvalue(L);
    BindingDomain& domain = *record.domain;
    if (lua_type(L, 2) == LUA_TSTRING) {
        const std::string_view name = StringAt(L, 2);
        if (const Platform::MemberInfo* member = record.type->FindStaticMember(name)) {
            if (!WriteStatic(domain, L, *record.type, *member)) {
                return BindingEntry::Refused;
            }
            return 0;
        }
        if (NamesConstant(domain, *record.type, name)) {
            Refusal::Fail(BindingMessages::MemberNotWritable, record.type->fullName, name);
            return BindingEntry::Refused;
        }
    }
    // Any other name is the script's own addition to the type table.
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_rawset(L, 1);
    return 0;
}

int TypeTables::NoConstructor(lua_State* L) {
    TypeRecord& record = RecordUpvalue(L);
    Refusal::Fail(BindingMessages::NoConstructor, record.type->fullName);
    return BindingEntry::Refused;
}

int TypeTables::ToString(lua_State* L) {
    const TypeRecord& record = RecordUpvalue(L);
    lua_pushlstring(L, record.type->fullName.data(), record.type->fullName.size());
    return 1;
}

const TypeInfo* TypeTables::From(lua_State* L, int index) noexcept {
    if (lua_type(L, index) != LUA_TTABLE) {
        return nullptr;
    }
    lua_rawgetp(L, index, &BindingKeys::Type);
    const void* type = lua_touserdata(L, -1);
    lua_pop(L, 1);
    BindingDomain* domain = BindingDomain::Find(L);
    if (type == nullptr || domain == nullptr) {
        return nullptr;
    }
    // Only pointers the domain handed out: a light userdata copied from elsewhere is not a type.
    const TypeRecord* record = domain->FindRecord(type);
    return record != nullptr && record->typeTableSlot != 0 ? record->type : nullptr;
}

}  // namespace ZLua
