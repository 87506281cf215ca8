// The "__zlua_" globals behind the `zlua` table, and the binding's bookkeeping globals.
//
// Each function checks its arguments in the order they are given and refuses with the exact message
// before anything happens. Every one keeps its host values in anchors while it calls into Lua (see
// script_functions/zlua_functions_support.h) and runs under a guard that turns a stray C++ exception into a
// Lua error.
//
// Generic types and methods: an open definition (TypeInfo::genericArity, listed by the type source, e.g.
// "System.Collections.Generic.List`1") closes through its own hook to the one closed description the host
// already has, so make_generic_type hands out the same type table as a lookup of the closed name. An open
// generic method (MethodInfo::genericArity, e.g. GetComponent<T>) closes through its hook into a method
// that the overload set of its name keeps per domain; inflate returns that method's closure, and a call
// with leading System.Type values closes and calls it in one go (calls/overload_set.h). Open definitions are
// refused wherever a closed type is needed (inflate's declaring type, to_delegate).

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "lua_bridge/binding/arrays/zlua_arrays_lua.h"
#include "lua_bridge/binding/arrays/zlua_arrays_registry.h"
#include "lua_bridge/binding/arrays/zlua_functions_arrays.h"
#include "lua_bridge/binding/binding_domain.h"
#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_messages.h"
#include "lua_bridge/binding/calls/generic_method_set.h"
#include "lua_bridge/binding/calls/overload_set.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/script_functions/zlua_functions_box.h"
#include "lua_bridge/binding/script_functions/zlua_functions_opaque.h"
#include "lua_bridge/binding/script_functions/zlua_functions_support.h"
#include "lua_bridge/binding/script_functions/zlua_functions_system_type.h"
#include "lua_bridge/binding/script_functions/zlua_functions_type_map.h"
#include "lua_bridge/binding/types/generic_type_definitions.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/zlua_utility_table.h"
#include "platform/engine/object.h"

