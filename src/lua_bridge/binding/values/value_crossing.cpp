/*
 * Carries values between the Lua stack and host Values by a declared FieldType: Check reads a Lua
 * value, Score rates how well it fits, and Push puts a host value on the stack. These three hand
 * annotated and nullable types to MarshalCrossing and leave the rest to their ByRule forms, which
 * switch on the kind. The Check side returns false with a refusal recorded and runs conversions
 * that may raise under lua_pcall, while the Push side raises Lua errors directly. Objects and
 * callables are pushed through a domain cache keyed by host address, so a repeated push can give
 * back the same userdata. Structures are instead copied into a new userdata on each push.
 */
#include "lua_bridge/binding/values/value_crossing.h"
#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_messages.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "lua_bridge/binding/calls/script_callable.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/types/instance_metatables.h"
#include "lua_bridge/binding/values/binding_userdata.h"
#include "lua_bridge/binding/values/marshal_crossing.h"
#include "lua_bridge/binding/values/scalar_conversion.h"
#include "lua_bridge/binding/zlua_binding.h"

namespace ZLua {
namespace {

using Platform::FieldKind;
using Platform::FieldType;
using Platform::IntType;
using Platform::TypeInfo;
using Platform::Value;

// The marshal kinds with a crossing of their own: byte lists as Lua strings, opaque value handles.
constexpr int MarshalBytes = 2;
constexpr int MarshalOpaque = 3;
// The limit is 2147483647 bytes and holds in both directions: CopyString refuses a longer Lua
// string and PushString a longer host one.
constexpr size_t MaxStringBytes = static_cast<size_t>(std::numeric_limits<int32_t>::max());

// The list type for tables and lists that come without a declared element type, as in CheckAny and
// PushHostValue. It is built once and stays in place, because a ProtectedJob keeps only a pointer
// to the type it is given.
const FieldType& AnyListType() {
    static const FieldType type = [] {
        FieldType list{FieldKind::List};
        list.element = std::make_shared<const FieldType>(FieldType{FieldKind::Any});
        return list;
    }();
    return type;
}

// A list counts only with the bytes annotation; a plain list of integers still crosses as a Lua
// table. Check, Score and Push all ask this one question, so the three agree on which lists are
// strings.
bool IsByteList(const FieldType& type) {
    return type.kind == FieldKind::Bytes || (type.kind == FieldKind::List && type.marshalAs == MarshalBytes);
}

// Enumerations whose entries all fit 32 bits take only 32-bit values, as their host type does.
bool IsWideEnum(const TypeInfo& type) {
    // One entry outside the 32-bit range makes the whole enumeration wide: an entry of 2147483648
    // does, one of 2147483647 does not. An enumeration without entries counts as narrow.
    for (const Platform::EnumEntry& entry : type.enumEntries) {
        if (entry.value < std::numeric_limits<int32_t>::min() ||
            entry.value > std::numeric_limits<int32_t>::max()) {
            return true;
        }
    }
    return false;
}

// Building the type's name or the message can throw. The exception must stop here, since the
// public checks are noexcept and one that got through would end the process; it becomes the
// out-of-memory refusal instead.
bool FailExpected(const FieldType& type, int position) {
    try {
        return Refusal::Fail(BindingMessages::ExpectedAtIndex, type.FullName(), position);
    } catch (...) {
        return Refusal::OutOfMemory();
    }
}

// The refusal for a Lua value whose kind can never become `type`.
bool FailKind(lua_State* L, int index, const FieldType& type, int position) {
    // Boolean, string and table have texts of their own that ignore `type`. What falls to the
    // default, such as nil, a number or a function, is told which type was expected and at which
    // position.
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN:
            return Refusal::FailText(BindingMessages::BooleanOnlyBoolean);
        case LUA_TSTRING:
            return Refusal::FailText(BindingMessages::StringOnlyString);
        case LUA_TTABLE:
            return Refusal::FailText(BindingMessages::TableOnlyArray);
        default:
            return FailExpected(type, position);
    }
}

// The value at `index` must already be a string: on a number lua_tolstring would convert the stack
// slot itself and could raise. The copy goes by length, so zero bytes inside the text are kept.
bool CopyString(lua_State* L, int index, Value& out) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    if (length > MaxStringBytes) {
        return Refusal::FailText(BindingMessages::StringTooLongForString);
    }
    try {
        out = std::string(text, length);
    } catch (...) {
        return Refusal::OutOfMemory();
    }
    return true;
}

// Conversions that may raise (arrays, making a callable) run in a protected call of their own, so that no
// host value of the calling frame is skipped by a Lua error.
struct ProtectedJob {
    // Null when a function crosses without a declared type, which only the callable job allows;
    // the list and opaque jobs dereference it.
    const FieldType* type = nullptr;
    int position = 0;
    // Belongs to the frame that called RunProtected. A job assigns it only after its conversion
    // has returned, so a Lua error during the conversion leaves it as it was.
    Value* out = nullptr;
};

// The jobs share the stack layout that RunProtected sets up: the ProtectedJob pointer at 1 and the
// value to convert at 2.
int ListJob(lua_State* L) {
    auto* job = static_cast<ProtectedJob*>(lua_touserdata(L, 1));
    *job->out = ZLuaArrays::Check(L, 2, *job->type, job->position);
    return 0;
}

int CallableJob(lua_State* L) {
    auto* job = static_cast<ProtectedJob*>(lua_touserdata(L, 1));
    // Points at the signature inside the declared type, so the type must outlive the call. A null
    // type, as CheckAny passes through CheckFunction, gives no signature at all.
    const std::shared_ptr<const Platform::CallableSignature>* signature =
        job->type != nullptr ? &job->type->signature : nullptr;
    *job->out = ScriptCallable::Make(L, 2, signature, nullptr);
    return 0;
}

