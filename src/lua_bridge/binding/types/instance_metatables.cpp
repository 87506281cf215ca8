/*
 * Builds the metatables that give scripts access to host objects, structures and callbacks, and
 * holds the functions those metatables run. A build first gathers overload sets and member entries
 * into the domain's shared scratch lists, then turns them into Lua tables and stores the result in
 * a slot on the type's record for later pushes. At run time a read tries the method lookup, then
 * the scalar path, then the full path. The full path leaves its value pending in the domain, and
 * the entry function pushes it once the helpers have returned. Helpers report failure through
 * Refusal and a false result, which the entry functions turn into BindingEntry::Refused.
 */
#include "lua_bridge/binding/types/instance_metatables.h"
#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_messages.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lua_bridge/binding/binding_keys.h"
#include "lua_bridge/binding/calls/arg_buffer.h"
#include "lua_bridge/binding/calls/overload_set.h"
#include "lua_bridge/binding/calls/scalar_call_plan.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/types/metatable_seal.h"
#include "lua_bridge/binding/values/binding_userdata.h"
#include "lua_bridge/binding/values/marshal_crossing.h"
#include "lua_bridge/binding/values/value_crossing.h"

namespace ZLua {
namespace {

using Platform::IndexerInfo;
using Platform::TypeInfo;
using Platform::Value;

// A static, because CallableInvoke hands out its address as the type of a pending result that is
// pushed only after that function has returned.
const Platform::FieldType& AnyType() {
    static const Platform::FieldType type{Platform::FieldKind::Any};
    return type;
}

// The record sits in upvalue 1 of closures made by SetRecordClosure, but in upvalue 3 of Index and
// NewIndex, behind their two tables. It is a bare pointer that Lua does not keep alive, so a
// record must outlive its metatables.
TypeRecord& RecordUpvalue(lua_State* L, int upvalue) {
    return *static_cast<TypeRecord*>(lua_touserdata(L, lua_upvalueindex(upvalue)));
}

// The search starts at the type itself, so the nearest indexer hides those of its bases.
// `declaring` is written only on a hit; callers need it to cast the object to the class whose
// accessor they call.
const IndexerInfo* FindIndexer(const TypeInfo& type, const TypeInfo*& declaring) {
    for (const TypeInfo* t = &type; t != nullptr; t = t->base) {
        if (t->indexer) {
            declaring = t;
            return &*t->indexer;
        }
    }
    return nullptr;
}

// The type is tested before any conversion because lua_tolstring would turn a number on the stack
// into a string in place. Strings are copied by length, so embedded zeros survive. A key that is
// neither string nor number gives only its type name, such as "table".
std::string KeyText(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            return std::string(text, length);
        }
        case LUA_TNUMBER:
            if (lua_isinteger(L, index) != 0) {
                return std::to_string(lua_tointeger(L, index));
            }
            return fmt::format("{}", lua_tonumber(L, index));
        default:
            return luaL_typename(L, index);
    }
}

// Making the key text can allocate, and an exception leaving a noexcept function would end the
// process; the catch turns it into an out-of-memory refusal instead.
bool FailMissing(const TypeInfo& type, lua_State* L, int keyIndex) noexcept {
    try {
        return Refusal::Fail(BindingMessages::MemberNotFound, type.fullName, KeyText(L, keyIndex));
    } catch (...) {
        return Refusal::OutOfMemory();
    }
}

// Also reached for names the type does not have at all: NewIndexSlow comes here whenever it finds
// neither an entry nor a fitting indexer.
bool FailNotWritable(const TypeInfo& type, lua_State* L, int keyIndex) noexcept {
    try {
        return Refusal::Fail(BindingMessages::MemberNotWritable, type.fullName, KeyText(L, keyIndex));
    } catch (...) {
        return Refusal::OutOfMemory();
    }
}

// A member marked serialized is treated as a field even when isField is false, which decides which
// marshal target its annotation is resolved against.
MarshalPlace PlaceOfMember(const MemberEntry& entry) {
    const bool field = entry.member->isField || entry.member->serialized;
    return {field ? LuaMarshalTarget::Field : LuaMarshalTarget::Property, entry.declaring->fullName,
            entry.member->name};
}

// Only the verdict matters here: the resolved binding is dropped, and a false result means that
// the read has to be refused.
bool AnnotationHolds(const MemberEntry& entry) noexcept {
    LuaMarshalBinding binding = LuaMarshalBinding::Default();
    return MarshalCrossing::Resolve(entry.member->type, PlaceOfMember(entry),
                                    LuaMarshalDirection::HostToScript, binding);
}

// Structures may also be shown as a "byobj" userdata that shares the host's copy (LuaMarshalType.UserData).
int StructGc(lua_State* L) {
    // One metatable can serve both kinds of userdata, so the kind is looked up on each collection
    // to pick the finalizer that fits.
    if (BindingUserdata::AsByVal(BindingUserdata::From(L, 1)) != nullptr) {
        return BindingUserdata::ByValGc(L);
    }
    return BindingUserdata::ByObjGc(L);
}

