// One description per type: its full name as scripts and data files write it, its base, how to create it,
// and its members with their types and access: fields and properties, methods with their overloads,
// constructors, static members, an indexer, enumeration values. The scene and template reader and the
// script binding both work from these descriptions; nothing else keeps a list of members.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/value.h"

namespace Platform {

class Component;
class Object;
class TypeInfo;
struct FieldType;

// Bool..List are what scene files can hold; the rest only cross into scripts.
enum class FieldKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Enum,
    Object,    // an engine object (weak reference) or a host object (HostRef); Type() says which class
    List,      // a list or array of `element`
    Struct,    // a structure copied by value (HostRef with a copy); Type() is the structure
    Bytes,     // a byte array, carried as a std::string of the same bytes
    Callable,  // a callback (std::shared_ptr<Callable>) of `signature`
    Any,       // any value (the language's object type)
    Void,      // no value: the result of a method that returns nothing
};

// The exact integer type of an Int, for range checks and messages.
enum class IntType : uint8_t { Int32, SByte, Byte, Int16, UInt16, UInt32, Int64, UInt64, Char };

// The parameters and result of a callable type, and its full name (e.g. "System.Action`1[System.Int32]").
struct CallableSignature {
    std::string fullName;
    std::vector<FieldType> params;
    std::shared_ptr<const FieldType> result;  // null: returns nothing
};

struct FieldType {
    FieldKind kind = FieldKind::Int;
    // Object, Struct: the class; Enum: the enumeration. Looked up when needed, so that a type may describe
    // members that refer to itself.
    const TypeInfo* (*typeOf)() = nullptr;
    // List: the element type.
    std::shared_ptr<const FieldType> element;
    IntType intType = IntType::Int32;
    // Callable: what it takes and returns.
    std::shared_ptr<const CallableSignature> signature;
    // How the value crosses into scripts when it is not the type's own rule: the numeric value of the
    // script bridge's marshal kind (0 = the type's rule), with the member list of the composite kinds.
    int marshalAs = 0;
    std::shared_ptr<const std::vector<std::string>> marshalMembers;
    // The value may be absent (std::optional): an empty Value stands for "no value".
    bool nullable = false;

    const TypeInfo* Type() const { return typeOf != nullptr ? typeOf() : nullptr; }
    std::string Describe() const;
    // The name scripts and messages use ("System.Int32", "Framework.AppInfo", ...).
    std::string FullName() const;
};

// A number, a boolean or a structure as members and methods of such values take or return them without
// building Values: integers and enumerations in `i`, floating-point numbers in `d`, structures by address in
// `p` (an argument or a value written: the structure to copy from; a result or a value read: raw storage of
// the structure's structSize bytes, aligned to structAlign, that the result is constructed in), so that a
// structure crosses by value with no heap allocation.
union ScalarValue {
    int64_t i;
    double d;
    bool b;
    void* p;
};

// A field or a property, per instance or static (then `self` is null). Serialized fields are stored in
// scenes and templates; everything else is for scripts only. Instance members of booleans, numbers,
// enumerations and structures can also be read and written without Values, through `scalarGet` and
// `scalarSet` (null otherwise) over `scalarAccessor`, the member pointer or the getter and setter; a value
// written so is already checked against the member's type, range included.
struct MemberInfo {
    std::string name;
    FieldType type;
    bool serialized = false;
    std::function<Value(const void* self)> get;         // empty when write-only
    std::function<void(void* self, const Value&)> set;  // empty when read-only
    bool isField = false;                               // a field rather than a property (messages differ)
    void (*scalarGet)(const void* accessor, const void* self, ScalarValue& out) = nullptr;
    void (*scalarSet)(const void* accessor, void* self, const ScalarValue& in) = nullptr;
    std::shared_ptr<void> scalarAccessor;
    bool CanRead() const { return static_cast<bool>(get); }
    bool CanWrite() const { return static_cast<bool>(set); }
};

struct ParamInfo {
    FieldType type;
    // A trailing parameter with a default may be left out; the default is passed instead.
    std::optional<Value> defaultValue;
};

// Calls a method whose parameters and result are all booleans, numbers, enumerations, structures (or
// nothing) without building Values: `args` holds params.size() values already checked against their declared
// types (range included). `function` is the method's own callable, kept by MethodInfo::scalarFunction. A
// structure result is constructed in the storage that `result->p` points to only when the call returns.
using ScalarCall = void (*)(void* function, void* self, const ScalarValue* args, ScalarValue* result);

// The type arguments that close a generic definition or method, in declaration order.
using GenericArgs = std::span<const TypeInfo* const>;

// One overload of a method. `invoke` receives exactly params.size() values (defaults already filled in),
// each already of the parameter's kind, and returns the result (monostate for Void). Methods of numbers,
// booleans and structures also get `scalarCall`, the same call for callers that check arguments themselves.
struct MethodInfo {
    std::string name;
    std::vector<std::string> aliases;
    bool isStatic = false;
    std::vector<ParamInfo> params;
    FieldType result{FieldKind::Void};
    std::function<Value(void* self, std::span<const Value> args)> invoke;
    ScalarCall scalarCall = nullptr;
    std::shared_ptr<void> scalarFunction;
    // An open generic method (GetComponent<T>) takes `genericArity` type arguments and is never called
    // itself: `makeGenericMethod` makes the closed method for given arguments (null when it cannot),
    // once `genericConstraints` (empty: none) accepts them.
    int genericArity = 0;
    std::function<bool(GenericArgs typeArgs)> genericConstraints;
    std::function<std::shared_ptr<const MethodInfo>(GenericArgs typeArgs)> makeGenericMethod;

    size_t MinArgs() const;
    bool IsGenericDefinition() const { return genericArity > 0; }
};

