/*
 * Keeps one description for each distinct array type and decides when arrays of different types
 * may stand in for each other. Get cleans the element type, forms a key from element, rank and
 * array form, and returns the stored entry or builds one with Describe. The closures Describe
 * installs forward member access to ZLuaArraysInstance. Find goes back from a type description to
 * its entry by address, which is how other code recognises an array. Entries are not removed once
 * made, so references to them stay valid, and both lookups share one mutex.
 */
#include "lua_bridge/binding/arrays/zlua_arrays_registry.h"

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "lua_bridge/binding/arrays/zlua_arrays_instance.h"
#include "lua_bridge/binding/binding_messages.h"

namespace ZLua {
namespace {

using Platform::FieldKind;
using Platform::FieldType;
using Platform::Value;

struct Registry {
    std::mutex mutex;
    // Owns the entries. Holding them by unique_ptr keeps each address fixed, which the pointers in
    // byType and in array instances depend on.
    std::map<std::string, std::unique_ptr<ZLuaArraysRegistry::Entry>, std::less<>> byKey;
    std::unordered_map<const Platform::TypeInfo*, const ZLuaArraysRegistry::Entry*> byType;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Two element types give one array type exactly when their keys are equal. Described types are told apart
// by their description, not only by name, so that two descriptions of one name never share an array type.
std::string ElementKey(const FieldType& element) {
    switch (element.kind) {
        case FieldKind::Enum:
        case FieldKind::Object:
        case FieldKind::Struct:
            // The address separates two descriptions that carry the same name.
            return fmt::format("{}#{}#{}", static_cast<int>(element.kind), element.FullName(),
                               static_cast<const void*>(element.Type()));
        case FieldKind::List:
            // Recursive, so a list of lists nests its brackets, and the innermost element still
            // decides the key.
            return "[" + (element.element ? ElementKey(*element.element) : std::string("any")) + "]";
        case FieldKind::Bytes:
            return "bytes";
        default:
            return fmt::format("{}#{}", static_cast<int>(element.kind), element.FullName());
    }
}

// Drops the marshalling settings, so element types that differ only in how they cross share one
// array type. A list without an element type becomes a list of Any, so both spellings yield the
// same key.
FieldType CleanElement(const FieldType& element) {
    FieldType clean = element;
    clean.marshalAs = 0;
    clean.marshalMembers.reset();
    if (clean.kind == FieldKind::List && !clean.element) {
        clean.element = std::make_shared<const FieldType>(FieldType{FieldKind::Any});
    }
    return clean;
}

// The pointer must be to the ZLuaArraysInstance itself; the cast does no check.
ZLuaArraysInstance& Self(void* self) {
    return *static_cast<ZLuaArraysInstance*>(self);
}

const ZLuaArraysInstance& Self(const void* self) {
    return *static_cast<const ZLuaArraysInstance*>(self);
}

Platform::MemberInfo Property(std::string name, Platform::IntType intType,
                              std::function<Value(const ZLuaArraysInstance&)> get) {
    Platform::MemberInfo member;
    member.name = std::move(name);
    member.type = FieldType{FieldKind::Int};
    member.type.intType = intType;
    member.get = [get = std::move(get)](const void* self) { return get(Self(self)); };
    return member;
}

// Wraps one of the dimension queries as a callable method. The query itself checks the dimension
// against the rank and throws.
Platform::MethodInfo DimensionMethod(std::string name, int32_t (ZLuaArraysInstance::*query)(int64_t) const) {
    Platform::MethodInfo method;
    method.name = std::move(name);
    method.params = {Platform::ParamInfo{FieldType{FieldKind::Int}}};
    method.result = FieldType{FieldKind::Int};
    method.invoke = [query](void* self, std::span<const Value> args) -> Value {
        // The argument count is not checked here, so the caller must pass one argument, as the
        // declared parameter list demands.
        const auto* dimension = std::get_if<int64_t>(&args[0]);
        if (dimension == nullptr) {
            throw System::ArgumentException(BindingMessages::IntegerIndex);
        }
        return static_cast<int64_t>((Self(self).*query)(*dimension));
    };
    return method;
}

// The array members that the binding's member access offers: Length, LongLength, Rank, the dimension
// queries, Get/Set with one index per dimension (as multi-dimension arrays have them), and the indexer.
void Describe(ZLuaArraysRegistry::Entry& entry) {
    Platform::TypeInfo& info = entry.info;
    // ArrayBase takes no lock, which matters because Get calls Describe while holding the registry
    // mutex.
    info.base = &ZLuaArraysRegistry::ArrayBase();
    // The base has no object of its own, so the same pointer serves for both types.
    info.toBase = [](void* self) { return self; };
    info.members.push_back(Property("Length", Platform::IntType::Int32,
                                    [](const ZLuaArraysInstance& a) { return Value(a.Length()); }));
    // Same value as Length; only the declared integer width differs.
    info.members.push_back(Property("LongLength", Platform::IntType::Int64,
                                    [](const ZLuaArraysInstance& a) { return Value(a.Length()); }));
    info.members.push_back(Property("Rank", Platform::IntType::Int32, [](const ZLuaArraysInstance& a) {
        return Value(static_cast<int64_t>(a.Rank()));
    }));
    info.methods.push_back(DimensionMethod("GetLength", &ZLuaArraysInstance::GetLength));
    info.methods.push_back(DimensionMethod("GetLowerBound", &ZLuaArraysInstance::GetLowerBound));
    info.methods.push_back(DimensionMethod("GetUpperBound", &ZLuaArraysInstance::GetUpperBound));

    // Indexes are declared as Any so that FlatIndex does the conversion and reports a bad index
    // with the array's own messages.
    const std::vector<FieldType> indexes(static_cast<size_t>(entry.rank), FieldType{FieldKind::Any});
    Platform::MethodInfo get;
    get.name = "Get";
    for (const FieldType& index : indexes) {
        get.params.push_back(Platform::ParamInfo{index});
    }
    get.result = entry.element;
    get.invoke = [](void* self, std::span<const Value> args) { return Self(self).Get(args); };
    Platform::MethodInfo set;
    set.name = "Set";
    set.params = get.params;
    set.params.push_back(Platform::ParamInfo{entry.element});
    set.result = FieldType{FieldKind::Void};
    set.invoke = [](void* self, std::span<const Value> args) -> Value {
        // The value follows the indexes: for rank 2, arguments (1, 2, v) split into indexes (1, 2)
        // and value v.
        Self(self).Set(args.first(args.size() - 1), args.back());
        return std::monostate{};
    };
    info.methods.push_back(std::move(get));
    info.methods.push_back(std::move(set));

    Platform::IndexerInfo indexer;
    indexer.indexes = indexes;
    indexer.value = entry.element;
    indexer.get = [](void* self, std::span<const Value> at) { return Self(self).Get(at); };
    indexer.set = [](void* self, std::span<const Value> at, const Value& value) {
        Self(self).Set(at, value);
    };
    info.indexer = std::move(indexer);
}

}  // namespace

// For an element named "T", a szarray is "T[]", a rank 1 mdarray is "T[*]" and rank 3 is "T[,,]",
// with one comma fewer than the rank.
std::string ZLuaArraysRegistry::ArrayName(const std::string& elementName, int rank, bool szarray) {
    if (szarray) {
        return elementName + "[]";
    }
    if (rank == 1) {
        return elementName + "[*]";
    }
    return elementName + "[" + std::string(static_cast<size_t>(rank - 1), ',') + "]";
}

const ZLuaArraysRegistry::Entry& ZLuaArraysRegistry::Get(const FieldType& element, int rank, bool szarray) {
    if (rank < 1 || rank > MaxRank) {
        throw System::ArgumentOutOfRangeException(
            fmt::format("array rank {} is outside 1..{}", rank, MaxRank));
    }
    if (szarray && rank != 1) {
        throw System::ArgumentException("a single-dimension array has rank 1");
    }
    const FieldType clean = CleanElement(element);
    // The form is part of the key because a szarray and a rank 1 mdarray of the same element are
    // different types.
    const std::string key = fmt::format("{}|{}|{}", ElementKey(clean), rank, szarray ? "sz" : "md");
    Registry& registry = TheRegistry();
    // Held through creation, so two threads asking for a new type get the same entry. The mutex is
    // not recursive: nothing called from here on may call Get or Find.
    std::lock_guard lock(registry.mutex);
    if (const auto it = registry.byKey.find(key); it != registry.byKey.end()) {
        return *it->second;
    }
    auto entry = std::make_unique<Entry>();
    entry->element = clean;
    entry->rank = rank;
    entry->szarray = szarray;
    entry->info.fullName = ArrayName(clean.FullName(), rank, szarray);
    Describe(*entry);
    // Taken before the move below, which leaves entry null.
    const Entry& result = *entry;
    registry.byType.emplace(&entry->info, entry.get());
    registry.byKey.emplace(key, std::move(entry));
    return result;
}

// Matches by address, not by name, so a copy of an array's TypeInfo is not found. The shared base
// from ArrayBase is not registered either and gives null.
const ZLuaArraysRegistry::Entry* ZLuaArraysRegistry::Find(const Platform::TypeInfo& type) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.byType.find(&type);
    return it == registry.byType.end() ? nullptr : it->second;
}

const Platform::TypeInfo& ZLuaArraysRegistry::ArrayBase() {
    static const Platform::TypeInfo base = [] {
        Platform::TypeInfo info;
        info.fullName = "System.Array";
        return info;
    }();
    return base;
}

// One-way test of whether an array of `have` elements may be passed where `want` elements are
// expected. An array of a derived class fits its base class, but not the reverse.
bool ZLuaArraysRegistry::ElementsCompatible(const FieldType& have, const FieldType& want) {
    // An array of Any accepts the object-like kinds listed here. Numbers, booleans, enums and
    // structures are refused.
    if (want.kind == FieldKind::Any) {
        switch (have.kind) {
            case FieldKind::Object:
            case FieldKind::String:
            case FieldKind::List:
            case FieldKind::Bytes:
            case FieldKind::Callable:
            case FieldKind::Any:
                return true;
            default:
                return false;
        }
    }
    if (have.kind != want.kind) {
        return false;
    }
    switch (have.kind) {
        case FieldKind::Int:
            // Widths and signs must agree: an Int32 array does not fit an Int64 one.
            return have.intType == want.intType;
        case FieldKind::Enum:
        case FieldKind::Struct:
            // Compared by description address, so equal names are not enough.
            return have.Type() == want.Type();
        case FieldKind::Object:
            return have.Type() != nullptr && want.Type() != nullptr &&
                   have.Type()->IsSameOrSubclassOf(*want.Type());
        case FieldKind::List:
            // Nested lists follow the same rules at each level; a missing element type on either
            // side refuses the match.
            return have.element && want.element && ElementsCompatible(*have.element, *want.element);
        case FieldKind::Callable:
            return have.FullName() == want.FullName();
        default:
            // For the remaining kinds, such as Bool or String, an equal kind is enough.
            return true;
    }
}

}  // namespace ZLua