namespace ZLua {
namespace {

using Platform::FieldType;
using Platform::TypeInfo;
using Platform::Value;

// ---- type names --------------------------------------------------------------------------------------

enum class NameLookup { Found, Invalid, NotFound };

// The letter tests are plain ASCII ranges, so the current locale has no effect and any byte above
// 127 ends a name as invalid.
bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '`';
}

// Dotted names with optional bracket groups (array ranks "[]", "[*]", "[,]" or generic arguments).
bool IsValidTypeName(std::string_view name) {
    // The first character must be a letter or underscore, which refuses "[]" and "1A" at once. The
    // 1024 limit also bounds the recursion in ResolveName: each level strips at least the two
    // characters of "[]", so a name can nest no deeper than 511 groups.
    if (name.empty() || name.size() > 1024 || !IsNameStart(name.front())) {
        return false;
    }
    int depth = 0;
    char previous = '\0';
    for (const char c : name) {
        if (c == '[') {
            // A bracket group needs a name before it, so "A.[]" is refused while "A[][]" passes.
            if (previous == '.' || previous == '+') {
                return false;
            }
            ++depth;
        } else if (c == ']') {
            // A closing bracket without an opening one fails here; one left open is caught by the
            // depth test at the end.
            if (--depth < 0) {
                return false;
            }
        } else if (c == '.' || c == '+') {
            // A separator must follow a name character or a closed group. "A..B" fails, while
            // "A[B].C" passes.
            if (!IsNameChar(previous) && previous != ']') {
                return false;
            }
        } else if (c == ',' || c == '*') {
            // Commas and stars have a meaning only inside brackets. Which combinations make a real
            // array rank is left to ResolveName.
            if (depth == 0) {
                return false;
            }
        } else if (!IsNameChar(c)) {
            // Everything else is refused, including spaces and embedded zero bytes, so "A[B, C]"
            // is invalid where "A[B,C]" is well formed.
            return false;
        }
        previous = c;
    }
    return depth == 0 && previous != '.' && previous != '+';
}

// Tries the sources in a fixed order and stops at the first hit, so a builtin or short name wins
// over a described type spelled the same. Returns null when no source knows the name; array
// suffixes are handled by ResolveName.
const TypeInfo* FindExact(std::string_view name) {
    if (const TypeInfo* builtin = ZLuaFunctionsTypeMap::FindBuiltin(name)) {
        return builtin;
    }
    // A matching short name settles the search: its full name is looked up among the builtins and
    // that result is returned even when it is null.
    for (const auto& [shortName, fullName] : ZLuaUtilityTable::TypeNames) {
        if (name == shortName) {
            return ZLuaFunctionsTypeMap::FindBuiltin(fullName);
        }
    }
    if (const TypeInfo* described = ZLuaBinding::Types().Find(name)) {
        return described;
    }
    if (name == ZLuaFunctionsSystemType::StaticType().fullName) {
        return &ZLuaFunctionsSystemType::StaticType();
    }
    if (name == ZLuaArraysRegistry::ArrayBase().fullName) {
        return &ZLuaArraysRegistry::ArrayBase();
    }
    if (const TypeInfo* callable = ZLuaFunctionsTypeMap::FindCallable(name)) {
        return callable;
    }
    // Nested types written the runtime's way ("Outer+Inner") are described as "Outer.Inner".
    if (name.find('+') != std::string_view::npos) {
        std::string dotted(name);
        std::replace(dotted.begin(), dotted.end(), '+', '.');
        return ZLuaBinding::Types().Find(dotted);
    }
    return nullptr;
}

// Looks up the whole text first, so a closed generic name that the host describes is found before
// its brackets could be read as an array rank. Otherwise it strips the last bracket group,
// resolves what stands before it as the element type, and asks the registry for the array. The
// caller must have passed the name through IsValidTypeName.
const TypeInfo* ResolveName(std::string_view name) {
    if (const TypeInfo* type = FindExact(name)) {
        return type;
    }
    if (name.empty() || name.back() != ']') {
        return nullptr;
    }
    // The search cannot miss: the checked name has balanced brackets and ends in ']'. For
    // "System.Int32[,]" the size is 15 and open is 12, so spec is the one character at 13, a
    // comma.
    const size_t open = name.rfind('[');
    const std::string_view spec = name.substr(open + 1, name.size() - open - 2);
    int rank = 1;
    bool szarray = true;
    // "[*]" has rank 1 like "[]" but is a different array type, so szarray is what tells the two
    // apart.
    if (spec == "*") {
        szarray = false;
    } else if (!spec.empty()) {
        if (spec.find_first_not_of(',') != std::string_view::npos) {
            return nullptr;  // generic arguments, not an array rank
        }
        // Commas separate dimensions, so the rank is one more than their number: "[,]" gives 2 and
        // "[,,]" gives 3.
        rank = static_cast<int>(spec.size()) + 1;
        szarray = false;
    }
    // The group just read held nothing but commas, a star or nothing at all, so the rest is still
    // balanced and can go through the same steps. "System.Int32[][,]" becomes a rank 2 array whose
    // element is "System.Int32[]".
    const TypeInfo* element = ResolveName(name.substr(0, open));
    // An element that did not resolve makes the whole name unknown, as do too many dimensions or a
    // type that cannot be an element.
    if (element == nullptr || rank > ZLuaArraysRegistry::MaxRank ||
        !ZLuaFunctionsTypeMap::CanBeElement(*element)) {
        return nullptr;
    }
    const FieldType* elementType = ZLuaFunctionsTypeMap::FieldTypeOf(*element);
    return elementType != nullptr ? &ZLuaArraysRegistry::Get(*elementType, rank, szarray).info : nullptr;
}

// Separates malformed text from a well-formed name that nothing answers to, since scripts get a
// different message for each. On Invalid, out is left untouched, so callers start it at null. An
// exception during the lookup counts as NotFound.
NameLookup LookUpTypeName(std::string_view name, const TypeInfo*& out) noexcept {
    if (!IsValidTypeName(name)) {
        return NameLookup::Invalid;
    }
    try {
        out = ResolveName(name);
    } catch (...) {
        out = nullptr;
    }
    return out != nullptr ? NameLookup::Found : NameLookup::NotFound;
}

// ---- values held by userdata -------------------------------------------------------------------------

struct HeldValue {
    // When this is false the other fields carry no meaning. When it is true, declared and actual
    // are both set, and box is set just for a value made by zlua.box.
    bool isHostValue = false;
    const TypeInfo* declared = nullptr;  // the userdata's type
    const TypeInfo* actual = nullptr;    // the object's run-time type where the host knows it
    const ZLuaFunctionsBox* box = nullptr;
};

// Never raises. Pointers stay valid while the userdata is on the stack.
HeldValue HeldValueAt(lua_State* L, int index) {
    HeldValue held;
    if (lua_type(L, index) != LUA_TUSERDATA) {
        return held;
    }
    Value value;
    // A userdata that converts but reports no type is treated as not being a host value, so
    // callers may dereference declared and actual without a test.
    if (!ZLuaBinding::ToHostValue(L, index, value, held.declared) || held.declared == nullptr) {
        return held;
    }
    held.isHostValue = true;
    held.actual = held.declared;
    // Engine objects are held weakly. One that is gone cannot be asked for its run-time type, so
    // actual then stays equal to declared.
    if (const auto* weak = std::get_if<std::weak_ptr<Platform::Object>>(&value)) {
        if (const std::shared_ptr<Platform::Object> object = weak->lock()) {
            held.actual = &object->GetTypeInfo();
        }
    }
    // The local value ends with this call, but the box it refers to is shared with the userdata,
    // which is what keeps the returned pointer alive.
    held.box = ZLuaFunctionsBox::Of(value);
    return held;
}

// Names a plain Lua value for Cast's refusal: 3 reads as System.Int64 and 3.0 as System.Double.
// Values without such a counterpart keep their Lua type name, such as "table".
const char* LuaValueTypeName(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNUMBER:
            return lua_isinteger(L, index) != 0 ? "System.Int64" : "System.Double";
        case LUA_TSTRING:
            return "System.String";
        case LUA_TBOOLEAN:
            return "System.Boolean";
        default:
            return luaL_typename(L, index);
    }
}

