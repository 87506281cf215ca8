/*
 * Translates between TypeInfo and FieldType in both directions and owns what it makes for that.
 * Built-in types sit in a fixed table and are recognised by address; other types are cached in
 * Maps under one mutex, and arrays come from ZLuaArraysRegistry. Where a FieldType needs a
 * function that returns its class, the type takes a numbered slot with a ready-made function.
 * Cached entries are never erased, so the pointers handed out stay valid after the lock is
 * released.
 */
#include "lua_bridge/binding/script_functions/zlua_functions_type_map.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "lua_bridge/binding/arrays/zlua_arrays_registry.h"

namespace ZLua {
namespace {

using Platform::FieldKind;
using Platform::FieldType;
using Platform::IntType;
using Platform::TypeInfo;

// One row of the built-in table. intType matters only where kind is Int; the other rows carry
// Int32 as a filler. The flags are independent: System.Decimal is a value type, yet neither
// primitive nor usable as an array element.
struct Builtin {
    const char* name;
    FieldKind kind;
    IntType intType;
    bool valueType;
    bool primitive;
    bool element;  // arrays of it can be made
};

// IntPtr, UIntPtr and Decimal have no exact value form in the binding: they can be named, boxed and
// compared, but no array of them is made, so that no array holds values of another type's range.
constexpr std::array<Builtin, 18> Builtins = {{
    {"System.Void", FieldKind::Void, IntType::Int32, true, false, false},
    {"System.Boolean", FieldKind::Bool, IntType::Int32, true, true, true},
    {"System.Char", FieldKind::Int, IntType::Char, true, true, true},
    {"System.Byte", FieldKind::Int, IntType::Byte, true, true, true},
    {"System.SByte", FieldKind::Int, IntType::SByte, true, true, true},
    {"System.Int16", FieldKind::Int, IntType::Int16, true, true, true},
    {"System.UInt16", FieldKind::Int, IntType::UInt16, true, true, true},
    {"System.Int32", FieldKind::Int, IntType::Int32, true, true, true},
    {"System.UInt32", FieldKind::Int, IntType::UInt32, true, true, true},
    {"System.Int64", FieldKind::Int, IntType::Int64, true, true, true},
    {"System.UInt64", FieldKind::Int, IntType::UInt64, true, true, true},
    {"System.Single", FieldKind::Float, IntType::Int32, true, true, true},
    {"System.Double", FieldKind::Double, IntType::Int32, true, true, true},
    {"System.IntPtr", FieldKind::Int, IntType::Int64, true, true, false},
    {"System.UIntPtr", FieldKind::Int, IntType::UInt64, true, true, false},
    {"System.Decimal", FieldKind::Double, IntType::Int32, true, false, false},
    {"System.Object", FieldKind::Any, IntType::Int32, false, false, true},
    {"System.String", FieldKind::String, IntType::Int32, false, false, true},
}};

// Both arrays run parallel to Builtins: index i belongs to row i. The addresses in infos are the
// identity of the built-in types, so they are taken only from the finished static in TheBuiltins.
struct BuiltinTypes {
    std::array<TypeInfo, Builtins.size()> infos;
    std::array<FieldType, Builtins.size()> fieldTypes;
};

const BuiltinTypes& TheBuiltins() {
    static const BuiltinTypes builtins = [] {
        BuiltinTypes made;
        for (size_t i = 0; i < Builtins.size(); ++i) {
            made.infos[i].fullName = Builtins[i].name;
            made.fieldTypes[i] = FieldType{Builtins[i].kind};
            made.fieldTypes[i].intType = Builtins[i].intType;
        }
        return made;
    }();
    return builtins;
}

// Tests whether the address lies inside the infos array; the distance from its start is then the
// row, 0 to 17. A TypeInfo elsewhere that has the same full name is not a built-in.
const Builtin* BuiltinOf(const TypeInfo& type, size_t* index = nullptr) {
    const BuiltinTypes& builtins = TheBuiltins();
    if (&type < builtins.infos.data() || &type >= builtins.infos.data() + builtins.infos.size()) {
        return nullptr;
    }
    const size_t i = static_cast<size_t>(&type - builtins.infos.data());
    if (index != nullptr) {
        *index = i;
    }
    return &Builtins[i];
}

// FieldType names a described class through a plain function pointer. Types that only the binding meets
// at run time (looked up by name, or made here) get one of these functions, each returning its slot.
constexpr size_t SlotCount = 2048;
// Filled under the Maps lock but read by SlotType without it. The release store and acquire load
// make sure that a reader who sees the pointer also sees the TypeInfo written before it.
std::array<std::atomic<const TypeInfo*>, SlotCount> g_slotTypes{};

// A plain function pointer cannot carry data, so the slot number is part of the function itself.
template <size_t I>
const TypeInfo* SlotType() {
    return g_slotTypes[I].load(std::memory_order_acquire);
}

// Expands to SlotType<0> up to SlotType<2047>, so entry n returns what slot n holds.
template <size_t... I>
constexpr std::array<const TypeInfo* (*)(), SlotCount> MakeSlotFunctions(std::index_sequence<I...>) {
    return {&SlotType<I>...};
}

constexpr std::array<const TypeInfo* (*)(), SlotCount> SlotFunctions =
    MakeSlotFunctions(std::make_index_sequence<SlotCount>{});

// Kept behind a unique_ptr, so the address of info, used as a key and handed to callers, does not
// change. FieldTypes made for the type share the signature.
struct CallableEntry {
    TypeInfo info;
    std::shared_ptr<const Platform::CallableSignature> signature;
};

// One mutex covers all the maps because a single request can fill two of them, such as slots and
// fieldTypes. The two FieldType maps are separate because one type can need both: an enumeration
// is kind Enum in fieldTypes but Object in objectFieldTypes. The mutex is not recursive, so code
// holding it must not call the public methods that lock it.
struct Maps {
    std::mutex mutex;
    std::unordered_map<const TypeInfo*, size_t> slots;
    std::unordered_map<const TypeInfo*, std::unique_ptr<FieldType>> fieldTypes;
    std::unordered_map<const TypeInfo*, std::unique_ptr<FieldType>> objectFieldTypes;
    std::map<std::string, std::unique_ptr<CallableEntry>, std::less<>> callables;
    std::unordered_map<const TypeInfo*, const CallableEntry*> callableByType;
};

Maps& TheMaps() {
    static Maps maps;
    return maps;
}

// Caller holds the lock.
const TypeInfo* (*SlotFunctionLocked(Maps& maps, const TypeInfo& type))() {
    if (const auto it = maps.slots.find(&type); it != maps.slots.end()) {
        return SlotFunctions[it->second];
    }
    // Slots are numbered by first use, so the map's size is the next free one: after three types
    // the next gets slot 3. At 2048 they are spent.
    const size_t slot = maps.slots.size();
    if (slot >= SlotCount) {
        return nullptr;
    }
    // Stored before the function is handed out, so a caller never gets a function whose slot is
    // still null.
    g_slotTypes[slot].store(&type, std::memory_order_release);
    maps.slots.emplace(&type, slot);
    return SlotFunctions[slot];
}

// Caller holds the lock; null when the type has no values or the slots are spent.
std::unique_ptr<FieldType> MakeFieldTypeLocked(Maps& maps, const TypeInfo& type) {
    // Callables come first: CallableType sets only a name on their TypeInfo, so the flags tested
    // below could not tell them from a class.
    if (const auto callable = maps.callableByType.find(&type); callable != maps.callableByType.end()) {
        auto made = std::make_unique<FieldType>(FieldType{FieldKind::Callable});
        made->signature = callable->second->signature;
        return made;
    }
    if (type.isStaticClass) {
        return nullptr;
    }
    const FieldKind kind = type.isEnum     ? FieldKind::Enum
                           : type.isStruct ? FieldKind::Struct
                                           : FieldKind::Object;
    const auto slot = SlotFunctionLocked(maps, type);
    if (slot == nullptr) {
        return nullptr;
    }
    return std::make_unique<FieldType>(FieldType{kind, slot});
}

}  // namespace

const TypeInfo* ZLuaFunctionsTypeMap::FindBuiltin(std::string_view fullName) {
    const BuiltinTypes& builtins = TheBuiltins();
    for (size_t i = 0; i < Builtins.size(); ++i) {
        if (fullName == Builtins[i].name) {
            return &builtins.infos[i];
        }
    }
    return nullptr;
}

// The full name alone is the identity: a later signature with a known name gets the type, and the
// signature, stored first.
const TypeInfo& ZLuaFunctionsTypeMap::CallableType(const Platform::CallableSignature& signature) {
    Maps& maps = TheMaps();
    std::lock_guard lock(maps.mutex);
    if (const auto it = maps.callables.find(signature.fullName); it != maps.callables.end()) {
        return it->second->info;
    }
    auto entry = std::make_unique<CallableEntry>();
    entry->info.fullName = signature.fullName;
    entry->signature = std::make_shared<const Platform::CallableSignature>(signature);
    const TypeInfo& info = entry->info;
    // The raw pointer is taken before the move below, which passes on ownership but leaves the
    // entry at its address.
    maps.callableByType.emplace(&entry->info, entry.get());
    maps.callables.emplace(signature.fullName, std::move(entry));
    return info;
}

const TypeInfo* ZLuaFunctionsTypeMap::FindCallable(std::string_view fullName) {
    Maps& maps = TheMaps();
    std::lock_guard lock(maps.mutex);
    const auto it = maps.callables.find(fullName);
    return it == maps.callables.end() ? nullptr : &it->second->info;
}

const Platform::CallableSignature* ZLuaFunctionsTypeMap::SignatureOf(const TypeInfo& type) {
    Maps& maps = TheMaps();
    std::lock_guard lock(maps.mutex);
    const auto it = maps.callableByType.find(&type);
    return it == maps.callableByType.end() ? nullptr : it->second->signature.get();
}

const FieldType* ZLuaFunctionsTypeMap::FieldTypeOf(const TypeInfo& type) {
    size_t builtin = 0;
    if (const Builtin* b = BuiltinOf(type, &builtin)) {
        return b->kind == FieldKind::Void ? nullptr : &TheBuiltins().fieldTypes[builtin];
    }
    const ZLuaArraysRegistry::Entry* array = ZLuaArraysRegistry::Find(type);
    // Arrays without the szarray flag convert as host objects, not as lists. This returns before
    // the lock is taken, since ObjectFieldTypeOf locks the same mutex.
    if (array != nullptr && !array->szarray) {
        return ObjectFieldTypeOf(type);
    }
    Maps& maps = TheMaps();
    std::lock_guard lock(maps.mutex);
    if (const auto it = maps.fieldTypes.find(&type); it != maps.fieldTypes.end()) {
        return it->second.get();
    }
    std::unique_ptr<FieldType> made;
    if (array != nullptr) {
        made = std::make_unique<FieldType>(FieldType{FieldKind::List});
        made->element = std::make_shared<const FieldType>(array->element);
    } else {
        made = MakeFieldTypeLocked(maps, type);
    }
    // A failure is not cached, so a later call tries again.
    if (!made) {
        return nullptr;
    }
    const FieldType* result = made.get();
    maps.fieldTypes.emplace(&type, std::move(made));
    return result;
}

// Declares kind Object whatever the type is. A type also requested through FieldTypeOf still takes
// only one slot, as both look it up in the same map.
const FieldType* ZLuaFunctionsTypeMap::ObjectFieldTypeOf(const TypeInfo& type) {
    Maps& maps = TheMaps();
    std::lock_guard lock(maps.mutex);
    if (const auto it = maps.objectFieldTypes.find(&type); it != maps.objectFieldTypes.end()) {
        return it->second.get();
    }
    const auto slot = SlotFunctionLocked(maps, type);
    if (slot == nullptr) {
        return nullptr;
    }
    auto made = std::make_unique<FieldType>(FieldType{FieldKind::Object, slot});
    const FieldType* result = made.get();
    maps.objectFieldTypes.emplace(&type, std::move(made));
    return result;
}

const TypeInfo* ZLuaFunctionsTypeMap::TypeOf(const FieldType& type) {
    switch (type.kind) {
        case FieldKind::Enum:
        case FieldKind::Object:
        case FieldKind::Struct:
            return type.Type();
        case FieldKind::Any:
            return FindBuiltin("System.Object");
        case FieldKind::List:
            // A List without an element type counts as an array of Any.
            return &ZLuaArraysRegistry::Get(type.element ? *type.element : FieldType{FieldKind::Any}, 1, true)
                        .info;
        // Bytes names no element type, so Byte is spelled out to get the array type that fits it.
        case FieldKind::Bytes: {
            FieldType byte{FieldKind::Int};
            byte.intType = IntType::Byte;
            return &ZLuaArraysRegistry::Get(byte, 1, true).info;
        }
        case FieldKind::Callable:
            return type.signature ? &CallableType(*type.signature) : nullptr;
        default:
            // The remaining kinds are matched by name; one that is not in the table gives null.
            return FindBuiltin(type.FullName());
    }
}

// The table must be asked first: built-in TypeInfos get only a name, so the flags would not show
// System.Int32 to be a value type.
bool ZLuaFunctionsTypeMap::IsValueType(const TypeInfo& type) {
    if (const Builtin* b = BuiltinOf(type)) {
        return b->valueType;
    }
    return type.isEnum || type.isStruct;
}

bool ZLuaFunctionsTypeMap::IsPrimitive(const TypeInfo& type) {
    const Builtin* b = BuiltinOf(type);
    return b != nullptr && b->primitive;
}

// A built-in goes by its own flag, as System.IntPtr has a FieldType but makes no arrays. For other
// types the test itself may create a FieldType and use up a slot, and false can also mean that the
// slots are spent.
bool ZLuaFunctionsTypeMap::CanBeElement(const TypeInfo& type) {
    if (const Builtin* b = BuiltinOf(type)) {
        return b->element;
    }
    return FieldTypeOf(type) != nullptr;
}

bool ZLuaFunctionsTypeMap::IsAssignable(const TypeInfo& from, const TypeInfo& to) {
    if (&to == FindBuiltin("System.Object") || from.IsSameOrSubclassOf(to)) {
        return true;
    }
    const ZLuaArraysRegistry::Entry* have = ZLuaArraysRegistry::Find(from);
    const ZLuaArraysRegistry::Entry* want = ZLuaArraysRegistry::Find(to);
    // Two arrays that are not related by inheritance still match when rank and szarray agree and
    // the registry accepts the element pair.
    return have != nullptr && want != nullptr && have->rank == want->rank && have->szarray == want->szarray &&
           ZLuaArraysRegistry::ElementsCompatible(have->element, want->element);
}

std::string_view ZLuaFunctionsTypeMap::NamespaceOf(const TypeInfo& type) {
    const std::string_view full = type.fullName;
    // Cutting at the first bracket keeps dots inside it out of the search:
    // "System.Action`1[System.Int32]" leaves "System.Action`1", whose last dot is at 6. The
    // returned view points into fullName and lives only as long as that string.
    const std::string_view head = full.substr(0, full.find('['));
    const size_t dot = head.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : full.substr(0, dot);
}

std::string_view ZLuaFunctionsTypeMap::NameOf(const TypeInfo& type) {
    const std::string_view full = type.fullName;
    const std::string_view head = full.substr(0, full.find('['));
    const size_t dot = head.rfind('.');
    // The dot is sought in the head but the cut is made in the full name, so the same example
    // gives "Action`1[System.Int32]".
    return dot == std::string_view::npos ? full : full.substr(dot + 1);
}

}  // namespace ZLua