// Host code runs behind this guard because its callers are noexcept or are entered from Lua, where
// a C++ exception must not pass. A std::exception keeps its own text; anything else gets a fixed
// message. The call may have had effects before it threw, so false does not mean that nothing
// happened.
template <typename F>
bool RunHost(F&& call) noexcept {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        return Refusal::FailText(e.what());
    } catch (...) {
        return Refusal::FailText(BindingMessages::HostMemberFailed);
    }
}

// The full read of a member. Nothing is pushed here: on success the value and its type wait in the
// domain until Index calls PushPending, and on failure the caller must not push.
bool ReadMember(BindingDomain& domain, lua_State* L, const TypeRecord& record,
                const MemberEntry& entry) noexcept {
    LiveInstance instance;
    if (!BindingUserdata::CheckInstance(L, 1, *record.type, instance)) {
        return false;
    }
    const Platform::MemberInfo& member = *entry.member;
    if (!member.CanRead()) {
        return Refusal::FailText(member.isField ? BindingMessages::FieldWriteOnly
                                                : BindingMessages::PropertyNoGetter);
    }
    // A malformed annotation is refused before the host is asked for the value.
    if (MarshalCrossing::Applies(member.type) && !AnnotationHolds(entry)) {
        return false;
    }
    // The entry may come from a base class, and the getter expects a pointer to the class that
    // declares the member, hence the cast to entry.declaring instead of the record's type.
    const void* target = instance.As(*entry.declaring);
    if (!RunHost([&] { domain.PendingResult() = member.get(target); })) {
        return false;
    }
    domain.SetPendingType(&member.type, nullptr);
    return true;
}

// Writability is tested first, so a read-only member is refused whatever the object or value is.
// The value at stack index 3 is converted before the setter runs, so a value that does not fit
// leaves the host member unchanged.
bool WriteMember(BindingDomain& domain, lua_State* L, const TypeRecord& record,
                 const MemberEntry& entry) noexcept {
    const Platform::MemberInfo& member = *entry.member;
    if (!member.CanWrite()) {
        if (member.isField) {
            return Refusal::FailText(BindingMessages::FieldReadOnly);
        }
        return Refusal::Fail(BindingMessages::PropertyReadOnlyNamed, record.type->fullName, member.name);
    }
    LiveInstance instance;
    if (!BindingUserdata::CheckInstance(L, 1, *record.type, instance)) {
        return false;
    }
    Value value;
    // Types that marshalling applies to need the place of the member to resolve their annotation;
    // the others take the shorter check without it.
    const bool checked =
        MarshalCrossing::Applies(member.type)
            ? MarshalCrossing::CheckAt(domain, L, 3, member.type, PlaceOfMember(entry), 1, value)
            : ValueCrossing::CheckFast(domain, L, 3, member.type, 1, value);
    if (!checked) {
        return false;
    }
    void* target = instance.As(*entry.declaring);
    return RunHost([&] { member.set(target, value); });
}

// Index values from consecutive stack slots, starting at `first`.
bool KeysFromSlots(BindingDomain& domain, lua_State* L, const IndexerInfo& indexer, int first,
                   ArgBuffer& keys) {
    const size_t count = indexer.indexes.size();
    if (!keys.Reserve(count)) {
        return Refusal::OutOfMemory();
    }
    // With first = 2 and two indexes, slots 2 and 3 fill keys[0] and keys[1], and are passed on as
    // positions 1 and 2.
    for (size_t i = 0; i < count; ++i) {
        if (!ValueCrossing::Check(domain, L, first + static_cast<int>(i), indexer.indexes[i],
                                  static_cast<int>(i) + 1, keys[i])) {
            return false;
        }
    }
    return true;
}