// Reports an exception as false instead of letting it out, so that the caller can pop its anchor
// and return the out-of-memory refusal.
bool MakeTypeObject(Value& anchor, const TypeInfo& type) noexcept {
    try {
        anchor = ZLuaFunctionsSystemType::Of(type);
        return true;
    } catch (...) {
        return false;
    }
}

// The anchor is both source and target: its value is moved into the by-value parameter of Make
// before the new box is assigned back. After a false return the original value may already be
// gone, so the anchor has to be dropped, as Box does.
bool MakeBox(Value& anchor, const TypeInfo& type, const FieldType& fieldType) noexcept {
    try {
        anchor = ZLuaFunctionsBox::Make(type, fieldType, std::move(anchor));
        return true;
    } catch (...) {
        return false;
    }
}

// A failure here looks the same as a type without a field type, so callers have a single null case
// to refuse.
const FieldType* FieldTypeOf(const TypeInfo& type) noexcept {
    try {
        return ZLuaFunctionsTypeMap::FieldTypeOf(type);
    } catch (...) {
        return nullptr;
    }
}

// Accepts null, which lets ToDelegate pass on the result of ToType unchecked and refuse once for
// both cases.
const Platform::CallableSignature* SignatureOf(const TypeInfo* type) noexcept {
    try {
        return type != nullptr ? ZLuaFunctionsTypeMap::SignatureOf(*type) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// Converts the value at `index` to `type` and pushes it back as a value of that type.
void PushConverted(lua_State* L, int index, const FieldType& type, int argPosition) {
    // The anchor takes a new stack slot before index is read, so index must be absolute; -1 would
    // name the anchor itself.
    Value* anchor = ZLuaFunctionsSupport::PushAnchor(L);
    *anchor = ZLuaBinding::CheckValue(L, index, type, argPosition);
    ZLuaBinding::PushValue(L, *anchor, type);
    // Removes the anchor from under the pushed result, so the call adds exactly one value to the
    // stack.
    lua_remove(L, -2);
}

// ---- the functions -----------------------------------------------------------------------------------

int TypeOf(lua_State* L) {
    // The type test comes first, so ToTypeTable sees tables alone. A table that does not stand for
    // a type yields null and gets the same refusal as a number or nil.
    const TypeInfo* type = lua_type(L, 1) == LUA_TTABLE ? ZLuaBinding::ToTypeTable(L, 1) : nullptr;
    if (type == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::TypeOfExpectsTable);
    }
    Value* anchor = ZLuaFunctionsSupport::PushAnchor(L);
    if (!MakeTypeObject(*anchor, *type)) {
        lua_pop(L, 1);
        return BindingEntry::OutOfMemory();
    }
    ZLuaFunctionsSupport::PushAnchoredObject(L);
    return 1;
}

int GetTypeFromName(lua_State* L) {
    // Tests the exact type because lua_tolstring would accept a number and turn it into a string
    // in place.
    if (lua_type(L, 1) != LUA_TSTRING) {
        return BindingEntry::RefuseText(BindingMessages::NameExpectsString);
    }
    size_t length = 0;
    const char* name = lua_tolstring(L, 1, &length);
    const TypeInfo* type = nullptr;
    // The length is passed along, so text with a zero byte inside is judged whole and refused as
    // invalid instead of being cut short at that byte.
    switch (LookUpTypeName(std::string_view(name, length), type)) {
        case NameLookup::Invalid:
            return BindingEntry::Refuse(BindingMessages::NameInvalid, name);
        case NameLookup::NotFound:
            return BindingEntry::Refuse(BindingMessages::NameNotFound, name);
        case NameLookup::Found:
            break;
    }
    ZLuaBinding::PushTypeTable(L, *type);
    return 1;
}

// Never raises: null when the hook has no closed type (or fails).
const TypeInfo* CloseType(const TypeInfo& definition, Platform::GenericArgs typeArgs) noexcept {
    try {
        // A definition may come without a hook, and calling an empty one would throw, so it is
        // tested first.
        return definition.makeGenericType ? definition.makeGenericType(typeArgs) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

int MakeGenericType(lua_State* L) {
    const TypeInfo* definition = ZLuaFunctionsSupport::ToType(L, 1);
    if (definition == nullptr || !definition->IsGenericDefinition()) {
        return BindingEntry::RefuseText(BindingMessages::GenericExpectsGeneric);
    }
    // The definition takes the first slot and the rest are type arguments. This must be read
    // before anything is pushed.
    const int count = lua_gettop(L) - 1;
    const TypeInfo* typeArgs[GenericMethodSet::MaxTypeArgs] = {};
    const TypeInfo* closed = nullptr;
    // A wrong number of arguments leaves closed at null and so shares its refusal with a
    // combination the host cannot close. The second test keeps the loop inside typeArgs whatever
    // arity a definition declares.
    if (count == definition->genericArity && count <= GenericMethodSet::MaxTypeArgs) {
        bool allTypes = true;
        // Type arguments start at stack index 2. The loop ends at the first value that is not a
        // type, and the hook is then not called.
        for (int i = 0; i < count && allTypes; ++i) {
            typeArgs[i] = ZLuaFunctionsSupport::ToType(L, i + 2);
            allTypes = typeArgs[i] != nullptr;
        }
        closed = allTypes
                     ? CloseType(*definition, Platform::GenericArgs(typeArgs, static_cast<size_t>(count)))
                     : nullptr;
    }
    if (closed == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::GenericNotClosed);
    }
    // The result is a type table, as from GetTypeFromName, not the System.Type object that TypeOf
    // returns.
    ZLuaBinding::PushTypeTable(L, *closed);
    return 1;
}

// The closed method of `name` on `type` for `typeArgs`, instance methods before static ones; the refusal is
// recorded when there is none. Never raises.
OverloadSet* InflateMethod(BindingDomain& domain, const TypeInfo& type, const char* name,
                           Platform::GenericArgs typeArgs) noexcept {
    // This starting value also covers a name with no overload set, or with sets that hold no
    // generic methods, so both end in the message that names the missing method.
    auto status = GenericMethodSet::Status::NoSuchMethod;
    try {
        for (const OverloadKind kind : {OverloadKind::Instance, OverloadKind::Static}) {
            OverloadSet* set = domain.Overloads(type, name, kind);
            if (set == nullptr || set->Generics() == nullptr) {
                continue;
            }
            OverloadSet* closed = nullptr;
            status = set->Generics()->Close(typeArgs, closed);
            if (status == GenericMethodSet::Status::Closed) {
                return closed;
            }
            // Any status other than NoSuchMethod ends the search: the static set is not tried and
            // the refusal reports what went wrong with this one. Carrying on could overwrite that
            // status with NoSuchMethod.
            if (status != GenericMethodSet::Status::NoSuchMethod) {
                break;
            }
        }
    } catch (...) {
        Refusal::OutOfMemory();
        return nullptr;
    }
    if (status == GenericMethodSet::Status::NoSuchMethod) {
        // The refusal is recorded here and not raised, so the null result tells Inflate that a
        // message is already waiting.
        Refusal::Fail(BindingMessages::InflateNoMethod, name, typeArgs.size(), type.fullName);
    } else {
        GenericMethodSet::Fail(status);
    }
    return nullptr;
}

int Inflate(lua_State* L) {
    // Taken once, before anything is pushed, because every later count and index is derived from
    // it.
    const int top = lua_gettop(L);
    if (top < 2) {
        return BindingEntry::RefuseText(BindingMessages::InflateUsage);
    }
    const TypeInfo* type = ZLuaFunctionsSupport::ToType(L, 1);
    if (type == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::InflateExpectsType);
    }
    // An open definition passes ToType like any other type, so it has to be turned away
    // explicitly, with its own message.
    if (type->IsGenericDefinition()) {
        return BindingEntry::RefuseText(BindingMessages::InflateExpectsClosed);
    }
    if (lua_type(L, 2) != LUA_TSTRING) {
        return BindingEntry::RefuseText(BindingMessages::InflateExpectsName);
    }
    size_t length = 0;
    const char* method = lua_tolstring(L, 2, &length);
    if (length == 0) {
        return BindingEntry::RefuseText(BindingMessages::InflateExpectsNonEmpty);
    }
    // Checked after the type and the name, so a call with two bad arguments hears about those
    // before it hears about the missing type argument.
    if (top < 3) {
        return BindingEntry::RefuseText(BindingMessages::InflateExpectsTypeArg);
    }
    // Each type argument is checked, but those beyond MaxTypeArgs are not stored. That way a value
    // that is not a type is reported before an excessive count is.
    const TypeInfo* typeArgs[GenericMethodSet::MaxTypeArgs] = {};
    for (int i = 3; i <= top; ++i) {
        const TypeInfo* typeArg = ZLuaFunctionsSupport::ToType(L, i);
        if (typeArg == nullptr) {
            // Counts type arguments from 1: stack index 3 is reported as 1.
            return BindingEntry::Refuse(BindingMessages::InflateTypeArgNotType, i - 2);
        }
        if (i - 3 < GenericMethodSet::MaxTypeArgs) {
            typeArgs[i - 3] = typeArg;
        }
    }
    // Must come before the argument span is built, since its length is top - 2 and would otherwise
    // reach past the end of typeArgs.
    if (top - 2 > GenericMethodSet::MaxTypeArgs) {
        return BindingEntry::Refuse(BindingMessages::InflateNoMethod, method, top - 2,
                                    type->fullName.c_str());
    }
    BindingDomain& domain = BindingDomain::Check(L);
    OverloadSet* closed =
        InflateMethod(domain, *type, method, Platform::GenericArgs(typeArgs, static_cast<size_t>(top - 2)));
    if (closed == nullptr) {
        // InflateMethod has already recorded the message, so setting another here would replace
        // the precise reason.
        return BindingEntry::Refused;
    }
    closed->PushClosure(L);
    return 1;
}

int ToDelegate(lua_State* L) {
    if (lua_type(L, 1) != LUA_TFUNCTION) {
        return BindingEntry::RefuseText(BindingMessages::ToDelegateFunction);
    }
    const TypeInfo* type = ZLuaFunctionsSupport::ToType(L, 2);
    // Has to precede the signature lookup so that an open callback definition gets the message
    // asking for a closed type, not the general one.
    if (type != nullptr && GenericTypeDefinitions::IsCallbackDefinition(*type)) {
        return BindingEntry::RefuseText(BindingMessages::ToDelegateClosedType);
    }
    const Platform::CallableSignature* signature = SignatureOf(type);
    // A signature is found only for a non-null type, which is why the type can be dereferenced
    // here without its own test.
    const FieldType* fieldType = signature != nullptr ? FieldTypeOf(*type) : nullptr;
    if (fieldType == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::ToDelegateType);
    }
    Value* anchor = ZLuaFunctionsSupport::PushAnchor(L);
    *anchor = ZLuaBinding::MakeCallable(L, 1, *signature);
    ZLuaBinding::PushValue(L, *anchor, *fieldType);
    // The anchor lies below the pushed delegate and is taken out so that the delegate is the one
    // result left on top.
    lua_remove(L, -2);
    return 1;
}