int OpaqueJob(lua_State* L) {
    auto* job = static_cast<ProtectedJob*>(lua_touserdata(L, 1));
    *job->out = ZLuaFunctions::CheckOpaque(L, 2, *job->type, job->position);
    return 0;
}

// Runs `job` on the value at `index` and turns a Lua error into a recorded refusal. The stack is
// left at its old height on success and on failure alike.
bool RunProtected(lua_State* L, int index, lua_CFunction job, ProtectedJob& data) {
    // The index is made absolute before anything is pushed. With five values on the stack, -1
    // becomes 5; left relative, it would name the job pointer by the time lua_pushvalue uses it.
    const int at = lua_absindex(L, index);
    // lua_checkstack reports a lack of room instead of raising, and the three pushes below
    // allocate nothing, so no Lua error can start outside the protected call.
    if (lua_checkstack(L, 4) == 0) {
        return Refusal::FailText(BindingMessages::StackOverflow);
    }
    lua_pushcfunction(L, job);
    lua_pushlightuserdata(L, &data);
    lua_pushvalue(L, at);
    if (lua_pcall(L, 2, 0, 0) == LUA_OK) {
        return true;
    }
    // The error value is still on top here and has to be read before the pop removes it.
    Refusal::FailWithError(L, -1);
    lua_pop(L, 1);
    return false;
}

bool CheckList(lua_State* L, int index, const FieldType& type, int position, Value& out) {
    ProtectedJob job{&type, position, &out};
    return RunProtected(L, index, &BindingEntry::Of<&ListJob>, job);
}

bool CheckOpaque(lua_State* L, int index, const FieldType& type, int position, Value& out) {
    ProtectedJob job{&type, position, &out};
    return RunProtected(L, index, &BindingEntry::Of<&OpaqueJob>, job);
}

// The position is given as 0 because CallableJob does not read it. A null `type` means that the
// function has no declared signature.
bool CheckFunction(lua_State* L, int index, const FieldType* type, Value& out) {
    ProtectedJob job{type, 0, &out};
    return RunProtected(L, index, &BindingEntry::Of<&CallableJob>, job);
}

// Only a real Lua boolean passes. Nil and 0 are refused rather than read by truthiness, so a
// forgotten argument does not become false.
bool CheckBool(lua_State* L, int index, int position, Value& out) {
    bool value = false;
    if (ScalarConversion::ReadBool(L, index, value)) {
        out = value;
        return true;
    }
    return Refusal::Fail(BindingMessages::ExpectedBoolean, position);
}

bool CheckInt(lua_State* L, int index, const FieldType& type, int position, Value& out) {
    int64_t n = 0;
    if (ScalarConversion::ReadInteger(L, index, type.intType, n)) {
        out = n;
        return true;
    }
    // The reading has failed, and the tests now find out why, in an order that matters: first not
    // a number, then a number of the float subtype, and what is left is an integer out of range.
    // The string "5" stops at the first test and 3.0 at the second, even though its value is
    // whole.
    if (lua_type(L, index) != LUA_TNUMBER) {
        return FailKind(L, index, type, position);
    }
    if (lua_isinteger(L, index) == 0) {
        return Refusal::FailText(BindingMessages::NumberOnlyDouble);
    }
    // For a Byte given 300, the refusal names 300 with the limits 0 and 255. The bounds come from
    // the same table that ReadInteger tested against, so message and test agree.
    const ScalarConversion::IntRange range = ScalarConversion::RangeOf(type.intType);
    try {
        return Refusal::Fail(BindingMessages::IntegerOutOfRange,
                             static_cast<int64_t>(lua_tointeger(L, index)), type.FullName(), range.min,
                             range.max, position);
    } catch (...) {
        return Refusal::OutOfMemory();
    }
}

// Serves Float and Double alike: the value is kept as a double and is not narrowed for Float here.
// Lua integers are taken too, and those beyond 2^53 may be rounded on the way.
bool CheckNumber(lua_State* L, int index, const FieldType& type, int position, Value& out) {
    double value = 0;
    if (ScalarConversion::ReadNumber(L, index, value)) {
        out = value;
        return true;
    }
    return FailKind(L, index, type, position);
}

// Nil and a missing argument become the empty Value, which stays distinct from an empty string.
// Numbers are refused, although Lua itself would turn them into text.
bool CheckString(lua_State* L, int index, Value& out) {
    switch (lua_type(L, index)) {
        case LUA_TSTRING:
            return CopyString(L, index, out);
        case LUA_TNIL:
        case LUA_TNONE:
            out = std::monostate{};
            return true;
        case LUA_TUSERDATA:
            // A bound object gets a refusal that names its type. Other userdata leave the switch
            // and get the general message with the Lua type name.
            if (UserdataHeader* header = BindingUserdata::From(L, index)) {
                return Refusal::Fail(BindingMessages::ObjectNotString, header->record->type->fullName);
            }
            break;
        default:
            break;
    }
    return Refusal::Fail(BindingMessages::ExpectedStringOrNil, luaL_typename(L, index));
}

