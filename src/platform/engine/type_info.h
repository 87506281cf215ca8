// One description per type: its full name as scripts and data files write it, its base, how to create it
// (components), and its members with their types and access. The scene and template reader and the
// script binding both work from these descriptions; nothing else keeps a list of members.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/value.h"

namespace Platform {

class Component;
class Object;
class TypeInfo;

enum class FieldKind { Bool, Int, Float, Double, String, Enum, Object, List };

struct FieldType {
    FieldKind kind = FieldKind::Int;
    // Object: GameObject or a component type; Enum: the enumeration. Looked up when needed, so that a
    // type may describe members that refer to itself.
    const TypeInfo* (*typeOf)() = nullptr;
    // List: the element type.
    std::shared_ptr<const FieldType> element;

    const TypeInfo* Type() const { return typeOf != nullptr ? typeOf() : nullptr; }
    std::string Describe() const;
};

// A field or a property. Fields are serialized in scenes and templates; properties are for scripts only.
struct MemberInfo {
    std::string name;
    FieldType type;
    bool serialized = false;
    std::function<Value(const void* self)> get;         // empty when write-only
    std::function<void(void* self, const Value&)> set;  // empty when read-only
    bool CanRead() const { return static_cast<bool>(get); }
    bool CanWrite() const { return static_cast<bool>(set); }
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
    std::vector<MemberInfo> members;
    bool isEnum = false;
    std::vector<EnumEntry> enumEntries;

    // Own members first, then the base's.
    const MemberInfo* FindMember(std::string_view name) const;
    // The members that scene files may set, bases first.
    std::vector<const MemberInfo*> SerializedMembers() const;
    bool IsSameOrSubclassOf(const TypeInfo& other) const;
    // `self` points to this type; returns the same object as a pointer to `target` (a base of this type).
    void* CastTo(void* self, const TypeInfo& target) const;
    const EnumEntry* FindEnum(std::string_view name) const;
    const EnumEntry* FindEnum(int64_t value) const;
};

// The types known by full name, for scene files and scripts. Subsystems register their types at start.
class TypeRegistry {
  public:
    static void Register(const TypeInfo& type);
    static const TypeInfo* Find(std::string_view fullName);
    static std::vector<const TypeInfo*> All();
};

// Enumerations are described by a `DescribeType(std::type_identity<E>)` function found next to them.
template <typename T>
concept DescribedEnum = std::is_enum_v<T> && requires {
    DescribeType(std::type_identity<T>{});
};

}  // namespace Platform
