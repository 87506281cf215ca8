/*
 * Answers questions about type descriptions: what a type is called, which members and overloads a
 * name reaches, how a pointer moves to a base, and which type a full name stands for. Lookups
 * start at the type itself and follow `base` until it is null, so the chain must not loop. They
 * return pointers into the description's own vectors, which stay good only while those vectors are
 * left unchanged. The descriptions carry no lock; the mutex here guards just the map from full
 * names to descriptions.
 */
#include "platform/engine/type_info.h"

#include <algorithm>
#include <map>
#include <mutex>

#include <fmt/format.h>

namespace Platform {

std::string FieldType::Describe() const {
    switch (kind) {
        case FieldKind::Bool:
            return "bool";
        case FieldKind::Int:
            return "integer";
        case FieldKind::Float:
            return "float";
        case FieldKind::Double:
            return "double";
        case FieldKind::String:
            return "text";
        case FieldKind::Enum:
            return Type() != nullptr ? Type()->fullName : "enumeration";
        case FieldKind::Object:
            return Type() != nullptr ? Type()->fullName : "object";
        case FieldKind::List:
            // Recurses through the element type, so a list of lists of Int reads "list of list of
            // integer".
            return fmt::format("list of {}", element ? element->Describe() : "?");
        case FieldKind::Struct:
            return Type() != nullptr ? Type()->fullName : "structure";
        case FieldKind::Bytes:
            return "bytes";
        case FieldKind::Callable:
            return signature ? signature->fullName : "callable";
        case FieldKind::Any:
            return "any value";
        case FieldKind::Void:
            return "nothing";
    }
    return "?";
}

namespace {

const char* IntTypeName(IntType type) {
    switch (type) {
        case IntType::Int32:
            return "System.Int32";
        case IntType::SByte:
            return "System.SByte";
        case IntType::Byte:
            return "System.Byte";
        case IntType::Int16:
            return "System.Int16";
        case IntType::UInt16:
            return "System.UInt16";
        case IntType::UInt32:
            return "System.UInt32";
        case IntType::Int64:
            return "System.Int64";
        case IntType::UInt64:
            return "System.UInt64";
        case IntType::Char:
            return "System.Char";
    }
    // Reached only by a value outside the enumerators; leaving `default` out of the switch lets
    // the compiler warn about an enumerator without a case.
    return "System.Int32";
}

}  // namespace

std::string FieldType::FullName() const {
    switch (kind) {
        case FieldKind::Bool:
            return "System.Boolean";
        case FieldKind::Int:
            return IntTypeName(intType);
        case FieldKind::Float:
            return "System.Single";
        case FieldKind::Double:
            return "System.Double";
        case FieldKind::String:
            return "System.String";
        case FieldKind::Enum:
        case FieldKind::Object:
        case FieldKind::Struct:
            return Type() != nullptr ? Type()->fullName : "System.Object";
        case FieldKind::List:
            // The suffix goes on after the element's name is built, so nested lists stack up: a
            // list of lists of Int gives "System.Int32[][]".
            return (element ? element->FullName() : std::string("System.Object")) + "[]";
        case FieldKind::Bytes:
            return "System.Byte[]";
        case FieldKind::Callable:
            return signature ? signature->fullName : "System.Delegate";
        case FieldKind::Any:
            return "System.Object";
        case FieldKind::Void:
            return "System.Void";
    }
    return "System.Object";
}

namespace {

// Counts back from the end and stops at the first parameter without a default. With (a, b = 1, c =
// 2) the result is 1; with (a, b = 1, c) it is 3, because c must be passed and so b cannot be left
// out.
size_t RequiredCount(const std::vector<ParamInfo>& params) {
    size_t n = params.size();
    while (n > 0 && params[n - 1].defaultValue.has_value()) {
        --n;
    }
    return n;
}

}  // namespace

size_t MethodInfo::MinArgs() const {
    return RequiredCount(params);
}

size_t ConstructorInfo::MinArgs() const {
    return RequiredCount(params);
}

const MemberInfo* TypeInfo::FindMember(std::string_view name) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base) {
        // A type's own members are searched before its base's, so a member declared again in a
        // derived type hides the base's.
        for (const MemberInfo& m : t->members) {
            if (m.name == name) {
                return &m;
            }
        }
    }
    return nullptr;
}