// A Lua string has two host forms here: for the Bytes kind it stays a string, and for an annotated
// list it becomes one integer item per byte. Nil and a missing argument give the empty Value in
// both.
bool CheckBytes(lua_State* L, int index, const FieldType& type, Value& out) {
    const int luaType = lua_type(L, index);
    if (luaType == LUA_TNIL || luaType == LUA_TNONE) {
        out = std::monostate{};
        return true;
    }
    if (luaType != LUA_TSTRING) {
        return Refusal::Fail(BindingMessages::ExpectedString, luaL_typename(L, index));
    }
    if (type.kind == FieldKind::Bytes) {
        return CopyString(L, index, out);
    }
    size_t length = 0;
    // Read as unsigned so that items run from 0 to 255: the byte 0xFF becomes 255, where a signed
    // char could give -1.
    const auto* bytes = reinterpret_cast<const unsigned char*>(lua_tolstring(L, index, &length));
    try {
        auto list = std::make_shared<Platform::ValueList>();
        list->items.reserve(length);
        for (size_t i = 0; i < length; ++i) {
            list->items.emplace_back(static_cast<int64_t>(bytes[i]));
        }
        out = std::move(list);
    } catch (...) {
        return Refusal::OutOfMemory();
    }
    return true;
}

bool CheckEnum(lua_State* L, int index, const FieldType& type, int position, Value& out) {
    const TypeInfo* info = type.Type();
    if (info == nullptr) {
        return Refusal::Fail(BindingMessages::UnsupportedKind, static_cast<int>(type.kind));
    }
    if (lua_type(L, index) != LUA_TNUMBER) {
        return FailKind(L, index, type, position);
    }
    if (lua_isinteger(L, index) == 0) {
        return Refusal::FailText(BindingMessages::NumberOnlyInt32);
    }
    const int64_t n = lua_tointeger(L, index);
    // Tested before membership so that a number too large for a 32-bit enumeration is refused for
    // its size. For a narrow enumeration 2147483648 stops here, while a wide one lets it go on to
    // IsEnumValue.
    if ((n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) &&
        !IsWideEnum(*info)) {
        return Refusal::FailText(BindingMessages::IntegerNeedsInt64);
    }
    if (!info->IsEnumValue(n)) {
        return FailExpected(type, position);
    }
    out = n;
    return true;
}

// The checks go from the general to the particular: a userdata, one of this binding, held by
// reference, not a callable, of a fitting type, and still live. Each has its own refusal, so a
// released object of the wrong type is refused for its type.
bool CheckObject(lua_State* L, int index, const FieldType& type, int position, Value& out) {
    const TypeInfo* target = type.Type();
    if (target == nullptr) {
        return Refusal::Fail(BindingMessages::UnsupportedKind, static_cast<int>(type.kind));
    }
    switch (lua_type(L, index)) {
        case LUA_TNIL:
        case LUA_TNONE:
            out = std::monostate{};
            return true;
        case LUA_TUSERDATA:
            break;
        case LUA_TBOOLEAN:
        case LUA_TSTRING:
        case LUA_TTABLE:
            return FailKind(L, index, type, position);
        default:
            return Refusal::Fail(BindingMessages::ExpectedUserdataOrNil, position);
    }
    UserdataHeader* header = BindingUserdata::From(L, index);
    if (header == nullptr) {
        return Refusal::FailText(BindingMessages::NoKindField);
    }
    ByObjUserdata* object = BindingUserdata::AsByObj(header);
    if (object == nullptr) {
        return Refusal::FailText(BindingMessages::ExpectedByObj);
    }
    // Callables use the same by-reference userdata as objects and have to be told apart by `hold`.
    if (object->hold == ObjectHold::Callable) {
        return Refusal::Fail(BindingMessages::UnsupportedObject, header->record->type->fullName);
    }
    // The record gives the type the object is shown as, which may differ from its run-time type.
    // Testing the run-time type lets an object shown as a base pass where its derived type is
    // asked for.
    const TypeInfo* actual = object->actual != nullptr ? object->actual : header->record->type;
    if (!actual->IsSameOrSubclassOf(*target)) {
        return Refusal::Fail(BindingMessages::ObjectNotOfType, target->fullName);
    }
    // No message is added here: LiveSelf has recorded the refusal when it returns null.
    if (BindingUserdata::LiveSelf(*header) == nullptr) {
        return false;
    }
    // The object was found live just above, so a failure of ToValue is reported as lack of memory.
    return BindingUserdata::ToValue(header, out) || Refusal::OutOfMemory();
}

// Calls the type's copyToRef without a null test, which CheckStruct has made before. The copy may
// throw, and the exception is turned into a refusal here.
bool CopyToValue(const TypeInfo& type, const void* payload, Value& out) noexcept {
    try {
        out = type.copyToRef(payload);
        return true;
    } catch (...) {
        return Refusal::OutOfMemory();
    }
}

bool CheckStruct(lua_State* L, int index, const FieldType& type, int position, Value& out) {
    const TypeInfo* target = type.Type();
    if (target == nullptr || target->copyToRef == nullptr) {
        return Refusal::Fail(BindingMessages::UnsupportedKind, static_cast<int>(type.kind));
    }
    // The taking that the straight paths make, then the refusal of what it does not take.
    if (const void* payload = BindingUserdata::PayloadOf(L, index, *target)) {
        return CopyToValue(*target, payload, out);
    }
    // From here on the value is known not to be taken, apart from the shared form below; the
    // remaining tests choose which refusal to record.
    if (lua_type(L, index) != LUA_TUSERDATA) {
        return FailKind(L, index, type, position);
    }
    UserdataHeader* header = BindingUserdata::From(L, index);
    if (header == nullptr) {
        return Refusal::FailText(BindingMessages::NoKindField);
    }
    ByValUserdata* value = BindingUserdata::AsByVal(header);
    if (value == nullptr) {
        // A structure shown by reference (LuaMarshalType.UserData) goes on by value: the host copies it
        // out of the shared one, as it would out of a payload.
        const ByObjUserdata* shared = BindingUserdata::AsByObj(header);
        // The type must be the very same, without the subclass test of CheckObject, since the
        // structure is copied out as a value of exactly `target`.
        if (shared != nullptr && shared->hold == ObjectHold::Shared && header->record->type == target) {
            return BindingUserdata::ToValue(header, out) || Refusal::OutOfMemory();
        }
        return Refusal::Fail(BindingMessages::NonByValToStruct, target->fullName);
    }
    if (header->record->type != target) {
        return Refusal::Fail(BindingMessages::UserdataToStruct, header->record->type->fullName,
                             target->fullName);
    }
    BindingUserdata::LiveSelf(*header);  // released: the refusal
    return false;
}