struct ConstructorInfo {
    std::vector<ParamInfo> params;
    std::function<Value(std::span<const Value> args)> create;

    size_t MinArgs() const;
};

// obj[i] (or obj[i, j]) for list-like types.
struct IndexerInfo {
    std::vector<FieldType> indexes;
    FieldType value;
    std::function<Value(void* self, std::span<const Value> indexes)> get;                     // may be empty
    std::function<void(void* self, std::span<const Value> indexes, const Value& value)> set;  // may be empty
};

struct EnumEntry {
    std::string name;
    int64_t value;
};

class TypeInfo {
  public:
    std::string fullName;
    const TypeInfo* base = nullptr;
    // Converts a pointer to this type into a pointer to `base`.
    void* (*toBase)(void*) = nullptr;
    // Converts an engine object to this type, or null when it is not one.
    void* (*fromObject)(Object*) = nullptr;
    // Creates a detached component of this type (component types only).
    std::function<std::shared_ptr<Component>()> createComponent;
    // Engine objects that live outside scenes (textures, sprites, materials): scene files name them by
    // their asset name instead of referring to an object of the file. `makeNamedAsset`, when set, makes the
    // type's built-in asset of a name (null when there is none).
    bool isAsset = false;
    std::shared_ptr<Object> (*makeNamedAsset)(std::string_view name) = nullptr;
    std::vector<MemberInfo> members;
    std::vector<MemberInfo> staticMembers;
    std::vector<MethodInfo> methods;  // instance and static, overloads side by side in declaration order
    std::vector<ConstructorInfo> constructors;
    std::optional<IndexerInfo> indexer;
    // Classes whose static methods scripts may call as instance methods of this type: the first
    // parameter receives the object.
    std::vector<const TypeInfo* (*)()> extensionTypes;
    // The text form of a value of this type (`self` points to this type); empty: the type's name.
    std::function<std::string(const void* self)> toString;
    // Structures: how to copy a value into raw storage of structSize bytes (aligned to structAlign) and
    // destroy it there (null: nothing to destroy, the storage may simply be dropped), and how to make a
    // HostRef copy of such storage.
    size_t structSize = 0;
    size_t structAlign = 0;
    void (*copyInto)(void* storage, const void* value) = nullptr;
    void (*destroyAt)(void* storage) = nullptr;
    HostRef (*copyToRef)(const void* value) = nullptr;
    // Structures that can be made without arguments: a new default value (what a value built from a
    // script's table starts from).
    HostRef (*makeDefault)() = nullptr;
    // Host classes that report their own run-time type (a virtual GetTypeInfo()): that type, and the
    // object at `self` (a pointer to this type) as a pointer to it.
    std::pair<const TypeInfo*, void*> (*actualTypeOf)(void* self) = nullptr;
    // How values of this type cross into scripts where the value's own place says nothing: the marshal
    // kind (0 = the type's rule) and the member list of the composite kinds.
    int marshalAs = 0;
    std::shared_ptr<const std::vector<std::string>> marshalMembers;
    bool isEnum = false;
    bool isFlags = false;        // an enumeration whose values combine bit by bit
    bool isStruct = false;       // copied by value
    bool isStaticClass = false;  // no instances
    bool isEngineObject = false;
    std::vector<EnumEntry> enumEntries;
    // An open generic definition ("System.Collections.Generic.List`1") takes `genericArity` type
    // arguments; `makeGenericType` returns the closed description the host has for them, or null.
    int genericArity = 0;
    std::function<const TypeInfo*(GenericArgs typeArgs)> makeGenericType;

    bool IsGenericDefinition() const { return genericArity > 0; }
    // Own members first, then the base's.
    const MemberInfo* FindMember(std::string_view name) const;
    const MemberInfo* FindStaticMember(std::string_view name) const;
    // The overloads called `name` (or aliased so) of this type and its bases, own ones first.
    std::vector<const MethodInfo*> FindMethods(std::string_view name, bool isStatic) const;
    // The members that scene files may set, bases first.
    std::vector<const MemberInfo*> SerializedMembers() const;
    bool IsSameOrSubclassOf(const TypeInfo& other) const;
    // `self` points to this type; returns the same object as a pointer to `target` (a base of this type).
    void* CastTo(void* self, const TypeInfo& target) const;
    const EnumEntry* FindEnum(std::string_view name) const;
    const EnumEntry* FindEnum(int64_t value) const;
    // True when `value` is an entry, or for flag enumerations an OR of entries.
    bool IsEnumValue(int64_t value) const;
    // "Framework.Location.GpsFix" -> "Framework.Location"; "" for a type of the global namespace.
    std::string_view Namespace() const;
    std::string_view Name() const;
};

// The types known by full name, for scene files and scripts. Subsystems register their types at start.
class TypeRegistry {
  public:
    static void Register(const TypeInfo& type);
    static const TypeInfo* Find(std::string_view fullName);
    static std::vector<const TypeInfo*> All();
};

// Enumerations, structures and host classes that are not engine objects are described by a
// `DescribeType(std::type_identity<T>)` function found next to them; engine objects by `T::StaticType()`.
template <typename T>
concept DescribedByFunction = requires {
    { DescribeType(std::type_identity<T>{}) } -> std::same_as<const TypeInfo&>;
};

template <typename T>
concept DescribedEnum = std::is_enum_v<T> && DescribedByFunction<T>;

template <typename T>
concept DescribedByStatic = requires {
    { T::StaticType() } -> std::same_as<const TypeInfo&>;
};

template <typename T>
const TypeInfo& TypeOf() {
    if constexpr (DescribedByStatic<T>) {
        return T::StaticType();
    } else {
        return DescribeType(std::type_identity<T>{});
    }
}

}  // namespace Platform