// Index values from the key of obj[key]: the key itself, or a table of them for several indexes.
bool KeysFromKey(BindingDomain& domain, lua_State* L, const IndexerInfo& indexer, int keyIndex,
                 ArgBuffer& keys) {
    const size_t count = indexer.indexes.size();
    // A single index takes the key as it stands, as a run of one slot. A table used as the key is
    // therefore not unpacked but checked against the index type itself.
    if (count == 1) {
        return KeysFromSlots(domain, L, indexer, keyIndex, keys);
    }
    // The raw length has to match exactly and no __len metamethod is consulted. For two indexes
    // obj[{3, 4}] passes, while obj[{3}] and obj[3] are refused with the expected count.
    if (lua_type(L, keyIndex) != LUA_TTABLE || lua_rawlen(L, keyIndex) != count) {
        return Refusal::Fail(BindingMessages::IndexCount, count);
    }
    if (!keys.Reserve(count)) {
        return Refusal::OutOfMemory();
    }
    for (size_t i = 0; i < count; ++i) {
        // Lua sequences start at 1, so keys[0] comes from element 1. The element is popped before
        // the result is looked at, which keeps the stack level on both outcomes.
        lua_rawgeti(L, keyIndex, static_cast<lua_Integer>(i) + 1);
        const bool ok =
            ValueCrossing::Check(domain, L, -1, indexer.indexes[i], static_cast<int>(i) + 1, keys[i]);
        lua_pop(L, 1);
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Key is the obj[key] form, where several indexes arrive packed in one table. Slots is the
// obj:get(...) and obj:set(...) form, where each index has its own stack slot.
enum class KeyForm { Key, Slots };

// The type must have an indexer, since the result of FindIndexer is used without a null test.
// IndexSlow checks this beforehand, and the "get" closure is installed only on types that have
// one. As in ReadMember, the value is left pending for the caller to push.
bool ReadIndexer(BindingDomain& domain, lua_State* L, const TypeRecord& record, int keyIndex,
                 KeyForm form) noexcept {
    const TypeInfo* declaring = nullptr;
    const IndexerInfo* indexer = FindIndexer(*record.type, declaring);
    LiveInstance instance;
    if (!BindingUserdata::CheckInstance(L, 1, *record.type, instance)) {
        return false;
    }
    if (!indexer->get) {
        return Refusal::FailText(BindingMessages::InvalidIndexGetter);
    }
    ArgBuffer keys;
    const bool haveKeys = form == KeyForm::Key ? KeysFromKey(domain, L, *indexer, keyIndex, keys)
                                               : KeysFromSlots(domain, L, *indexer, keyIndex, keys);
    if (!haveKeys) {
        return false;
    }
    void* target = instance.As(*declaring);
    if (!RunHost([&] { domain.PendingResult() = indexer->get(target, keys.View()); })) {
        return false;
    }
    domain.SetPendingType(&indexer->value, nullptr);
    return true;
}

// Needs a type with an indexer, like ReadIndexer. Keys are converted before the value and the
// setter runs last, so a failed conversion changes nothing in the host. The value is numbered
// after the keys: with two indexes it is position 3.
bool WriteIndexer(BindingDomain& domain, lua_State* L, const TypeRecord& record, int keyIndex, int valueIndex,
                  KeyForm form) noexcept {
    const TypeInfo* declaring = nullptr;
    const IndexerInfo* indexer = FindIndexer(*record.type, declaring);
    if (!indexer->set) {
        return Refusal::FailText(BindingMessages::InvalidIndexSetter);
    }
    LiveInstance instance;
    if (!BindingUserdata::CheckInstance(L, 1, *record.type, instance)) {
        return false;
    }
    ArgBuffer keys;
    const bool haveKeys = form == KeyForm::Key ? KeysFromKey(domain, L, *indexer, keyIndex, keys)
                                               : KeysFromSlots(domain, L, *indexer, keyIndex, keys);
    if (!haveKeys) {
        return false;
    }
    Value value;
    if (!ValueCrossing::Check(domain, L, valueIndex, indexer->value,
                              static_cast<int>(indexer->indexes.size()) + 1, value)) {
        return false;
    }
    void* target = instance.As(*declaring);
    return RunHost([&] { indexer->set(target, keys.View(), value); });
}

// Decides whether a string key that names no member may still be an index. Only the nearest
// indexer counts, and only if it takes exactly one string; otherwise the key is reported as a
// missing or unwritable member.
bool HasStringIndexer(const TypeInfo& type) {
    const TypeInfo* declaring = nullptr;
    const IndexerInfo* indexer = FindIndexer(type, declaring);
    return indexer != nullptr && indexer->indexes.size() == 1 &&
           indexer->indexes.front().kind == Platform::FieldKind::String;
}

// Member lookup after the methods table missed; the members table is upvalue 2.
// The scalar member paths: instance fields and properties of booleans, numbers and structures without
// annotations, read and written straight between the Lua stack and the host (a structure through its
// payload). Anything they do not take at once goes the full way, which also raises the exact refusal.
enum class ScalarAccess { NotTaken, Done, Refused };

// The member entry of the key at index 2 (members table, whose keys are names only: upvalue 2); null for
// any other key.
const MemberEntry* EntryAt(lua_State* L) noexcept {
    // The lookup consumes a copy, so the key stays at index 2 for the paths that follow. A missing
    // key yields nil, for which lua_touserdata returns null. The entry is still usable after the
    // pop because the table holds only a light pointer to it.
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(2));
    const auto* entry = static_cast<const MemberEntry*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return entry;
}

// The payload that a structure read is constructed in, pushed before the object is looked at: making it
// may run a collection, and with it finalizers that could destroy the object. Null when `result` is no
// structure (nothing pushed then).
ByValUserdata* ReservePayload(BindingDomain& domain, lua_State* L, const ScalarResult& result,
                              Platform::ScalarValue& value) {
    if (result.kind != ScalarResultKind::Struct) {
        return nullptr;
    }
    // The payload needs the structure's own record, not that of the object being read. If there is
    // none, a Lua error is raised and control does not come back here.
    TypeRecord* record = domain.Record(*result.structType);
    if (record == nullptr) {
        Refusal::RaiseOutOfMemory(L);
    }
    ByValUserdata* payload = ValueCrossing::PushEmptyStruct(domain, L, *record);
    // Points the scalar value at the payload's storage, so the host getter constructs the
    // structure directly inside the userdata.
    value.p = payload->slot.storage;
    return payload;
}

// Undoes ReservePayload when a read ends early: the payload is abandoned because no structure was
// constructed in it, then popped. The stack is then as it was before the attempt, which IndexSlow
// relies on. With no payload nothing was pushed, so nothing may be popped.
ScalarAccess GiveBack(lua_State* L, ByValUserdata* payload, ScalarAccess outcome) {
    if (payload != nullptr) {
        BindingUserdata::AbandonPayload(*payload);
        lua_pop(L, 1);
    }
    return outcome;
}

// NotTaken promises that the host getter was not called and that the stack is unchanged, so the
// full path can start over. Done leaves the result on top of the stack.
ScalarAccess ReadScalar(lua_State* L, const TypeRecord& record, const MemberEntry* entry) {
    // The null test has to come first, since the others read through the entry. Annotated types
    // are left to ReadMember, which resolves the annotation.
    if (entry == nullptr || entry->member->scalarGet == nullptr || !entry->member->CanRead() ||
        MarshalCrossing::Applies(entry->member->type)) {
        return ScalarAccess::NotTaken;
    }
    const std::optional<ScalarResult> result = ScalarCallPlan::ResultOf(entry->member->type);
    if (!result) {
        return ScalarAccess::NotTaken;
    }
    BindingDomain& domain = *record.domain;
    Platform::ScalarValue value{};
    ByValUserdata* payload = ReservePayload(domain, L, *result, value);
    // Index 1 still names the object although a payload may now lie on top. A null target is not
    // reported here: the full path repeats the check and raises the exact refusal.
    const void* target = BindingUserdata::LiveAs(L, 1, *record.type, *entry->declaring);
    if (target == nullptr) {
        return GiveBack(L, payload, ScalarAccess::NotTaken);
    }
    // A getter that threw ends as Refused and not NotTaken, because falling through to ReadMember
    // would call the host a second time.
    if (!RunHost([&] { entry->member->scalarGet(entry->member->scalarAccessor.get(), target, value); })) {
        return GiveBack(L, payload, ScalarAccess::Refused);
    }
    ScalarCallPlan::Push(L, result->kind, value);
    return ScalarAccess::Done;
}

// Pushes nothing, so each early exit can hand over to NewIndexSlow without tidying up. A value
// that the scalar plan cannot read is NotTaken, which leaves the refusal or a wider conversion to
// WriteMember.
ScalarAccess WriteScalar(lua_State* L, const TypeRecord& record, const MemberEntry* entry) noexcept {
    if (entry == nullptr || entry->member->scalarSet == nullptr || !entry->member->CanWrite() ||
        MarshalCrossing::Applies(entry->member->type)) {
        return ScalarAccess::NotTaken;
    }
    const std::optional<ScalarArg> arg = ScalarCallPlan::ArgOf(entry->member->type);
    Platform::ScalarValue value{};
    if (!arg || !ScalarCallPlan::Read(L, 3, *arg, value)) {
        return ScalarAccess::NotTaken;
    }
    void* target = BindingUserdata::LiveAs(L, 1, *record.type, *entry->declaring);
    if (target == nullptr) {
        return ScalarAccess::NotTaken;
    }
    // As for reads, a throwing setter must not be retried on the full path, since part of the
    // write may already have happened.
    if (!RunHost([&] { entry->member->scalarSet(entry->member->scalarAccessor.get(), target, value); })) {
        return ScalarAccess::Refused;
    }
    return ScalarAccess::Done;
}

// A member entry wins over the indexer. A string key without an entry reaches only a string
// indexer, so on a type indexed by integers obj[3] goes to the indexer, while obj["3"] is refused
// as a missing member. Other key types go to whatever indexer exists, and its key check decides.
bool IndexSlow(lua_State* L, const TypeRecord& record, const MemberEntry* entry) noexcept {
    BindingDomain& domain = *record.domain;
    if (entry != nullptr) {
        return ReadMember(domain, L, record, *entry);
    }
    if (lua_type(L, 2) == LUA_TSTRING) {
        if (HasStringIndexer(*record.type)) {
            return ReadIndexer(domain, L, record, 2, KeyForm::Key);
        }
        return FailMissing(*record.type, L, 2);
    }
    const TypeInfo* declaring = nullptr;
    if (FindIndexer(*record.type, declaring) != nullptr) {
        return ReadIndexer(domain, L, record, 2, KeyForm::Key);
    }
    return FailMissing(*record.type, L, 2);
}

// Mirrors the choices of IndexSlow for obj[key] = value, with the key at index 2 and the value at
// 3. Assigning to a name that belongs only to a method ends in the not-writable refusal, as
// methods have no member entry.
bool NewIndexSlow(lua_State* L, const TypeRecord& record, const MemberEntry* entry) noexcept {
    BindingDomain& domain = *record.domain;
    if (entry != nullptr) {
        return WriteMember(domain, L, record, *entry);
    }
    if (lua_type(L, 2) == LUA_TSTRING) {
        if (HasStringIndexer(*record.type)) {
            return WriteIndexer(domain, L, record, 2, 3, KeyForm::Key);
        }
        return FailNotWritable(*record.type, L, 2);
    }
    const TypeInfo* declaring = nullptr;
    if (FindIndexer(*record.type, declaring) != nullptr) {
        return WriteIndexer(domain, L, record, 2, 3, KeyForm::Key);
    }
    return FailNotWritable(*record.type, L, 2);
}

// Leaves the text in the domain's name buffer, from which ToString pushes it. The nearest toString
// up the base chain is used, and the full type name stands in when no class has one.
bool ToStringSlow(lua_State* L, BindingDomain& domain) noexcept {
    UserdataHeader* header = BindingUserdata::From(L, 1);
    if (header == nullptr) {
        return Refusal::FailText(BindingMessages::NoKindField);
    }
    const TypeInfo& type = *header->record->type;
    try {
        // A callable is named by its type alone, before any look at the object, so this also works
        // when the object is no longer live.
        if (header->record->isCallable) {
            domain.NameBuffer() = type.fullName;
            return true;
        }
        void* object = BindingUserdata::LiveSelf(*header);
        if (object == nullptr) {
            return false;
        }
        for (const TypeInfo* t = &type; t != nullptr; t = t->base) {
            if (t->toString) {
                // The inner try separates a failing host toString from a failed allocation
                // elsewhere in the function, which the outer catch reports as out of memory.
                try {
                    domain.NameBuffer() = t->toString(type.CastTo(object, *t));
                } catch (...) {
                    return Refusal::FailText(BindingMessages::ToStringFailed);
                }
                return true;
            }
        }
        domain.NameBuffer() = type.fullName;
        return true;
    } catch (...) {
        return Refusal::OutOfMemory();
    }
}

// What the methods and members tables are made of, gathered without touching the Lua state.
bool PrepareMethods(BindingDomain& domain, const TypeInfo& type) noexcept {
    try {
        // Each name is kept once, in the order first met, because one overload set stands for all
        // methods of that name. The views refer to strings in the type descriptions, so nothing is
        // copied.
        std::vector<std::string_view> names;
        const auto addName = [&names](std::string_view name) {
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
            }
        };
        const auto addMethod = [&addName](const Platform::MethodInfo& method) {
            addName(method.name);
            for (const std::string& alias : method.aliases) {
                addName(alias);
            }
        };
        for (const TypeInfo* t = &type; t != nullptr; t = t->base) {
            for (const Platform::MethodInfo& method : t->methods) {
                if (!method.isStatic) {
                    addMethod(method);
                }
            }
        }
        for (const TypeInfo* extension : OverloadSet::ExtensionClasses(type, true)) {
            for (const Platform::MethodInfo& method : extension->methods) {
                // An extension method is static and takes the object as its first parameter, so a
                // static method without parameters cannot be called on an instance and is left
                // out.
                if (method.isStatic && !method.params.empty()) {
                    addMethod(method);
                }
            }
        }
        // This list belongs to the domain and is reused, so it holds only the type prepared last.
        // Build must use it up before another type is prepared.
        std::vector<OverloadSet*>& sets = domain.ScratchSets();
        sets.clear();
        for (const std::string_view name : names) {
            if (OverloadSet* set = domain.Overloads(type, name, OverloadKind::Instance)) {
                sets.push_back(set);
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Walks from the type towards its bases and takes a member only if its name is not yet present. If
// a class and its base both declare "size", only the entry of the derived one is made, with that
// class as its declaring type.
bool PrepareMembers(BindingDomain& domain, const TypeInfo& type) noexcept {
    try {
        std::vector<MemberEntry*>& entries = domain.ScratchMembers();
        entries.clear();
        for (const TypeInfo* t = &type; t != nullptr; t = t->base) {
            for (const Platform::MemberInfo& member : t->members) {
                const bool hidden =
                    std::any_of(entries.begin(), entries.end(),
                                [&member](const MemberEntry* e) { return e->member->name == member.name; });
                if (!hidden) {
                    entries.push_back(domain.AddMemberEntry(member, *t));
                }
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Expects the target table on top of the stack and leaves it there. The record becomes upvalue 1,
// the place where functions installed this way look for it.
void SetRecordClosure(lua_State* L, TypeRecord& record, lua_CFunction function, const char* field) {
    lua_pushlightuserdata(L, &record);
    lua_pushcclosure(L, function, 1);
    lua_setfield(L, -2, field);
}

}  // namespace

// Leaves the metatable on top of the stack. Slot 0 means that none has been built yet; otherwise
// the stored table is pushed again, so a type keeps a single table of this kind.
void InstanceMetatables::Push(BindingDomain& domain, lua_State* L, TypeRecord& record) {
    if (record.metatableSlot != 0) {
        domain.PushSlot(L, record.metatableSlot);
        return;
    }
    Build(domain, L, record, true);
    // The copy goes into the slot and the original stays on the stack for the caller.
    lua_pushvalue(L, -1);
    record.metatableSlot = domain.StoreInSlot(L);
}

// A structure with a destroyAt needs its finalizer and shares the full metatable. Any other gets a
// variant without __gc, which spares the collector a finalizer call per value. The two tables
// differ, so each has its own slot.
void InstanceMetatables::PushByVal(BindingDomain& domain, lua_State* L, TypeRecord& record) {
    if (record.type->destroyAt != nullptr) {
        Push(domain, L, record);
        return;
    }
    if (record.byValMetatableSlot != 0) {
        domain.PushSlot(L, record.byValMetatableSlot);
        return;
    }
    Build(domain, L, record, false);
    lua_pushvalue(L, -1);
    record.byValMetatableSlot = domain.StoreInSlot(L);
}

// Relies on PrepareMethods and PrepareMembers having just run for this same type, as it reads
// their scratch lists. Leaves the new table on top of the stack.
void InstanceMetatables::PushMethodsTable(BindingDomain& domain, lua_State* L, TypeRecord& record) {
    const std::vector<OverloadSet*>& sets = domain.ScratchSets();
    // Room for twice what goes in (methods, the indexer's accessors, members' entries): a lookup then
    // rarely walks a collision chain.
    const size_t entries = sets.size() + 2 + domain.ScratchMembers().size();
    // With 5 overload sets and 3 members, entries is 5 + 2 + 3 = 10 and room for 20 keys is
    // requested.
    lua_createtable(L, 0, static_cast<int>(2 * entries));
    for (OverloadSet* set : sets) {
        lua_pushlstring(L, set->Name().data(), set->Name().size());
        set->PushClosure(L);
        lua_rawset(L, -3);
    }
    const TypeInfo* declaring = nullptr;
    if (FindIndexer(*record.type, declaring) == nullptr) {
        return;
    }
    // obj:get(i, ...) and obj:set(i, ..., v), for indexers of several indexes, unless the type has its own.
    const std::pair<const char*, lua_CFunction> accessors[] = {{"get", &BindingEntry::Of<&IndexerGetMethod>},
                                                               {"set", &BindingEntry::Of<&IndexerSetMethod>}};
    for (const auto& [name, function] : accessors) {
        // The looked-up value is popped on both branches, and before SetRecordClosure, which needs
        // the methods table back on top.
        if (lua_getfield(L, -1, name) == LUA_TNIL) {
            lua_pop(L, 1);
            SetRecordClosure(L, record, function, name);
        } else {
            lua_pop(L, 1);
        }
    }
}

// Maps each name to a light pointer to its entry, so the entries must live as long as the table.
// NewIndex looks only here, which keeps method names out of its way.
void InstanceMetatables::PushMembersTable(BindingDomain& domain, lua_State* L, TypeRecord&) {
    const std::vector<MemberEntry*>& entries = domain.ScratchMembers();
    lua_createtable(L, 0, static_cast<int>(entries.size()));
    for (MemberEntry* entry : entries) {
        lua_pushlstring(L, entry->member->name.data(), entry->member->name.size());
        lua_pushlightuserdata(L, entry);
        lua_rawset(L, -3);
    }
}

// Expects the methods table just below the members table. A method keeps its name when a member
// shares it, so reading gives the method, while assigning still reaches the member through the
// members table.
void InstanceMetatables::AddMembersToLookup(BindingDomain& domain, lua_State* L) {
    for (MemberEntry* entry : domain.ScratchMembers()) {
        const std::string& name = entry->member->name;
        lua_pushlstring(L, name.data(), name.size());
        const bool method = lua_rawget(L, -3) != LUA_TNIL;
        lua_pop(L, 1);
        if (!method) {
            lua_pushlstring(L, name.data(), name.size());
            lua_pushlightuserdata(L, entry);
            lua_rawset(L, -4);
        }
    }
}

void InstanceMetatables::Build(BindingDomain& domain, lua_State* L, TypeRecord& record, bool finalized) {
    if (record.isCallable) {
        BuildCallable(L, record);
        return;
    }
    const TypeInfo& type = *record.type;
    // Both lists are gathered before any Lua table is made. The error is raised only after these
    // functions have returned, because a Lua error may jump past C++ destructors and their local
    // vectors would leak.
    if (!PrepareMethods(domain, type) || !PrepareMembers(domain, type)) {
        Refusal::RaiseOutOfMemory(L);
    }
    const TypeInfo* declaring = nullptr;
    // Without members and indexer the only possible hits are methods, so a plain table can serve
    // as __index and a method lookup needs no C call.
    const bool sealed = domain.ScratchMembers().empty() && FindIndexer(type, declaring) == nullptr;
    lua_createtable(L, 0, 10);
    lua_pushlightuserdata(L, &record);
    // The key is the address of a C++ object, so it cannot collide with a string key such as
    // "__name".
    lua_rawsetp(L, -2, &BindingKeys::Record);
    lua_pushlstring(L, type.fullName.data(), type.fullName.size());
    lua_setfield(L, -2, "__name");
    PushMethodsTable(domain, L, record);
    if (sealed) {
        // A miss in the methods table falls through to this second metatable, whose MissingMember
        // raises the refusal. That function then receives the methods table at index 1, not the
        // object.
        lua_createtable(L, 0, 1);
        SetRecordClosure(L, record, &BindingEntry::Of<&MissingMember>, "__index");
        lua_setmetatable(L, -2);
        lua_setfield(L, -2, "__index");
        // This table must stay empty: Lua consults its __newindex only for absent keys, so each
        // write to an object reaches RefuseWrite.
        lua_createtable(L, 0, 0);
        lua_createtable(L, 0, 1);
        SetRecordClosure(L, record, &BindingEntry::Of<&RefuseWrite>, "__newindex");
        lua_setmetatable(L, -2);
        lua_setfield(L, -2, "__newindex");
    } else {
        PushMembersTable(domain, L, record);
        AddMembersToLookup(domain, L);
        // Copies of the methods and members tables become upvalues 1 and 2 of Index, and the
        // record upvalue 3. The originals remain on the stack and are consumed as the same
        // upvalues by NewIndex, which leaves the metatable on top again.
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -2);
        lua_pushlightuserdata(L, &record);
        BindingEntry::Push<&Index>(L, 3);
        lua_setfield(L, -4, "__index");
        lua_pushlightuserdata(L, &record);
        BindingEntry::Push<&NewIndex>(L, 3);
        lua_setfield(L, -2, "__newindex");
    }
    SetRecordClosure(L, record, &BindingEntry::Of<&ToString>, "__tostring");
    BindingEntry::Push<&Equal>(L);
    lua_setfield(L, -2, "__eq");
    // Lua marks an object for finalization only if __gc is already present when the metatable is
    // set on it, so the field has to be in place before the metatable is first used.
    if (finalized) {
        lua_pushcfunction(
            L, type.isStruct ? &BindingEntry::Of<&StructGc> : &BindingEntry::Of<&BindingUserdata::ByObjGc>);
        lua_setfield(L, -2, "__gc");
    }
    // Lets a script release a structure at the end of a scope through a to-be-closed variable. It
    // is set even when the finalizer is left out.
    if (type.isStruct) {
        BindingEntry::Push<&ByValClose>(L);
        lua_setfield(L, -2, "__close");
    }
    // Comes last because it is handed the finished metatable. The call takes a copy and returns
    // nothing, so the metatable is still on top for Push or PushByVal.
    if (sealed) {
        BindingEntry::Push<&MetatableSeal::Seal>(L);
        lua_pushvalue(L, -2);
        lua_call(L, 1, 0);
    }
}

// A callable has no methods or members for scripts: each read or write of a key is refused, and
// only calling, comparing and printing work. The finalizer is set whatever `finalized` was in
// Build.
void InstanceMetatables::BuildCallable(lua_State* L, TypeRecord& record) {
    lua_createtable(L, 0, 8);
    lua_pushlightuserdata(L, &record);
    lua_rawsetp(L, -2, &BindingKeys::Record);
    lua_pushlstring(L, record.type->fullName.data(), record.type->fullName.size());
    lua_setfield(L, -2, "__name");
    SetRecordClosure(L, record, &BindingEntry::Of<&CallableCall>, "__call");
    SetRecordClosure(L, record, &BindingEntry::Of<&ToString>, "__tostring");
    SetRecordClosure(L, record, &BindingEntry::Of<&MissingMember>, "__index");
    SetRecordClosure(L, record, &BindingEntry::Of<&RefuseWrite>, "__newindex");
    BindingEntry::Push<&Equal>(L);
    lua_setfield(L, -2, "__eq");
    BindingEntry::Push<&BindingUserdata::ByObjGc>(L);
    lua_setfield(L, -2, "__gc");
}

int InstanceMetatables::Index(lua_State* L) {
    // One lookup finds a method (returned as it is) or a member's entry.
    lua_pushvalue(L, 2);
    const int found = lua_rawget(L, lua_upvalueindex(1));
    // Anything but nil or a light pointer is a method closure and goes back to the script as it
    // is. For nil, lua_touserdata below gives a null entry, which sends the key to the indexer or
    // the refusal.
    if (found != LUA_TNIL && found != LUA_TLIGHTUSERDATA) {
        return 1;
    }
    const auto* entry = static_cast<const MemberEntry*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    TypeRecord& record = RecordUpvalue(L, 3);
    // Method hits have already returned, so this runs only for members, indexers and misses, and
    // before any pointer to the object is taken.
    record.domain->StepIfDue(L);
    switch (ReadScalar(L, record, entry)) {
        case ScalarAccess::Done:
            return 1;
        case ScalarAccess::Refused:
            return BindingEntry::Refused;
        case ScalarAccess::NotTaken:
            break;
    }
    if (!IndexSlow(L, record, entry)) {
        return BindingEntry::Refused;
    }
    // Reached only when IndexSlow succeeded, since only then does a pending value belong to this
    // read.
    record.domain->PushPending(L);
    return 1;
}

// Looks up the members table alone. A failure after NotTaken is reported by NewIndexSlow, so no
// refusal is raised twice.
int InstanceMetatables::NewIndex(lua_State* L) {
    TypeRecord& record = RecordUpvalue(L, 3);
    const MemberEntry* entry = EntryAt(L);
    switch (WriteScalar(L, record, entry)) {
        case ScalarAccess::Done:
            return 0;
        case ScalarAccess::Refused:
            return BindingEntry::Refused;
        case ScalarAccess::NotTaken:
            break;
    }
    return NewIndexSlow(L, record, entry) ? 0 : BindingEntry::Refused;
}

// Uses only the key at index 2 and the record in upvalue 1. What lies at index 1 varies: the
// object for a callable, the methods table for a sealed type.
int InstanceMetatables::MissingMember(lua_State* L) {
    FailMissing(*RecordUpvalue(L, 1).type, L, 2);
    return BindingEntry::Refused;
}

int InstanceMetatables::RefuseWrite(lua_State* L) {
    FailNotWritable(*RecordUpvalue(L, 1).type, L, 2);
    return BindingEntry::Refused;
}

int InstanceMetatables::IndexerGetMethod(lua_State* L) {
    TypeRecord& record = RecordUpvalue(L, 1);
    BindingDomain& domain = *record.domain;
    const TypeInfo* declaring = nullptr;
    const size_t count = FindIndexer(*record.type, declaring)->indexes.size();
    // The object itself is not counted: obj:get(3, 4) has three stack values and two keys. The
    // clamp to 0 matters for a call without arguments, where -1 would become a huge unsigned
    // number.
    if (static_cast<size_t>(std::max(lua_gettop(L) - 1, 0)) != count) {
        Refusal::Fail(BindingMessages::GetIndexCount, count);
        return BindingEntry::Refused;
    }
    if (!ReadIndexer(domain, L, record, 2, KeyForm::Slots)) {
        return BindingEntry::Refused;
    }
    domain.PushPending(L);
    return 1;
}

int InstanceMetatables::IndexerSetMethod(lua_State* L) {
    TypeRecord& record = RecordUpvalue(L, 1);
    BindingDomain& domain = *record.domain;
    const TypeInfo* declaring = nullptr;
    const size_t count = FindIndexer(*record.type, declaring)->indexes.size();
    // One more than the keys, for the value. In obj:set(3, 4, v) the stack holds four values, the
    // keys are at 2 and 3, and the value is at count + 2 = 4.
    if (static_cast<size_t>(std::max(lua_gettop(L) - 1, 0)) != count + 1) {
        Refusal::Fail(BindingMessages::SetIndexCount, count);
        return BindingEntry::Refused;
    }
    return WriteIndexer(domain, L, record, 2, static_cast<int>(count) + 2, KeyForm::Slots)
               ? 0
               : BindingEntry::Refused;
}

int InstanceMetatables::ToString(lua_State* L) {
    BindingDomain& domain = *RecordUpvalue(L, 1).domain;
    if (!ToStringSlow(L, domain)) {
        return BindingEntry::Refused;
    }
    lua_pushlstring(L, domain.NameBuffer().data(), domain.NameBuffer().size());
    return 1;
}

// Two userdata are equal when they refer to the same host object. A null identity equals nothing,
// so two userdata that have both lost their object do not match each other. Lua calls this only
// for distinct userdata, as one is equal to itself without it.
int InstanceMetatables::Equal(lua_State* L) {
    const ByObjUserdata* a = BindingUserdata::AsByObj(BindingUserdata::From(L, 1));
    const ByObjUserdata* b = BindingUserdata::AsByObj(BindingUserdata::From(L, 2));
    lua_pushboolean(
        L, a != nullptr && b != nullptr && a->Identity() != nullptr && a->Identity() == b->Identity());
    return 1;
}

// Lua passes the closed value at index 1. With a finalized metatable the collector later reaches
// ByValGc for the same userdata through StructGc, so ByValGc has to cope with a second run.
int InstanceMetatables::ByValClose(lua_State* L) {
    return BindingUserdata::ByValGc(L);
}

namespace {

// Returns the number of results but pushes none: 1 means that a value is pending in the domain.
// The argument buffer is thus destroyed before CallableCall pushes, which may raise a Lua error.
int CallableInvoke(lua_State* L, TypeRecord& record) noexcept {
    BindingDomain& domain = *record.domain;
    ByObjUserdata* object = BindingUserdata::AsByObj(BindingUserdata::From(L, 1));
    if (object == nullptr || object->hold != ObjectHold::Callable) {
        Refusal::FailText(BindingMessages::ExpectedDelegate);
        return BindingEntry::Refused;
    }
    const Platform::CallableSignature* signature = record.signature.get();
    // The callable occupies index 1, so for f(10, 20) argc is 2 and the arguments come from slots
    // 2 and 3.
    const auto argc = static_cast<size_t>(std::max(lua_gettop(L) - 1, 0));
    if (signature != nullptr && argc != signature->params.size()) {
        Refusal::Fail(BindingMessages::DelegateArgumentCount, signature->params.size(), argc);
        return BindingEntry::Refused;
    }
    ArgBuffer args;
    if (!args.Reserve(argc)) {
        Refusal::OutOfMemory();
        return BindingEntry::Refused;
    }
    for (size_t i = 0; i < argc; ++i) {
        // Without a signature any number of arguments is accepted and each is converted as the Any
        // type.
        const Platform::FieldType& type = signature != nullptr ? signature->params[i] : AnyType();
        if (!ValueCrossing::Check(domain, L, static_cast<int>(i) + 2, type, static_cast<int>(i) + 1,
                                  args[i])) {
            return BindingEntry::Refused;
        }
    }
    if (!RunHost([&] { domain.PendingResult() = object->callable->Invoke(args.View()); })) {
        return BindingEntry::Refused;
    }
    // A signature without a result returns nothing to the script, whatever Invoke gave back.
    // Without a signature the result is passed on as Any.
    if (signature != nullptr && !signature->result) {
        return 0;
    }
    domain.SetPendingType(signature != nullptr ? signature->result.get() : &AnyType(), nullptr);
    return 1;
}

}  // namespace

int InstanceMetatables::CallableCall(lua_State* L) {
    TypeRecord& record = RecordUpvalue(L, 1);
    const int results = CallableInvoke(L, record);
    // Only a positive count comes with a pending value. BindingEntry::Refused must therefore stay
    // outside the positive range.
    if (results > 0) {
        record.domain->PushPending(L);
    }
    return results;
}

}  // namespace ZLua
