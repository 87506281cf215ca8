/*
 * Moves objects and structures between host and Lua in the form a resolved marshalling binding
 * asks for: a table, unpacked values, a userdata reference, or the plain value rule. Resolve picks
 * the annotation; on the way in, Score rates a Lua value and Check converts it, and on the way out
 * PreparePush decides the form and PushAt finishes it. Members with marshalling of their own come
 * back through CheckAt, ScoreAt or PushAt, so the work is recursive. Conversions record a Refusal
 * and return false; PushAt raises it as a Lua error.
 */
#include "lua_bridge/binding/values/marshal_crossing.h"
#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_messages.h"

#include <exception>
#include <utility>
#include <vector>

#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/values/binding_userdata.h"
#include "lua_bridge/binding/values/value_crossing.h"
#include "lua_bridge/lua_marshal_as_attribute.h"
#include "lua_bridge/zlua_exceptions.h"

namespace ZLua {
namespace {

using Platform::FieldKind;
using Platform::FieldType;
using Platform::TypeInfo;
using Platform::Value;

// Composite values of composite members nest; a host object graph or a script table that refers to
// itself would nest without end.
constexpr int MaxNesting = 32;
// Counts the table checks and composite pushes under way on this thread; both directions share the
// one limit.
thread_local int nesting = 0;

struct NestingGuard {
    NestingGuard() { ++nesting; }
    ~NestingGuard() { --nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    // The guard's own level is counted, so 32 nested composites pass and the 33rd is refused.
    bool TooDeep() const { return nesting > MaxNesting; }
};

bool FailTooDeep(const MarshalPlace& place) {
    return Refusal::Fail(BindingMessages::TableNestsTooDeeply, place.owner, place.member);
}

bool IsObjectLike(const FieldType& type) {
    return type.kind == FieldKind::Object || type.kind == FieldKind::Struct;
}

// The place of a composite's member, for the messages of its own annotation and conversions.
MarshalPlace MemberPlace(const TypeInfo& owner, const LuaMarshalMemberBinding& member) {
    const bool field = member.Member->isField || member.Member->serialized;
    return {field ? LuaMarshalTarget::Field : LuaMarshalTarget::Property, owner.fullName, member.ClrName};
}

// The object a host value holds, as a pointer to `target` (its declared type); null when there is none.
void* SelfOf(const Value& value, const TypeInfo& target) noexcept {
    // A HostRef names its own type, which may derive from `target`; CastTo gives the address of
    // the `target` part.
    if (const auto* ref = std::get_if<Platform::HostRef>(&value)) {
        if (!ref->object || ref->type == nullptr || !ref->type->IsSameOrSubclassOf(target)) {
            return nullptr;
        }
        return ref->type->CastTo(ref->object.get(), target);
    }
    if (const auto* weak = std::get_if<std::weak_ptr<Platform::Object>>(&value)) {
        const std::shared_ptr<Platform::Object> object = weak->lock();
        if (!object || object->IsDestroyed() || target.fromObject == nullptr) {
            return nullptr;
        }
        return target.fromObject(object.get());
    }
    return nullptr;
}

// A member inherited from a base is accessed through a pointer to that base, which may lie at
// another address than the derived object.
void* MemberSelf(void* self, const TypeInfo& target, const LuaMarshalMemberBinding& member) {
    return member.Declaring != nullptr ? target.CastTo(self, *member.Declaring) : self;
}

// A new value of `target` for a script's values to be stored into: the structure's default, else a
// constructor that takes no arguments.
bool MakeDefault(const TypeInfo& target, Value& made) noexcept {
    try {
        if (target.makeDefault != nullptr) {
            made = target.makeDefault();
            return true;
        }
        for (const Platform::ConstructorInfo& constructor : target.constructors) {
            // Constructors whose parameters all have defaults qualify too; the first one found is
            // called with those defaults.
            if (constructor.MinArgs() != 0) {
                continue;
            }
            std::vector<Value> args;
            args.reserve(constructor.params.size());
            for (const Platform::ParamInfo& param : constructor.params) {
                args.push_back(*param.defaultValue);
            }
            made = constructor.create(args);
            return true;
        }
    } catch (const std::exception& e) {
        return Refusal::FailText(e.what());
    } catch (...) {
        return Refusal::Fail(BindingMessages::NoConstructor, target.fullName);
    }
    return Refusal::Fail(BindingMessages::NoConstructor, target.fullName);
}

// Members with marshalling of their own recurse through CheckAt, which resolves their binding; the
// rest follow the plain rule.
bool CheckMember(BindingDomain& domain, lua_State* L, int index, const TypeInfo& owner,
                 const LuaMarshalMemberBinding& member, int position, Value& out) noexcept {
    const FieldType& type = member.Member->type;
    if (MarshalCrossing::Applies(type)) {
        return MarshalCrossing::CheckAt(domain, L, index, type, MemberPlace(owner, member), position, out);
    }
    return ValueCrossing::CheckByRule(L, index, type, position, out);
}

// Stores the script's values into a new value of `target`; members without a value keep their default.
bool Assemble(const TypeInfo& target, const LuaMarshalBinding& binding, std::vector<Value>& values,
              const std::vector<char>& present, Value& out) noexcept {
    // Built in a local and moved to `out` only at the end, so a setter that throws halfway leaves
    // `out` as it was. `self` points into what `made` holds and is not used after the move.
    Value made;
    if (!MakeDefault(target, made)) {
        return false;
    }
    void* self = SelfOf(made, target);
    if (self == nullptr) {
        return Refusal::Fail(BindingMessages::NoConstructor, target.fullName);
    }
    const std::vector<LuaMarshalMemberBinding>& members = binding.Members();
    try {
        for (size_t i = 0; i < members.size(); ++i) {
            if (present[i] != 0) {
                members[i].Member->set(MemberSelf(self, target, members[i]), values[i]);
            }
        }
    } catch (const std::exception& e) {
        return Refusal::FailText(e.what());
    } catch (...) {
        return Refusal::FailText(BindingMessages::HostMemberFailed);
    }
    out = std::move(made);
    return true;
}

bool CheckTable(BindingDomain& domain, lua_State* L, int index, const FieldType& type,
                const LuaMarshalBinding& binding, const MarshalPlace& place, int position,
                Value& out) noexcept {
    // The traversal pushes keys and values, which would shift what a negative index means; nested
    // members arrive here with index -1.
    index = lua_absindex(L, index);
    const int luaType = lua_type(L, index);
    // Nil becomes an empty value for any Object and for nullable structures; a structure that is
    // not nullable needs a table.
    if ((luaType == LUA_TNIL || luaType == LUA_TNONE) && (type.nullable || type.kind == FieldKind::Object)) {
        out = std::monostate{};
        return true;
    }
    if (luaType != LUA_TTABLE) {
        return Refusal::Fail(BindingMessages::ExpectedTableFor, place.owner, place.member,
                             luaL_typename(L, index));
    }
    const TypeInfo* target = type.Type();
    if (target == nullptr) {
        return Refusal::Fail(BindingMessages::UnsupportedKind, static_cast<int>(type.kind));
    }
    const NestingGuard guard;
    if (guard.TooDeep()) {
        return FailTooDeep(place);
    }
    if (lua_checkstack(L, 4) == 0) {
        return Refusal::FailText(BindingMessages::StackOverflow);
    }
    const std::vector<LuaMarshalMemberBinding>& members = binding.Members();
    try {
        std::vector<Value> values(members.size());
        std::vector<char> present(members.size(), 0);
        // One raw pass over the table: no metamethod runs and nothing is allocated in the VM.
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            // Tested before lua_tolstring, which would turn a number key into a string in place
            // and confuse the next lua_next. Keys of other types are passed over.
            if (lua_type(L, -2) == LUA_TSTRING) {
                size_t length = 0;
                const char* key = lua_tolstring(L, -2, &length);
                const std::string_view name(key, length);
                // Keys that match no member are ignored, not refused.
                for (size_t i = 0; i < members.size(); ++i) {
                    if (members[i].ClrName != name) {
                        continue;
                    }
                    if (!CheckMember(domain, L, -1, *target, members[i], position, values[i])) {
                        // Key and value both go, so the stack is as it was on entry.
                        lua_pop(L, 2);
                        return false;
                    }
                    present[i] = 1;
                    break;
                }
            }
            // Drops the value but keeps the key, from which lua_next continues.
            lua_pop(L, 1);
        }
        // A key set to nil does not appear in the traversal, so it counts as missing. With a
        // required X and an optional Y, the table {X = 1} passes and Y keeps its default, while {Y
        // = 1} is refused for X.
        for (size_t i = 0; i < members.size(); ++i) {
            if (present[i] == 0 && !members[i].IsOptional) {
                return Refusal::Fail(BindingMessages::MissingTableKey, members[i].ClrName, target->fullName);
            }
        }
        return Assemble(*target, binding, values, present, out);
    } catch (...) {
        return Refusal::OutOfMemory();
    }
}

// Members lie in consecutive stack slots from `index`: three members at index 2 are read from 2, 3
// and 4. `position` advances with them, so each member is checked under its own argument position.
bool CheckUnpacked(BindingDomain& domain, lua_State* L, int index, const FieldType& type,
                   const LuaMarshalBinding& binding, int position, Value& out) noexcept {
    const TypeInfo* target = type.Type();
    if (target == nullptr) {
        return Refusal::Fail(BindingMessages::UnsupportedKind, static_cast<int>(type.kind));
    }
    // Made absolute because adding offsets to a negative index would soon reach 0, which is no
    // stack slot.
    index = lua_absindex(L, index);
    const std::vector<LuaMarshalMemberBinding>& members = binding.Members();
    try {
        std::vector<Value> values(members.size());
        // Every member counts as present: a value the script left out goes to the member's own
        // check instead of keeping the default as in a table.
        const std::vector<char> present(members.size(), 1);
        for (size_t i = 0; i < members.size(); ++i) {
            const int at = static_cast<int>(i);
            if (!CheckMember(domain, L, index + at, *target, members[i], position + at, values[i])) {
                return false;
            }
        }
        return Assemble(*target, binding, values, present, out);
    } catch (...) {
        return Refusal::OutOfMemory();
    }
}

// A structure handed back as the byobj userdata that refers to it (UserData), as well as a byval copy.
bool CheckReference(lua_State* L, int index, const FieldType& type, int position, Value& out) noexcept {
    if (type.kind == FieldKind::Struct && lua_type(L, index) == LUA_TUSERDATA) {
        UserdataHeader* header = BindingUserdata::From(L, index);
        ByObjUserdata* object = BindingUserdata::AsByObj(header);
        // Only a shared hold of exactly the declared type is taken here; a derived type or another
        // hold is left to the plain rule.
        if (object != nullptr && object->hold == ObjectHold::Shared && object->actual == type.Type()) {
            return BindingUserdata::ToValue(header, out) || Refusal::OutOfMemory();
        }
    }
    return ValueCrossing::CheckByRule(L, index, type, position, out);
}

// Chooses between the same two paths as CheckMember, so that the score rates the conversion that
// would follow.
int ScoreMember(lua_State* L, int index, const FieldType& type) noexcept {
    return MarshalCrossing::Applies(type) ? MarshalCrossing::ScoreAt(L, index, type)
                                          : ValueCrossing::ScoreByRule(L, index, type);
}

// What the pushes below hand to their protected part: the values were read from the host beforehand, in
// a frame that a Lua error cannot skip.
struct PushJob {
    BindingDomain* domain = nullptr;
    const TypeInfo* owner = nullptr;
    const LuaMarshalBinding* binding = nullptr;
    std::vector<Value>* values = nullptr;
};

// Runs inside the protected call of PushComposite. A nested composite that fails raises from
// PushAt, is caught by that call, and is recorded as the refusal of the outer composite.
void PushMember(BindingDomain& domain, lua_State* L, const TypeInfo& owner,
                const LuaMarshalMemberBinding& member, const Value& value) {
    const FieldType& type = member.Member->type;
    if (!MarshalCrossing::Applies(type)) {
        ValueCrossing::Push(domain, L, value, type);
        return;
    }
    MarshalCrossing::PushAt(domain, L, value, type, MemberPlace(owner, member));
}

int PushTableJob(lua_State* L) {
    const auto& job = *static_cast<const PushJob*>(lua_touserdata(L, 1));
    const std::vector<LuaMarshalMemberBinding>& members = job.binding->Members();
    lua_createtable(L, 0, static_cast<int>(members.size()));
    for (size_t i = 0; i < members.size(); ++i) {
        const Value& value = (*job.values)[i];
        if (std::holds_alternative<std::monostate>(value)) {
            continue;  // an empty member is no key (optional members are left out)
        }
        lua_pushlstring(L, members[i].ClrName.data(), members[i].ClrName.size());
        PushMember(*job.domain, L, *job.owner, members[i], value);
        // Pops the key and the value, leaving the table on top for the next member; this relies on
        // PushMember having pushed exactly one value.
        lua_rawset(L, -3);
    }
    return 1;
}

int PushUnpackedJob(lua_State* L) {
    const auto& job = *static_cast<const PushJob*>(lua_touserdata(L, 1));
    const std::vector<LuaMarshalMemberBinding>& members = job.binding->Members();
    if (lua_checkstack(L, static_cast<int>(members.size()) + 2) == 0) {
        Refusal::RaiseText(L, BindingMessages::TooManyToUnpack);
    }
    for (size_t i = 0; i < members.size(); ++i) {
        // Empty members are pushed too, unlike in the table form: leaving one out would move the
        // later results to the wrong position.
        PushMember(*job.domain, L, *job.owner, members[i], (*job.values)[i]);
    }
    return static_cast<int>(members.size());
}

// Reads the members from the host, then pushes them in a protected call. False with the refusal recorded
// (host failure or a Lua error of the pushes); nothing is left on the stack then.
bool PushComposite(BindingDomain& domain, lua_State* L, const Value& value, const FieldType& type,
                   const LuaMarshalBinding& binding, const MarshalPlace& place) noexcept {
    const TypeInfo* target = type.Type();
    if (target == nullptr) {
        return Refusal::Fail(BindingMessages::UnsupportedKind, static_cast<int>(type.kind));
    }
    const NestingGuard guard;
    if (guard.TooDeep()) {
        return FailTooDeep(place);
    }
    const bool unpacked = binding.MarshalType() == LuaMarshalType::UnpackedValues;
    const std::vector<LuaMarshalMemberBinding>& members = binding.Members();
    try {
        // Lives in this frame, outside the protected call: a Lua error in a push may unwind by
        // longjmp without running destructors, but it stops at lua_pcall and the vector is still
        // freed.
        std::vector<Value> values(members.size());
        // The host's getters run before anything is pushed, so an exception they throw leaves the
        // Lua stack untouched.
        if (void* self = SelfOf(value, *target)) {
            for (size_t i = 0; i < members.size(); ++i) {
                values[i] = members[i].Member->get(MemberSelf(self, *target, members[i]));
            }
        } else if (!std::holds_alternative<std::monostate>(value)) {
            // A value that is not empty yet gives no object, such as a weak reference to a
            // destroyed one, is refused rather than shown as nil.
            return Refusal::Fail(BindingMessages::ObjectNotOfType, target->fullName);
        } else if (!unpacked) {
            // An empty value in table form is a single nil. When unpacked, it goes on with
            // `values` as constructed, so the caller still receives one result for each member.
            if (lua_checkstack(L, 1) == 0) {
                return Refusal::FailText(BindingMessages::StackOverflow);
            }
            lua_pushnil(L);
            return true;
        }
        const int results = unpacked ? static_cast<int>(members.size()) : 1;
        // Room for the function, its argument and the results; lua_checkstack reports a lack of
        // space by its return value instead of raising an error through this frame.
        if (lua_checkstack(L, results + 3) == 0) {
            return Refusal::FailText(BindingMessages::StackOverflow);
        }
        PushJob job{&domain, target, &binding, &values};
        lua_pushcfunction(L,
                          unpacked ? &BindingEntry::Of<&PushUnpackedJob> : &BindingEntry::Of<&PushTableJob>);
        lua_pushlightuserdata(L, &job);
        if (lua_pcall(L, 1, results, 0) == LUA_OK) {
            return true;
        }
        Refusal::FailWithError(L, -1);
        lua_pop(L, 1);
        return false;
    } catch (const std::exception& e) {
        return Refusal::FailText(e.what());
    } catch (...) {
        return Refusal::FailText(BindingMessages::HostMemberFailed);
    }
}

// The host object as its run-time type, when its class reports one that derives from the declared type.
Platform::HostRef ActualRef(const Platform::HostRef& ref) noexcept {
    if (ref.type == nullptr || ref.type->actualTypeOf == nullptr || !ref.object) {
        return ref;
    }
    try {
        const auto [actual, self] = ref.type->actualTypeOf(ref.object.get());
        // The reported type is used only if it differs from the declared one, derives from it and
        // casts back to the very same address; a pointer that does not belong to this object is
        // thereby turned down.
        if (actual == nullptr || self == nullptr || actual == ref.type ||
            !actual->IsSameOrSubclassOf(*ref.type) || actual->CastTo(self, *ref.type) != ref.object.get()) {
            return ref;
        }
        // The aliasing constructor shares ownership with the original reference while pointing at
        // the derived object, so the new reference keeps the same object alive.
        return Platform::HostRef{actual, std::shared_ptr<void>(ref.object, self)};
    } catch (...) {
        return ref;
    }
}

void PushReference(BindingDomain& domain, lua_State* L, const Value& value, const FieldType& type,
                   bool actual) {
    const auto* ref = std::get_if<Platform::HostRef>(&value);
    if (ref == nullptr || !ref->object || ref->type == nullptr) {
        ValueCrossing::PushByRule(domain, L, value, type);
        return;
    }
    // Structures are handed over as shared objects in both reference forms, so `actual` changes
    // nothing for them.
    if (ref->type->isStruct) {
        ValueCrossing::PushSharedObject(domain, L, *ref);
        return;
    }
    if (actual) {
        const Platform::HostRef shown = ActualRef(*ref);
        ValueCrossing::PushSharedObject(domain, L, shown);
        return;
    }
    ValueCrossing::PushByRule(domain, L, value, type);
}

}  // namespace

// 0 stands for no annotation, as it does in the field type's own marshalAs; kinds other than
// objects and structures have none.
int MarshalCrossing::TypeLevelKind(const FieldType& type) noexcept {
    if (!IsObjectLike(type)) {
        return 0;
    }
    const TypeInfo* info = type.Type();
    return info != nullptr ? info->marshalAs : 0;
}

// Names the type itself for callers that have no member at hand: namespace as owner, type name as
// member, and System.Object when the type is unknown.
MarshalPlace MarshalCrossing::PlaceOf(const FieldType& type, LuaMarshalTarget target) noexcept {
    const TypeInfo* info = type.Type();
    if (info == nullptr) {
        return {target, "System", "Object"};
    }
    return {target, info->Namespace(), info->Name()};
}

// An annotation on the use of a type wins over the one on the type itself; without either, a null
// attribute leaves the choice to LuaMarshalBinding::Resolve. For example, a parameter marked
// UserData whose structure is marked Table is resolved with UserData. `out` is assigned only on
// success.
bool MarshalCrossing::Resolve(const FieldType& type, const MarshalPlace& place, LuaMarshalDirection direction,
                              LuaMarshalBinding& out) noexcept {
    try {
        LuaMarshalSite site;
        site.target = place.target;
        site.ownerName = std::string(place.owner);
        site.memberName = std::string(place.member);
        site.valueType = type.Type();
        site.valueIsNullable = type.nullable;
        site.valueTypeName = type.FullName();
        site.direction = direction;
        const std::vector<std::string> none;
        if (type.marshalAs != 0) {
            const LuaMarshalAsAttribute own(static_cast<LuaMarshalType>(type.marshalAs),
                                            type.marshalMembers ? *type.marshalMembers : none);
            out = LuaMarshalBinding::Resolve(&own, site);
        } else if (const int kind = TypeLevelKind(type); kind != 0) {
            const auto& members = type.Type()->marshalMembers;
            const LuaMarshalAsAttribute inherited(static_cast<LuaMarshalType>(kind),
                                                  members ? *members : none);
            out = LuaMarshalBinding::Resolve(&inherited, site);
        } else {
            out = LuaMarshalBinding::Resolve(nullptr, site);
        }
        return true;
    } catch (const LuaMarshalAsConfigurationException& e) {
        // A configuration mistake keeps its own text; any other exception is reported as out of
        // memory.
        return Refusal::FailText(e.what());
    } catch (...) {
        return Refusal::OutOfMemory();
    }
}

bool MarshalCrossing::Check(BindingDomain& domain, lua_State* L, int index, const FieldType& type,
                            const LuaMarshalBinding& binding, const MarshalPlace& place, int position,
                            Value& out) noexcept {
    if (!IsObjectLike(type)) {
        return ValueCrossing::CheckByRule(L, index, type, position, out);
    }
    switch (binding.MarshalType()) {
        case LuaMarshalType::Table:
            return CheckTable(domain, L, index, type, binding, place, position, out);
        case LuaMarshalType::UnpackedValues:
            return CheckUnpacked(domain, L, index, type, binding, position, out);
        case LuaMarshalType::UserData:
        case LuaMarshalType::ActualTypeUserData:
            return CheckReference(L, index, type, position, out);
        default:
            return ValueCrossing::CheckByRule(L, index, type, position, out);
    }
}

bool MarshalCrossing::CheckAt(BindingDomain& domain, lua_State* L, int index, const FieldType& type,
                              const MarshalPlace& place, int position, Value& out) noexcept {
    LuaMarshalBinding binding = LuaMarshalBinding::Default();
    if (!Resolve(type, place, LuaMarshalDirection::ScriptToHost, binding)) {
        return false;
    }
    return Check(domain, L, index, type, binding, place, position, out);
}

int MarshalCrossing::Score(lua_State* L, int index, const FieldType& type,
                           const LuaMarshalBinding& binding) noexcept {
    if (!IsObjectLike(type)) {
        return ValueCrossing::ScoreByRule(L, index, type);
    }
    switch (binding.MarshalType()) {
        case LuaMarshalType::Table: {
            const int luaType = lua_type(L, index);
            if (luaType == LUA_TTABLE) {
                // The keys are not looked at: a table that lacks a required member still scores 60
                // and fails later in CheckTable.
                return 60;
            }
            const bool empty = luaType == LUA_TNIL || luaType == LUA_TNONE;
            // Nil is accepted under the same condition as in CheckTable, so a nil that scores here
            // also converts.
            return empty && (type.nullable || type.kind == FieldKind::Object) ? 50 : ValueCrossing::NoFit;
        }
        case LuaMarshalType::UnpackedValues: {
            // Member scores are summed, so two members that score 60 and 90 give 150; one member
            // without a fit rules out the whole row.
            int total = 0;
            const std::vector<LuaMarshalMemberBinding>& members = binding.Members();
            for (size_t i = 0; i < members.size(); ++i) {
                const int score = ScoreMember(L, index + static_cast<int>(i), members[i].Member->type);
                if (score < 0) {
                    return ValueCrossing::NoFit;
                }
                total += score;
            }
            return total;
        }
        case LuaMarshalType::UserData:
        case LuaMarshalType::ActualTypeUserData:
            if (type.kind == FieldKind::Struct) {
                const ByObjUserdata* object = BindingUserdata::AsByObj(BindingUserdata::From(L, index));
                // The same test as in CheckReference, so 90 goes only to a userdata that
                // conversion takes as a direct reference.
                if (object != nullptr && object->hold == ObjectHold::Shared &&
                    object->actual == type.Type()) {
                    return 90;
                }
            }
            return ValueCrossing::ScoreByRule(L, index, type);
        default:
            return ValueCrossing::ScoreByRule(L, index, type);
    }
}

int MarshalCrossing::ScoreAt(lua_State* L, int index, const FieldType& type) noexcept {
    BindingDomain* domain = BindingDomain::Find(L);
    if (domain == nullptr) {
        return ValueCrossing::NoFit;
    }
    LuaMarshalBinding binding = LuaMarshalBinding::Default();
    if (!Resolve(type, PlaceOf(type, LuaMarshalTarget::Parameter), LuaMarshalDirection::ScriptToHost,
                 binding)) {
        return ValueCrossing::NoFit;
    }
    return Score(L, index, type, binding);
}

// Holds the C++ objects that need destructors and reports failure by value, so `binding` is gone
// by the time PushAt raises an error. Composites are already on the stack when this returns
// Pushed; the reference and rule forms have pushed nothing yet.
MarshalCrossing::PushForm MarshalCrossing::PreparePush(BindingDomain& domain, lua_State* L,
                                                       const Value& value, const FieldType& type,
                                                       const MarshalPlace& place) noexcept {
    LuaMarshalBinding binding = LuaMarshalBinding::Default();
    // Resolved before the kind is tested, so a refused annotation fails the push even for a number
    // or a text.
    if (!Resolve(type, place, LuaMarshalDirection::HostToScript, binding)) {
        return PushForm::Failed;
    }
    if (!IsObjectLike(type)) {
        return PushForm::ByRule;
    }
    switch (binding.MarshalType()) {
        case LuaMarshalType::Table:
        case LuaMarshalType::UnpackedValues:
            return PushComposite(domain, L, value, type, binding, place) ? PushForm::Pushed
                                                                         : PushForm::Failed;
        case LuaMarshalType::UserData:
            return PushForm::Reference;
        case LuaMarshalType::ActualTypeUserData:
            return PushForm::ActualReference;
        default:
            return PushForm::ByRule;
    }
}

// May raise a Lua error, so it must run where one can be caught, as PushMember does under the call
// in PushComposite. Unpacked values leave one result for each member on the stack, not a single
// one.
void MarshalCrossing::PushAt(BindingDomain& domain, lua_State* L, const Value& value, const FieldType& type,
                             const MarshalPlace& place) {
    switch (PreparePush(domain, L, value, type, place)) {
        case PushForm::Pushed:
            return;
        case PushForm::Failed:
            // By now the failed attempt's binding and values have been destroyed, so the error
            // skips none of their destructors.
            Refusal::Raise(L);
        case PushForm::Reference:
            PushReference(domain, L, value, type, false);
            return;
        case PushForm::ActualReference:
            PushReference(domain, L, value, type, true);
            return;
        case PushForm::ByRule:
            ValueCrossing::PushByRule(domain, L, value, type);
            return;
    }
}

}  // namespace ZLua