bool CheckCallable(lua_State* L, int index, const FieldType& type, Value& out) {
    switch (lua_type(L, index)) {
        case LUA_TFUNCTION:
            // The declared type goes along so that the new callable gets its signature.
            return CheckFunction(L, index, &type, out);
        case LUA_TNIL:
        case LUA_TNONE:
            out = std::monostate{};
            return true;
        case LUA_TUSERDATA: {
            ByObjUserdata* object = BindingUserdata::AsByObj(BindingUserdata::From(L, index));
            if (object != nullptr && object->hold == ObjectHold::Callable) {
                // A host callable that went to Lua comes back as itself, sharing ownership, and is
                // not wrapped a second time.
                out = object->callable;
                return true;
            }
            break;
        }
        default:
            break;
    }
    return Refusal::FailText(BindingMessages::ExpectedDelegate);
}

bool CheckAny(lua_State* L, int index, Value& out) {
    switch (lua_type(L, index)) {
        case LUA_TNIL:
        case LUA_TNONE:
            out = std::monostate{};
            return true;
        case LUA_TBOOLEAN:
            out = lua_toboolean(L, index) != 0;
            return true;
        case LUA_TNUMBER:
            // The Lua subtype decides the host kind, not the numeric value: 3 becomes an int64_t
            // and 3.0 a double, so each goes back to Lua as the subtype it had.
            if (lua_isinteger(L, index) != 0) {
                out = static_cast<int64_t>(lua_tointeger(L, index));
            } else {
                out = static_cast<double>(lua_tonumber(L, index));
            }
            return true;
        case LUA_TSTRING:
            return CopyString(L, index, out);
        case LUA_TUSERDATA: {
            UserdataHeader* header = BindingUserdata::From(L, index);
            if (header == nullptr) {
                return Refusal::FailText(BindingMessages::NoKindField);
            }
            if (BindingUserdata::LiveSelf(*header) == nullptr) {
                return false;
            }
            return BindingUserdata::ToValue(header, out) || Refusal::OutOfMemory();
        }
        case LUA_TFUNCTION:
            return CheckFunction(L, index, nullptr, out);
        case LUA_TTABLE:
            // With no declared element type the table is read as a list whose elements are Any.
            // There is no argument position to name, hence 0.
            return CheckList(L, index, AnyListType(), 0, out);
        // Reached by coroutines and light userdata, which have no host form.
        default:
            return Refusal::Fail(BindingMessages::UnsupportedObject, luaL_typename(L, index));
    }
}

int ScoreInt(lua_State* L, int index, const FieldType& type) {
    int64_t n = 0;
    if (!ScalarConversion::ReadInteger(L, index, type.intType, n)) {
        return ValueCrossing::NoFit;
    }
    // The steps rank overloads that all fit. For 5, Int32 wins with 100 over Int64 with 95 and the
    // other integer types with 90. For 3000000000 Int32 has already dropped out above, and Int64
    // wins over UInt32.
    switch (type.intType) {
        case IntType::Int32:
            return 100;
        case IntType::Int64:
            return 95;
        default:
            return 90;
    }
}

int ScoreEnum(lua_State* L, int index, const FieldType& type) {
    const TypeInfo* info = type.Type();
    if (info == nullptr || lua_type(L, index) != LUA_TNUMBER || lua_isinteger(L, index) == 0) {
        return ValueCrossing::NoFit;
    }
    const int64_t n = lua_tointeger(L, index);
    // 80 puts an enumeration below every integer type that fits (90 to 100) and above Double,
    // which gives 70 for an integer.
    return info->IsEnumValue(n) ? 80 : ValueCrossing::NoFit;
}

int ScoreObject(lua_State* L, int index, const FieldType& type) {
    const int luaType = lua_type(L, index);
    if (luaType == LUA_TNIL || luaType == LUA_TNONE) {
        // Nil fits any object type, but at 50 it stays below every real match, which scores at
        // least 51.
        return 50;
    }
    const TypeInfo* target = type.Type();
    ByObjUserdata* object = BindingUserdata::AsByObj(BindingUserdata::From(L, index));
    if (target == nullptr || object == nullptr || object->hold == ObjectHold::Callable) {
        return ValueCrossing::NoFit;
    }
    // Counts the steps from the run-time type up its base chain, so the nearest declared type
    // wins: the type itself scores 100, its base 98, the next one 96. The floor takes over at
    // depth 25, where 100 - 50 would fall to the score of nil.
    int depth = 0;
    for (const TypeInfo* t = object->actual != nullptr ? object->actual : object->header.record->type;
         t != nullptr; t = t->base, ++depth) {
        if (t == target) {
            return std::max(100 - 2 * depth, 51);
        }
    }
    return ValueCrossing::NoFit;
}

int ScoreStruct(lua_State* L, int index, const FieldType& type) {
    ByValUserdata* value = BindingUserdata::AsByVal(BindingUserdata::From(L, index));
    return value != nullptr && value->header.record->type == type.Type() ? 100 : ValueCrossing::NoFit;
}