int Box(lua_State* L) {
    const TypeInfo* type = ZLuaFunctionsSupport::ToType(L, 1);
    if (type == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::BoxExpectsType);
    }
    // Reference types are stopped here even when they have a field type of their own. The refusal
    // names the type given.
    const FieldType* fieldType = ZLuaFunctionsTypeMap::IsValueType(*type) ? FieldTypeOf(*type) : nullptr;
    if (fieldType == nullptr) {
        return BindingEntry::Refuse(BindingMessages::BoxExpectsValueType, type->fullName.c_str());
    }
    Value* anchor = ZLuaFunctionsSupport::PushAnchor(L);
    *anchor = ZLuaBinding::CheckValue(L, 2, *fieldType, 2);
    // The converted value in the anchor is replaced by its box, so a single slot protects both in
    // turn.
    if (!MakeBox(*anchor, *type, *fieldType)) {
        lua_pop(L, 1);
        return BindingEntry::OutOfMemory();
    }
    ZLuaFunctionsSupport::PushAnchoredObject(L);
    return 1;
}

int Unbox(lua_State* L) {
    const HeldValue held = HeldValueAt(L, 1);
    const char* kind = held.isHostValue ? ZLuaBinding::UserdataKind(L, 1) : nullptr;
    // Userdata of any other kind, such as a value held by copy, is refused here even when it is a
    // host value, and so is everything that is not userdata.
    if (kind == nullptr || std::string_view(kind) != "byobj") {
        return BindingEntry::RefuseText(BindingMessages::UnboxNotObject);
    }
    // An ordinary object gets this far but has no value inside, so the message names its declared
    // type.
    if (held.box == nullptr) {
        return BindingEntry::Refuse(BindingMessages::UnboxExpectsValueType, held.declared->fullName.c_str());
    }
    // The box belongs to the userdata at index 1, which stays on the stack while the value is pushed.
    ZLuaBinding::PushValue(L, held.box->Value(), held.box->ValueFieldType());
    return 1;
}

