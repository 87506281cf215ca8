#include "platform/engine/type_info.h"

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
            return fmt::format("list of {}", element ? element->Describe() : "?");
    }
    return "?";
}

const MemberInfo* TypeInfo::FindMember(std::string_view name) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base) {
        for (const MemberInfo& m : t->members) {
            if (m.name == name) {
                return &m;
            }
        }
    }
    return nullptr;
}

std::vector<const MemberInfo*> TypeInfo::SerializedMembers() const {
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
    for (const EnumEntry& e : enumEntries) {
        if (e.value == value) {
            return &e;
        }
    }
    return nullptr;
}

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, const TypeInfo*, std::less<>> types;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void TypeRegistry::Register(const TypeInfo& type) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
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
    for (const auto& [name, type] : r.types) {
        out.push_back(type);
    }
    return out;
}

}  // namespace Platform
