// The host-type binding: how scripts reach and use the host's described types.
//
// 1. Reaching types. _G gets a metatable whose __index resolves an absent global name as a visible type
//    of the global namespace (`Logger`) or a namespace root (`Framework`, `Engine`, `System`) returned as a
//    namespace table. Found names are kept in a cache table behind _G, never in _G itself, so a script's
//    own global of the same name always wins. A namespace table resolves `ns.key` to the type "ns.key" or
//    the sub-namespace and caches it with rawset; a name that is neither raises "zlua: type not found:".
//    Nested types are reached through their outer type table. Visibility is ScriptTypeSource's (Types()).
// 2. Type tables. One per type and domain (binding table slot), carrying its TypeInfo* under a private
//    light-userdata key. Static methods (overload-set closures) and instance methods taking the object
//    first are resolved once and stored in the type table itself (one raw get per call; a script may
//    replace them for its domain, as in any module table); enumeration values and nested types are
//    resolved once and cached behind the metatable, and cannot be replaced; static fields and properties
//    are read on every access; writes go through __newindex with the access messages; __call constructs;
//    __tostring is the full name. See types/type_tables.h.
// 3. Userdata. "byobj" refer to engine objects (weak: a destroyed object is refused, never dangling), host
//    objects (shared ownership, dropped at __gc) or host callables; one userdata per object and domain
//    (weak-valued cache by address), so == holds. "byval" carry a structure copy in a payload: inside the
//    userdata when the structure has nothing to destroy (no finalizer then), else from the domain's pages
//    (ByValPages), released at __gc; either is released at __close, and a released one is refused. Both
//    carry their kind in a header that is trusted only when the metatable agrees. See
//    values/binding_userdata.h.
// 4. Instance metatables, one per type and domain: __index is a C closure over one lookup table of the
//    methods and the fields' and properties' entries (one raw get finds either), then the indexer; types
//    without fields, properties or indexer get a sealed metatable whose __index is the methods table
//    itself. See types/instance_metatables.h.
// 5. Calls. Overload sets (calls/overload_set.h) filter by argument count and score each argument; a single
//    candidate reports the exact refusal of its first misfit. Arguments go into a small array on the C
//    stack; a host exception becomes a Lua error with its message. A set of one method of booleans,
//    numbers and structures is called straight from the stack (calls/scalar_call_plan.h), with structures
//    passed and returned through payloads and no host heap allocation, falling back to the full path for
//    anything it does not take at once. Fields and properties of such types have the same straight path.
// 6. Callables. A script function becomes a ScriptCallable holding a registry reference, released through
//    the domain's queue; a host callable becomes a callable userdata (__call).
// 7. Enumerations cross as their numeric values; flag enumerations as any OR of their entries.
// 8. Byte arrays (Bytes, or lists marshalled as Bytes) cross as Lua strings of the same bytes.
// 9. Marshal annotations (on a parameter, a result, a field or property, or a whole type) change how a
//    value crosses (values/marshal_crossing.h): Table as a Lua table keyed by the listed members ("?" marks
//    an optional one; nullable values only here), UnpackedValues as one script value per member (parameters
//    and results only; counts and positions of a call are then in script values, calls/marshal_call_plan.h),
//    UserData as a userdata sharing the host's value, ActualTypeUserData typed by the object's run-time
//    type, OpaqueValue as a handle. A malformed annotation is refused with its message at first use.
// 10. Generics. An open definition (TypeInfo::genericArity) closes through its hook to the closed type
//     the host already has (zlua.make_generic_type gives that type's own table). An open generic method
//     (MethodInfo::genericArity) is no overload candidate: zlua.inflate, or a call whose leading
//     arguments are System.Type values, closes it into a method kept per domain and calls that; a call
//     without them is refused as a call of the open method. See calls/generic_method_set.h.
//
// The Lua library unwinds errors with longjmp, so each C function does its host work in a noexcept part
// that records the refusal (refusal.h) and returns, and raises only from a frame with no host object
// alive. A call's result waits in the domain until that frame pushes it. Every C function of the binding
// is entered through BindingEntry (binding_entry.h): its refusals are raised there with the position of
// the calling script line, stray C++ exceptions become refusals, and debug builds check the stack balance.
// The fixed texts of all refusals are in binding_messages.h.
#include "lua_bridge/binding/zlua_binding.h"