int Cast(lua_State* L) {
    // The target is checked before the value, so casting nil to something that is not a type is
    // still refused.
    const TypeInfo* target = ZLuaFunctionsSupport::ToType(L, 2);
    if (target == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::CastExpectsType);
    }
    // A nil or absent value fits any target and stays nil, without a look at whether the target is
    // a value type.
    if (lua_isnoneornil(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    if (lua_type(L, 1) == LUA_TUSERDATA) {
        const HeldValue held = HeldValueAt(L, 1);
        // The run-time type decides, so an object held under a base type can be cast to what it
        // really is. A box is also accepted for its value type; that needs the separate comparison
        // because the box type is a different description that merely shares the name.
        if (held.isHostValue && (ZLuaFunctionsTypeMap::IsAssignable(*held.actual, *target) ||
                                 (held.box != nullptr && &held.box->ValueType() == target))) {
            // Userdata is handed back as the same Lua value, so identity is kept and a box stays a
            // box.
            lua_pushvalue(L, 1);
            return 1;
        }
        return BindingEntry::Refuse(BindingMessages::CastFailed,
                                    held.isHostValue ? held.actual->fullName.c_str() : luaL_typename(L, 1),
                                    target->fullName.c_str());
    }
    const FieldType* fieldType = FieldTypeOf(*target);
    // Asks for the match first, so a value that does not fit gets the cast message instead of the
    // argument error CheckValue would raise.
    if (fieldType == nullptr || ZLuaBinding::MatchScore(L, 1, *fieldType) < 0) {
        return BindingEntry::Refuse(BindingMessages::CastFailed, LuaValueTypeName(L, 1),
                                    target->fullName.c_str());
    }
    PushConverted(L, 1, *fieldType, 1);
    return 1;
}

// Goes from the most specific answer to the least: the type a type table stands for, the type of a
// host userdata, the type an opaque handle is bound to, and last Lua's own type name. A table that
// is no type table falls through and reads "table".
int TypeName(lua_State* L) {
    if (lua_type(L, 1) == LUA_TTABLE) {
        if (const TypeInfo* type = ZLuaBinding::ToTypeTable(L, 1)) {
            lua_pushstring(L, type->fullName.c_str());
            return 1;
        }
    }
    if (const TypeInfo* type = ZLuaArraysLua::UserdataType(L, 1)) {
        lua_pushstring(L, type->fullName.c_str());
        return 1;
    }
    if (const char* bound = ZLuaFunctionsOpaque::BoundTypeName(L, 1)) {
        lua_pushstring(L, bound);
        return 1;
    }
    lua_pushstring(L, luaL_typename(L, 1));
    return 1;
}

int UdKind(lua_State* L) {
    if (const char* kind = ZLuaBinding::UserdataKind(L, 1)) {
        lua_pushstring(L, kind);
        return 1;
    }
    // Opaque handles have a metatable of their own, so they are asked about separately. The answer
    // must agree with the kind field set in that metatable.
    if (ZLuaFunctionsOpaque::IsHandle(L, 1)) {
        lua_pushliteral(L, "byobj");
        return 1;
    }
    return BindingEntry::RefuseText(BindingMessages::NoKindField);
}

// A key naming a parameter list, "(System.Int32,System.String)", for zlua.inflate.
int CreateSignature(lua_State* L) {
    const int top = lua_gettop(L);
    // All arguments are checked before the buffer is opened, so a refusal cannot leave a
    // half-built buffer on the stack.
    for (int i = 1; i <= top; ++i) {
        if (ZLuaFunctionsSupport::ToType(L, i) == nullptr) {
            return BindingEntry::Refuse(BindingMessages::SignatureArgNotType, i);
        }
    }
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    luaL_addchar(&buffer, '(');
    for (int i = 1; i <= top; ++i) {
        if (i > 1) {
            luaL_addchar(&buffer, ',');
        }
        // The buffer may hold stack slots of its own here, which is harmless because the arguments
        // are read by absolute index; ToType must leave the stack as it found it. The first loop
        // has ruled out null. With no arguments the result is "()".
        luaL_addstring(&buffer, ZLuaFunctionsSupport::ToType(L, i)->fullName.c_str());
    }
    luaL_addchar(&buffer, ')');
    luaL_pushresult(&buffer);
    return 1;
}

// Each entry goes through BindingEntry::Of, which turns the int result of a function, refusals
// included, into a plain lua_CFunction. A new global needs just a row here, since Install walks
// the table.
constexpr std::pair<const char*, lua_CFunction> Globals[] = {
    {"__zlua_typeof", &BindingEntry::Of<&TypeOf>},
    {"__zlua_get_type_from_name", &BindingEntry::Of<&GetTypeFromName>},
    {"__zlua_make_generic_type", &BindingEntry::Of<&MakeGenericType>},
    {"__zlua_inflate", &BindingEntry::Of<&Inflate>},
    {"__zlua_make_szarray_type", &BindingEntry::Of<&ZLuaFunctionsArrays::MakeSzArrayType>},
    {"__zlua_make_mdarray_type", &BindingEntry::Of<&ZLuaFunctionsArrays::MakeMdArrayType>},
    {"__zlua_new_szarray_by_element_type", &BindingEntry::Of<&ZLuaFunctionsArrays::NewSzArrayByElementType>},
    {"__zlua_new_szarray_by_szarray_type", &BindingEntry::Of<&ZLuaFunctionsArrays::NewSzArrayBySzArrayType>},
    {"__zlua_new_mdarray_by_mdarray_type", &BindingEntry::Of<&ZLuaFunctionsArrays::NewMdArrayByMdArrayType>},
    {"__zlua_new_mdarray_by_spec", &BindingEntry::Of<&ZLuaFunctionsArrays::NewMdArrayBySpec>},
    {"__zlua_to_bytes", &BindingEntry::Of<&ZLuaFunctionsArrays::ToBytes>},
    {"__zlua_to_table", &BindingEntry::Of<&ZLuaFunctionsArrays::ToTable>},
    {"__zlua_to_delegate", &BindingEntry::Of<&ToDelegate>},
    {"__zlua_get_opaquevalue", &BindingEntry::Of<&ZLuaFunctionsOpaque::GetOpaqueValue>},
    {"__zlua_set_opaquevalue", &BindingEntry::Of<&ZLuaFunctionsOpaque::SetOpaqueValue>},
    {"__zlua_box", &BindingEntry::Of<&Box>},
    {"__zlua_unbox", &BindingEntry::Of<&Unbox>},
    {"__zlua_cast", &BindingEntry::Of<&Cast>},
    {"__zlua_typename", &BindingEntry::Of<&TypeName>},
    {"__zlua_ud_kind", &BindingEntry::Of<&UdKind>},
    {"__zlua_create_signature", &BindingEntry::Of<&CreateSignature>},
};

}  // namespace