// The signature plays no part: a function scores 100 for every callable type, so overloads that
// differ only in their signature come out equal.
int ScoreCallable(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TFUNCTION:
            return 100;
        case LUA_TNIL:
        case LUA_TNONE:
            return 50;
        default: {
            ByObjUserdata* object = BindingUserdata::AsByObj(BindingUserdata::From(L, index));
            return object != nullptr && object->hold == ObjectHold::Callable ? 100 : ValueCrossing::NoFit;
        }
    }
}

// String types pass 100 and byte types 90 as `stringScore`, so a Lua string prefers a text
// parameter over a byte one. Nil gives 50 for both.
int ScoreText(lua_State* L, int index, int stringScore) {
    switch (lua_type(L, index)) {
        case LUA_TSTRING:
            return stringScore;
        case LUA_TNIL:
        case LUA_TNONE:
            return 50;
        default:
            return ValueCrossing::NoFit;
    }
}

// Host object lookups that cannot raise: the live engine object behind a weak reference.
Platform::Object* LiveObject(const std::weak_ptr<Platform::Object>& weak) noexcept {
    // The lock lasts only for this call, and the plain pointer returned does not keep the object
    // alive. It also means that the pushing frame holds no shared_ptr of its own that a Lua error
    // would skip.
    const std::shared_ptr<Platform::Object> object = weak.lock();
    return object && !object->IsDestroyed() ? object.get() : nullptr;
}