#include "lua_bridge/binding/binding_domain.h"
#include "lua_bridge/binding/binding_messages.h"
#include "lua_bridge/binding/calls/script_callable.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/types/type_tables.h"
#include "lua_bridge/binding/values/binding_userdata.h"
#include "lua_bridge/binding/values/value_crossing.h"

namespace ZLua {

void ZLuaBinding::Install(lua_State* L) {
    BindingDomain& domain = BindingDomain::Install(L);
    TypeTables::InstallGlobalLookup(domain, L);
    ZLuaFunctions::Install(L);
}

void ZLuaBinding::SetTypeSource(std::shared_ptr<const ScriptTypeSource> source) {
    BindingDomain::SetSource(std::move(source));
}

const ScriptTypeSource& ZLuaBinding::Types() {
    return *BindingDomain::CurrentSource();
}

void ZLuaBinding::PushValue(lua_State* L, const Platform::Value& value, const Platform::FieldType& type) {
    ValueCrossing::Push(BindingDomain::Check(L), L, value, type);
}

Platform::Value ZLuaBinding::CheckValue(lua_State* L, int index, const Platform::FieldType& type,
                                        int argPosition) {
    BindingDomain& domain = BindingDomain::Check(L);
    {
        Platform::Value value;
        if (ValueCrossing::Check(domain, L, index, type, argPosition, value)) {
            return value;
        }
    }
    Refusal::Raise(L);
}

int ZLuaBinding::MatchScore(lua_State* L, int index, const Platform::FieldType& type) {
    return ValueCrossing::Score(L, index, type);
}

void ZLuaBinding::PushTypeTable(lua_State* L, const Platform::TypeInfo& type) {
    BindingDomain& domain = BindingDomain::Check(L);
    TypeRecord* record = domain.Record(type);
    if (record == nullptr) {
        Refusal::RaiseOutOfMemory(L);
    }
    TypeTables::Push(domain, L, *record);
}

const Platform::TypeInfo* ZLuaBinding::ToTypeTable(lua_State* L, int index) {
    return TypeTables::From(L, index);
}

const Platform::TypeInfo& ZLuaBinding::CheckTypeTable(lua_State* L, int index) {
    const Platform::TypeInfo* type = TypeTables::From(L, index);
    if (type == nullptr) {
        Refusal::RaiseText(L, BindingMessages::TypeTableExpected);
    }
    return *type;
}

std::shared_ptr<Platform::Callable> ZLuaBinding::MakeCallable(lua_State* L, int index,
                                                              const Platform::CallableSignature& signature) {
    if (lua_type(L, index) != LUA_TFUNCTION) {
        Refusal::RaiseText(L, BindingMessages::ExpectedDelegate);
    }
    return ScriptCallable::Make(L, lua_absindex(L, index), nullptr, &signature);
}

bool ZLuaBinding::ToHostValue(lua_State* L, int index, Platform::Value& value,
                              const Platform::TypeInfo*& type) {
    UserdataHeader* header = BindingUserdata::From(L, index);
    if (header == nullptr || !BindingUserdata::ToValue(header, value)) {
        return false;
    }
    const ByObjUserdata* object = BindingUserdata::AsByObj(header);
    type = object != nullptr && object->actual != nullptr ? object->actual : header->record->type;
    return true;
}

const char* ZLuaBinding::UserdataKind(lua_State* L, int index) {
    UserdataHeader* header = BindingUserdata::From(L, index);
    return header != nullptr ? BindingUserdata::KindName(header->kind) : nullptr;
}

}  // namespace ZLua