const MemberInfo* TypeInfo::FindStaticMember(std::string_view name) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base) {
        for (const MemberInfo& m : t->staticMembers) {
            if (m.name == name) {
                return &m;
            }
        }
    }
    return nullptr;
}

std::vector<const MethodInfo*> TypeInfo::FindMethods(std::string_view name, bool isStatic) const {
    std::vector<const MethodInfo*> out;
    for (const TypeInfo* t = this; t != nullptr; t = t->base) {
        for (const MethodInfo& m : t->methods) {
            if (m.isStatic != isStatic) {
                continue;
            }
            // Matches are collected without comparing parameters, so a base overload with the same
            // signature as a derived one is also returned, later in the list. A caller that takes
            // the first fit therefore gets the derived one.
            if (m.name == name || std::find(m.aliases.begin(), m.aliases.end(), name) != m.aliases.end()) {
                out.push_back(&m);
            }
        }
    }
    return out;
}

std::vector<const MemberInfo*> TypeInfo::SerializedMembers() const {
    // The recursion puts the root type's members first. A name serialized in both base and derived
    // type appears twice.
    std::vector<const MemberInfo*> out =
        base != nullptr ? base->SerializedMembers() : std::vector<const MemberInfo*>{};
    for (const MemberInfo& m : members) {
        if (m.serialized) {
            out.push_back(&m);
        }
    }
    return out;
}

bool TypeInfo::IsSameOrSubclassOf(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base) {
        // Compares addresses, not names, so each type needs a single description object.
        if (t == &other) {
            return true;
        }
    }
    return false;
}

void* TypeInfo::CastTo(void* self, const TypeInfo& target) const {
    const TypeInfo* t = this;
    while (t != nullptr && t != &target) {
        if (t->toBase == nullptr) {
            return nullptr;
        }
        // The pointer must be converted one step at a time, since a base subobject may lie at a
        // different address than the whole object. Without `toBase` the walk ends in null, even
        // when `base` is set.
        self = t->toBase(self);
        t = t->base;
    }
    return t == &target ? self : nullptr;
}

const EnumEntry* TypeInfo::FindEnum(std::string_view name) const {
    for (const EnumEntry& e : enumEntries) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

const EnumEntry* TypeInfo::FindEnum(int64_t value) const {
    // When several entries share a value, the first declared one is returned.
    for (const EnumEntry& e : enumEntries) {
        if (e.value == value) {
            return &e;
        }
    }
    return nullptr;
}

bool TypeInfo::IsEnumValue(int64_t value) const {
    if (FindEnum(value) != nullptr) {
        return true;
    }
    if (!isFlags) {
        return false;
    }
    // With entries 1, 2 and 4 the mask is 7: 5 passes, while 8 leaves a bit outside it and fails.
    // Zero passes for any flag enumeration, even without an entry for it.
    uint64_t all = 0;
    for (const EnumEntry& e : enumEntries) {
        all |= static_cast<uint64_t>(e.value);
    }
    return (static_cast<uint64_t>(value) & ~all) == 0;
}

std::string_view TypeInfo::Namespace() const {
    const std::string_view full = fullName;
    const size_t dot = full.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : full.substr(0, dot);
}

std::string_view TypeInfo::Name() const {
    const std::string_view full = fullName;
    const size_t dot = full.rfind('.');
    return dot == std::string_view::npos ? full : full.substr(dot + 1);
}

namespace {

struct Registry {
    std::mutex mutex;
    // `std::less<>` lets Find look up a string_view without building a std::string.
    std::map<std::string, const TypeInfo*, std::less<>> types;
};

Registry& TheRegistry() {
    // Built on first use, so types can be registered even while other static objects are still
    // being initialized.
    static Registry registry;
    return registry;
}

}  // namespace

void TypeRegistry::Register(const TypeInfo& type) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Keeps the address, not a copy, so the description must outlive its use through the registry.
    // Registering the same full name again replaces the earlier pointer.
    r.types[type.fullName] = &type;
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto it = r.types.find(fullName);
    return it == r.types.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<const TypeInfo*> out;
    // The map's order makes the result sorted by full name; types registered later do not show up
    // in it.
    for (const auto& [name, type] : r.types) {
        out.push_back(type);
    }
    return out;
}

}  // namespace Platform