// Compares the owners rather than the addresses, and works for expired references too. A new
// object at the address of a dead one has another owner, which is how PushEngineObject tells a
// stale cache entry.
bool SameOwner(const std::weak_ptr<Platform::Object>& a, const std::weak_ptr<Platform::Object>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// Leaves the cached userdata of `identity` on the stack and returns it, or leaves nothing.
ByObjUserdata* CachedObject(BindingDomain& domain, lua_State* L, const void* identity) {
    // The slot's table and then the entry go on the stack. A hit removes the table from under the
    // userdata; a miss pops both, so the caller finds its stack unchanged.
    domain.PushSlot(L, domain.ObjectCacheSlot());
    lua_rawgetp(L, -1, identity);
    ByObjUserdata* object = BindingUserdata::AsByObj(BindingUserdata::From(L, -1));
    if (object != nullptr) {
        lua_remove(L, -2);
        return object;
    }
    lua_pop(L, 2);
    return nullptr;
}

// Expects the userdata on top and leaves it there, storing a copy of the reference. An entry
// already under this address is overwritten, which is how a stale one is replaced.
void CacheObject(BindingDomain& domain, lua_State* L, const void* identity) {
    domain.PushSlot(L, domain.ObjectCacheSlot());
    lua_pushvalue(L, -2);
    lua_rawsetp(L, -2, identity);
    lua_pop(L, 1);
}

[[noreturn]] void FailRegister(lua_State* L) {
    Refusal::RaiseText(L, BindingMessages::RegisterFailed);
}

// A new byobj userdata with the metatable of `record`, left on the stack.
ByObjUserdata* NewByObj(BindingDomain& domain, lua_State* L, TypeRecord& record) {
    // The metatable is pushed before the userdata is made, so nothing between the construction
    // below and lua_setmetatable can raise. A userdata constructed but still without its metatable
    // would never be finalized.
    domain.NoteFinalizable();
    InstanceMetatables::Push(domain, L, record);
    void* memory = lua_newuserdatauv(L, sizeof(ByObjUserdata), 0);
    auto* object = new (memory) ByObjUserdata{};
    object->header.record = &record;
    object->header.metatable = lua_topointer(L, -2);
    // Swaps the two so that the metatable is on top, where lua_setmetatable takes it, and the
    // userdata remains as the result.
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
    return object;
}

void PushEngineObject(BindingDomain& domain, lua_State* L, Platform::Object* raw,
                      const std::weak_ptr<Platform::Object>& weak) {
    if (ByObjUserdata* cached = CachedObject(domain, L, raw)) {
        // All three tests are needed: the entry must be an engine object, at this address, and
        // with the same owner. Otherwise it may stem from an earlier object whose memory was used
        // again, and a new userdata takes its place.
        if (cached->hold == ObjectHold::Engine && cached->engine == raw && SameOwner(cached->weak, weak)) {
            return;
        }
        lua_pop(L, 1);
    }
    TypeRecord* actual = domain.Record(raw->GetTypeInfo());
    if (actual == nullptr) {
        FailRegister(L);
    }
    TypeRecord& shown = domain.ShownAs(*actual);
    // The shown type may need another address than the Object base, so its own conversion is used
    // where it has one. A null result means that the object cannot be shown as that type.
    void* self = shown.type->fromObject != nullptr ? shown.type->fromObject(raw) : raw;
    if (self == nullptr) {
        FailRegister(L);
    }
    // Everything that can refuse for a missing record or a failed cast is done before the userdata
    // exists.
    ByObjUserdata* object = NewByObj(domain, L, shown);
    object->hold = ObjectHold::Engine;
    object->engine = raw;
    // A weak reference only: a userdata held by a script does not keep an engine object alive.
    object->weak = weak;
    object->actual = actual->type;
    object->self = self;
    // Cached last, when the fields are filled in. Storing may raise for memory, and by then the
    // userdata is complete and can be finalized like any other.
    CacheObject(domain, L, raw);
}

// Needs a non-null object and type, which both callers test first. Unlike an engine object, this
// one is owned by its userdata through `strong`, so its address cannot be reused while the entry
// holds it.
void PushShared(BindingDomain& domain, lua_State* L, const Platform::HostRef& ref) {
    const void* identity = ref.object.get();
    if (ByObjUserdata* cached = CachedObject(domain, L, identity)) {
        // One address can arrive under different types. An entry made as a base type is not reused
        // when the same address comes as the derived type, since it would lack the derived
        // members; the other way round the derived entry serves.
        if (cached->hold == ObjectHold::Shared && cached->strong.get() == identity &&
            cached->actual->IsSameOrSubclassOf(*ref.type)) {
            return;
        }
        lua_pop(L, 1);
    }
    TypeRecord* actual = domain.Record(*ref.type);
    if (actual == nullptr) {
        FailRegister(L);
    }
    TypeRecord& shown = domain.ShownAs(*actual);
    // The cast may move the pointer, so `self` can differ from the address that serves as the
    // cache key.
    void* self = ref.type->CastTo(ref.object.get(), *shown.type);
    if (self == nullptr) {
        FailRegister(L);
    }
    ByObjUserdata* object = NewByObj(domain, L, shown);
    object->hold = ObjectHold::Shared;
    object->strong = ref.object;
    object->actual = ref.type;
    object->self = self;
    CacheObject(domain, L, identity);
}

void PushString(lua_State* L, const std::string& text) {
    if (text.size() > MaxStringBytes) {
        Refusal::RaiseText(L, BindingMessages::StringTooLongForUtf8);
    }
    lua_pushlstring(L, text.data(), text.size());
}

void PushByteList(lua_State* L, const Platform::ValueList& list) {
    luaL_Buffer buffer;
    // The buffer may keep a slot on the Lua stack while it is filled, so nothing in the loop may
    // push or pop.
    luaL_buffinitsize(L, &buffer, list.items.size());
    for (const Value& item : list.items) {
        // Every item yields exactly one byte, so the string is as long as the list. An item that
        // is no integer gives a zero byte, and an integer gives its low eight bits.
        const auto* n = std::get_if<int64_t>(&item);
        luaL_addchar(&buffer, static_cast<char>(n != nullptr ? *n : 0));
    }
    luaL_pushresult(&buffer);
}

// A new byval userdata of `size` bytes with the metatable on top of the stack, which it replaces there.
ByValUserdata* NewByVal(lua_State* L, TypeRecord& record, size_t size) {
    void* memory = lua_newuserdatauv(L, size, 0);
    auto* byval = new (memory) ByValUserdata{};
    byval->header.kind = UserdataKind::ByVal;
    byval->header.record = &record;
    byval->header.metatable = lua_topointer(L, -2);
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
    return byval;
}

// The payload right after the header, aligned as the structure needs.
ByValUserdata* PushInlineStruct(BindingDomain& domain, lua_State* L, TypeRecord& record) {
    // Never less than 1, so that the mask below stays valid for a type that states no alignment.
    // The rounding needs a power of two.
    const size_t align = std::max<size_t>(record.type->structAlign, 1);
    InstanceMetatables::PushByVal(domain, L, record);
    // The extra align - 1 bytes make room for the worst shift of the payload.
    ByValUserdata* byval = NewByVal(L, record, sizeof(ByValUserdata) + align - 1 + record.type->structSize);
    const auto after = reinterpret_cast<uintptr_t>(byval + 1);
    // Rounds up to the next multiple of `align`. With an alignment of 16 and 0x1008 as the first
    // free address, the sum 0x1017 is masked to 0x1010: 8 bytes are skipped, within the 15
    // reserved.
    byval->slot.storage = reinterpret_cast<void*>((after + align - 1) & ~(uintptr_t{align} - 1));
    return byval;
}

// Catches the exception here and reports by result, so that the caller raises its Lua error after
// the handler has ended, not from inside it.
bool CopyInto(const TypeInfo& type, void* storage, const void* value) noexcept {
    try {
        type.copyInto(storage, value);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool ValueCrossing::Check(BindingDomain& domain, lua_State* L, int index, const FieldType& type, int position,
                          Value& out) noexcept {
    // No member or method is known at this point, so messages name the type itself, and its
    // annotation is checked as for a parameter.
    if (MarshalCrossing::Applies(type)) {
        return MarshalCrossing::CheckAt(domain, L, index, type,
                                        MarshalCrossing::PlaceOf(type, LuaMarshalTarget::Parameter), position,
                                        out);
    }
    return CheckByRule(L, index, type, position, out);
}

bool ValueCrossing::CheckByRule(lua_State* L, int index, const FieldType& type, int position,
                                Value& out) noexcept {
    // The opaque annotation overrides the declared kind, so it is tested before the switch, here
    // as in ScoreByRule and PushByRule.
    if (type.marshalAs == MarshalOpaque) {
        return CheckOpaque(L, index, type, position, out);
    }
    switch (type.kind) {
        case FieldKind::Bool:
            return CheckBool(L, index, position, out);
        case FieldKind::Int:
            return CheckInt(L, index, type, position, out);
        case FieldKind::Float:
        case FieldKind::Double:
            return CheckNumber(L, index, type, position, out);
        case FieldKind::String:
            return CheckString(L, index, out);
        case FieldKind::Enum:
            return CheckEnum(L, index, type, position, out);
        case FieldKind::Object:
            return CheckObject(L, index, type, position, out);
        case FieldKind::List:
            // Byte lists go first because they cross as strings and need no element type; any
            // other list without one is refused.
            if (IsByteList(type)) {
                return CheckBytes(L, index, type, out);
            }
            if (!type.element) {
                return Refusal::Fail(BindingMessages::UnsupportedKind, static_cast<int>(type.kind));
            }
            return CheckList(L, index, type, position, out);
        case FieldKind::Struct:
            return CheckStruct(L, index, type, position, out);
        case FieldKind::Bytes:
            return CheckBytes(L, index, type, out);
        case FieldKind::Callable:
            return CheckCallable(L, index, type, out);
        case FieldKind::Any:
            return CheckAny(L, index, out);
        case FieldKind::Void:
            return Refusal::FailText(BindingMessages::UnsupportedType);
    }
    // Reached only by a kind that no case above handles.
    return Refusal::Fail(BindingMessages::InvalidKind, static_cast<int>(type.kind));
}

int ValueCrossing::Score(lua_State* L, int index, const FieldType& type) noexcept {
    if (MarshalCrossing::Applies(type)) {
        return MarshalCrossing::ScoreAt(L, index, type);
    }
    return ScoreByRule(L, index, type);
}

int ValueCrossing::ScoreByRule(lua_State* L, int index, const FieldType& type) noexcept {
    if (type.marshalAs == MarshalOpaque) {
        // Any userdata gets the same low score, since its type is not looked at here.
        return lua_type(L, index) == LUA_TUSERDATA ? 50 : NoFit;
    }
    switch (type.kind) {
        case FieldKind::Bool:
            return lua_type(L, index) == LUA_TBOOLEAN ? 100 : NoFit;
        case FieldKind::Int:
            return ScoreInt(L, index, type);
        case FieldKind::Double:
            // Subtypes steer the choice: 5 gives Double 70 and Float 60, both below the integer
            // types, while 5.5 gives Double 100 and Float 90.
            return lua_type(L, index) == LUA_TNUMBER ? (lua_isinteger(L, index) != 0 ? 70 : 100) : NoFit;
        case FieldKind::Float:
            return lua_type(L, index) == LUA_TNUMBER ? (lua_isinteger(L, index) != 0 ? 60 : 90) : NoFit;
        case FieldKind::String:
            return ScoreText(L, index, 100);
        case FieldKind::Bytes:
            return ScoreText(L, index, 90);
        case FieldKind::Enum:
            return ScoreEnum(L, index, type);
        case FieldKind::Object:
            return ScoreObject(L, index, type);
        case FieldKind::Struct:
            return ScoreStruct(L, index, type);
        case FieldKind::List:
            if (IsByteList(type)) {
                return ScoreText(L, index, 90);
            }
            // This function is noexcept, so an exception from the match has to end here; it counts
            // as no fit.
            try {
                return ZLuaArrays::MatchScore(L, index, type);
            } catch (...) {
                return NoFit;
            }
        case FieldKind::Callable:
            return ScoreCallable(L, index);
        case FieldKind::Any:
            return AnyFit;
        case FieldKind::Void:
            return NoFit;
    }
    return NoFit;
}

void ValueCrossing::Push(BindingDomain& domain, lua_State* L, const Value& value, const FieldType& type) {
    if (MarshalCrossing::Applies(type)) {
        MarshalCrossing::PushAt(domain, L, value, type,
                                MarshalCrossing::PlaceOf(type, LuaMarshalTarget::ReturnValue));
        return;
    }
    PushByRule(domain, L, value, type);
}

void ValueCrossing::PushByRule(BindingDomain& domain, lua_State* L, const Value& value,
                               const FieldType& type) {
    if (type.marshalAs == MarshalOpaque) {
        ZLuaFunctions::PushOpaque(L, value, type);
        return;
    }
    switch (type.kind) {
        case FieldKind::Bool:
        case FieldKind::Int:
        case FieldKind::Enum:
        case FieldKind::Float:
        case FieldKind::Double:
        case FieldKind::String:
        case FieldKind::Any:
            // The value's own kind decides: the declared kind only matters for objects and lists.
            PushHostValue(domain, L, value, nullptr);
            return;
        case FieldKind::Bytes:
        case FieldKind::List:
            // A value that holds no list, such as a string for the Bytes kind or the empty Value,
            // goes on to PushHostValue and is pushed by its own kind.
            if (const auto* list = std::get_if<std::shared_ptr<Platform::ValueList>>(&value)) {
                if (!*list) {
                    lua_pushnil(L);
                } else if (IsByteList(type)) {
                    PushByteList(L, **list);
                } else {
                    ZLuaArrays::Push(L, value, type);
                }
                return;
            }
            PushHostValue(domain, L, value, nullptr);
            return;
        case FieldKind::Object:
        case FieldKind::Struct:
            PushHostValue(domain, L, value, type.Type());
            return;
        case FieldKind::Callable:
            if (const auto* callable = std::get_if<std::shared_ptr<Platform::Callable>>(&value)) {
                // The declared signature goes along, since it selects the record and so the
                // metatable of a new userdata.
                PushCallable(domain, L, *callable, type.signature);
                return;
            }
            PushHostValue(domain, L, value, nullptr);
            return;
        case FieldKind::Void:
            lua_pushnil(L);
            return;
    }
    Refusal::Raise(L, BindingMessages::InvalidKind, static_cast<int>(type.kind));
}

void ValueCrossing::PushHostValue(BindingDomain& domain, lua_State* L, const Value& value, const TypeInfo*) {
    if (ScalarConversion::Push(L, value)) {
        return;
    }
    // The numbers are the positions of the alternatives in Platform::Value and must follow any
    // change of their order. Booleans, integers and doubles have no case because the push above
    // has taken them.
    switch (value.index()) {
        case 0:
            lua_pushnil(L);
            return;
        case 4:
            PushString(L, std::get<std::string>(value));
            return;
        case 5: {
            const auto& weak = std::get<std::weak_ptr<Platform::Object>>(value);
            Platform::Object* raw = LiveObject(weak);
            if (raw == nullptr) {
                lua_pushnil(L);  // a destroyed object reads as nothing
                return;
            }
            PushEngineObject(domain, L, raw, weak);
            return;
        }
        case 6:
            if (!std::get<std::shared_ptr<Platform::ValueList>>(value)) {
                lua_pushnil(L);
                return;
            }
            ZLuaArrays::Push(L, value, AnyListType());
            return;
        case 7: {
            const auto& ref = std::get<Platform::HostRef>(value);
            if (!ref.object) {
                lua_pushnil(L);
                return;
            }
            if (ref.type == nullptr) {
                FailRegister(L);
            }
            // A structure is copied, so changes made in Lua do not reach the host value; an object
            // of a class is shared.
            if (ref.type->isStruct) {
                PushStruct(domain, L, *ref.type, ref.object.get());
                return;
            }
            PushShared(domain, L, ref);
            return;
        }
        case 8:
            PushCallable(domain, L, std::get<std::shared_ptr<Platform::Callable>>(value), nullptr);
            return;
        default:
            break;
    }
    Refusal::RaiseText(L, BindingMessages::UnsupportedType);
}

// Does not ask whether the type is a structure, so a structure pushed this way stays shared with
// the host instead of being copied. CheckStruct takes such a userdata back by value.
void ValueCrossing::PushSharedObject(BindingDomain& domain, lua_State* L, const Platform::HostRef& ref) {
    if (!ref.object) {
        lua_pushnil(L);
        return;
    }
    if (ref.type == nullptr) {
        FailRegister(L);
    }
    PushShared(domain, L, ref);
}

void ValueCrossing::PushStruct(BindingDomain& domain, lua_State* L, const TypeInfo& type, const void* value) {
    TypeRecord* record = domain.Record(type);
    if (record == nullptr) {
        FailRegister(L);
    }
    // Tested before the userdata is made, so this refusal leaves no empty payload behind.
    if (type.copyInto == nullptr) {
        Refusal::Raise(L, BindingMessages::UnsupportedKind, static_cast<int>(FieldKind::Struct));
    }
    ByValUserdata* byval = PushEmptyStruct(domain, L, *record);
    if (!CopyInto(type, byval->slot.storage, value)) {
        // The copy failed, so the storage holds no constructed value. The payload is given up
        // before the raise, as the userdata may already have a finalizer that must not treat it as
        // a value.
        BindingUserdata::AbandonPayload(*byval);
        Refusal::RaiseOutOfMemory(L);
    }
}

// Leaves a userdata on the stack whose storage is reserved but not filled. The caller has to
// construct the value in it, or abandon the payload as PushStruct does when its copy fails.
ByValUserdata* ValueCrossing::PushEmptyStruct(BindingDomain& domain, lua_State* L, TypeRecord& record) {
    const TypeInfo& type = *record.type;
    if (!ByValPages::Fits(type)) {
        Refusal::RaiseText(L, BindingMessages::ByValTooLarge);
    }
    // A type with nothing to destroy lives inside the userdata and its memory goes with it, so
    // this path does not announce a finalizer. Other types get their storage from the domain's
    // pages.
    if (type.destroyAt == nullptr) {
        return PushInlineStruct(domain, L, record);
    }
    domain.NoteFinalizable();
    InstanceMetatables::Push(domain, L, record);
    ByValUserdata* byval = NewByVal(L, record, sizeof(ByValUserdata));
    // The userdata exists (and has its finalizer) before the payload does, so no refusal below can lose
    // a payload.
    ByValPages::Status status = domain.Pages().Allocate(type, byval->slot);
    // Only a lack of pages is worth a second try, and only while the collector may run. The new
    // userdata is on the stack, so the collection cannot take it.
    if (status == ByValPages::Status::NoPage && !domain.CollectorHeld()) {
        // Dead payloads may still wait for their finalizers: collect once before refusing.
        lua_gc(L, LUA_GCCOLLECT);
        status = domain.Pages().Allocate(type, byval->slot);
    }
    // The raising cases need no break, because RaiseText does not return.
    switch (status) {
        case ByValPages::Status::Ok:
            break;
        case ByValPages::Status::TooLarge:
            Refusal::RaiseText(L, BindingMessages::ByValTooLarge);
        case ByValPages::Status::NoPage:
            Refusal::RaiseText(L, BindingMessages::ByValNoPage);
    }
    return byval;
}

void ValueCrossing::PushCallable(BindingDomain& domain, lua_State* L,
                                 const std::shared_ptr<Platform::Callable>& callable,
                                 const std::shared_ptr<const Platform::CallableSignature>& signature) {
    if (!callable) {
        lua_pushnil(L);
        return;
    }
    // A script function that comes back to its own domain is the function itself.
    if (const auto* script = dynamic_cast<const ScriptCallable*>(callable.get());
        script != nullptr && script->BelongsTo(L)) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, script->Ref());
        return;
    }
    if (ByObjUserdata* cached = CachedObject(domain, L, callable.get())) {
        // The cached userdata owns its callable, so the address cannot belong to another one while
        // it does. A hit keeps the record of the first push, even if this call brings another
        // signature.
        if (cached->hold == ObjectHold::Callable && cached->callable == callable) {
            return;
        }
        lua_pop(L, 1);
    }
    TypeRecord* record = domain.CallableRecord(signature);
    if (record == nullptr) {
        FailRegister(L);
    }
    ByObjUserdata* object = NewByObj(domain, L, *record);
    object->hold = ObjectHold::Callable;
    // Shares ownership, so the callable lives at least as long as the userdata holds it.
    object->callable = callable;
    object->actual = record->type;
    object->self = callable.get();
    CacheObject(domain, L, callable.get());
}

}  // namespace ZLua