void ZLuaFunctions::Install(lua_State* L) {
    // Fetches the globals table from the registry and stores with raw access, so a __newindex on
    // the globals can neither see nor block these names.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    for (const auto& [name, function] : Globals) {
        lua_pushstring(L, name);
        lua_pushcfunction(L, function);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

}  // namespace ZLua

namespace ZLua {
namespace {

// Compares descriptions by address, not by name, so a host type that happens to share a builtin's
// full name does not count as the binding's own.
bool IsBindingType(const Platform::TypeInfo& type) {
    return ZLuaFunctionsTypeMap::FindBuiltin(type.fullName) == &type ||
           &type == &ZLuaFunctionsSystemType::StaticType() || &type == &ZLuaArraysRegistry::ArrayBase() ||
           ZLuaArraysRegistry::Find(type) != nullptr || ZLuaFunctionsTypeMap::SignatureOf(type) != nullptr;
}

}  // namespace

const Platform::TypeInfo& ZLuaFunctions::CallableType(const Platform::CallableSignature& signature) {
    return ZLuaFunctionsTypeMap::CallableType(signature);
}

const Platform::CallableSignature* ZLuaFunctions::CallableSignatureOf(const Platform::TypeInfo& type) {
    return ZLuaFunctionsTypeMap::SignatureOf(type);
}

const Platform::TypeInfo* ZLuaFunctions::FindBindingType(std::string_view fullName) {
    // The lookup would answer "Outer+Inner" with a type described under its dotted name, which is
    // not an exact match for the text given.
    if (fullName.find('+') != std::string_view::npos) {
        return nullptr;
    }
    const Platform::TypeInfo* type = nullptr;
    // Short names also resolve, but to a type with a different full name. Requiring equality
    // leaves each type reachable here under one spelling.
    if (LookUpTypeName(fullName, type) != NameLookup::Found || type->fullName != fullName) {
        return nullptr;
    }
    // The lookup also searches the types the host describes; those are filtered out here and come
    // back as null.
    return IsBindingType(*type) ? type : nullptr;
}

void ZLuaFunctions::PushOpaque(lua_State* L, const Platform::Value& value, const Platform::FieldType& type) {
    ZLuaFunctionsOpaque::Push(L, value, type);
}

Platform::Value ZLuaFunctions::CheckOpaque(lua_State* L, int index, const Platform::FieldType& type,
                                           int argPosition) {
    return ZLuaFunctionsOpaque::Check(L, index, type, argPosition);
}

}  // namespace ZLua
