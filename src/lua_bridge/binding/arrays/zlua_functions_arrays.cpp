/*
 * Serves array requests from Lua scripts: naming array types, creating arrays, and copying a
 * szarray out as bytes or a table. An entry point checks its arguments, resolves an element or
 * array type to a registry entry, and passes that entry on to be pushed. Problems found by the
 * entry points themselves are returned through BindingEntry, while the bounds readers return
 * nothing and raise through Refusal instead. Bounds travel in buffers of MaxRank places, so a rank
 * must be known to lie within 1..MaxRank before it sizes a span over them.
 */
#include "lua_bridge/binding/arrays/zlua_functions_arrays.h"

#include <array>
#include <cstring>

#include "lua_bridge/binding/arrays/zlua_arrays_lua.h"
#include "lua_bridge/binding/arrays/zlua_arrays_registry.h"
#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_messages.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/script_functions/zlua_functions_support.h"
#include "lua_bridge/binding/script_functions/zlua_functions_type_map.h"
#include "lua_bridge/binding/zlua_binding.h"

namespace ZLua {
namespace {

using Entry = ZLuaArraysRegistry::Entry;
using Platform::FieldKind;
using Platform::FieldType;
using Platform::IntType;
using Platform::TypeInfo;

// Bounds buffers have this fixed size and own no heap memory, so a Lua error raised past them
// leaves nothing to free.
constexpr int MaxRank = ZLuaArraysRegistry::MaxRank;
using Bounds = std::array<int64_t, MaxRank>;

// Folds three failures into null: a type that cannot be an element, one with no field type, and an
// exception from the registry. Catching here keeps C++ exceptions out of the Lua frames above, and
// callers turn null into their own message.
const Entry* ArrayEntryOf(const TypeInfo& element, int rank, bool szarray) noexcept {
    try {
        if (!ZLuaFunctionsTypeMap::CanBeElement(element)) {
            return nullptr;
        }
        const FieldType* type = ZLuaFunctionsTypeMap::FieldTypeOf(element);
        return type != nullptr ? &ZLuaArraysRegistry::Get(*type, rank, szarray) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// Null means either that the argument is no type or that its type is no array type; callers report
// both alike.
const Entry* ArrayEntryAt(lua_State* L, int index) {
    const TypeInfo* type = ZLuaFunctionsSupport::ToType(L, index);
    return type != nullptr ? ZLuaArraysRegistry::Find(*type) : nullptr;
}

// A table holding exactly `rank` whole numbers at 1..rank and nothing else, into `out`.
void ReadSequence(lua_State* L, int index, int rank, const char* what, Bounds& out) {
    // `index` has to be an absolute stack position, since the pushes below would shift what a
    // negative one refers to.
    if (lua_type(L, index) != LUA_TTABLE) {
        Refusal::Raise(L, BindingMessages::MdBoundsNotTable, what);
    }
    // The key walk holds a key and a value at once, so room is reserved before anything is pushed.
    if (lua_checkstack(L, 3) == 0) {
        Refusal::RaiseText(L, BindingMessages::StackOverflow);
    }
    // The raw length ignores metamethods and says nothing about keys outside 1..count, which is
    // why the keys are counted separately below.
    const lua_Unsigned count = lua_rawlen(L, index);
    for (lua_Unsigned i = 1; i <= count; ++i) {
        lua_rawgeti(L, index, static_cast<lua_Integer>(i));
        int64_t value = 0;
        const bool whole = ZLuaFunctionsSupport::ToInteger(L, -1, value);
        lua_pop(L, 1);
        if (!whole) {
            Refusal::Raise(L, BindingMessages::MdBoundsNotIntegers, what);
        }
        // The table may be longer than the buffer. Entries past MaxRank are still checked to be
        // whole numbers but not stored, and the length test at the end refuses the table.
        if (i <= static_cast<lua_Unsigned>(MaxRank)) {
            out[i - 1] = value;
        }
    }
    // The loop above proved that 1..count are present, so a total of exactly count keys rules out
    // others. For {2, 3, x = 1} the length is 2 but the walk reaches a third key, and the table is
    // refused.
    lua_Unsigned keys = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        lua_pop(L, 1);
        // Stopping at the first surplus key bounds the walk to count + 1 steps. lua_next pops the
        // key only when it reaches the end, so leaving early must pop it here.
        if (++keys > count) {
            lua_pop(L, 1);
            break;
        }
    }
    if (keys != count) {
        Refusal::Raise(L, BindingMessages::MdBoundsNotIntegers, what);
    }
    // Length comes last, so for rank 2 the table {1, "a", 3} is reported for its contents and not
    // for its three entries.
    if (count != static_cast<lua_Unsigned>(rank)) {
        Refusal::Raise(L, BindingMessages::MdBoundsLength, what, rank);
    }
}

// Adds the one rule that separates sizes from lower bounds: a size may be zero but not negative,
// while lower bounds may be negative.
void ReadSizes(lua_State* L, int index, int rank, Bounds& out) {
    ReadSequence(L, index, rank, "sizes", out);
    for (int i = 0; i < rank; ++i) {
        if (out[static_cast<size_t>(i)] < 0) {
            Refusal::RaiseText(L, BindingMessages::MdSizesNegative);
        }
    }
}

// Bytes per element of the element types whose values have a fixed binary form; 0 for the others.
size_t BlittableWidth(const FieldType& element) {
    switch (element.kind) {
        case FieldKind::Bool:
            return 1;
        case FieldKind::Float:
        case FieldKind::Enum:
            return 4;
        case FieldKind::Double:
            return 8;
        case FieldKind::Int:
            switch (element.intType) {
                case IntType::SByte:
                case IntType::Byte:
                    return 1;
                case IntType::Int16:
                case IntType::UInt16:
                case IntType::Char:
                    return 2;
                case IntType::Int32:
                case IntType::UInt32:
                    return 4;
                case IntType::Int64:
                case IntType::UInt64:
                    return 8;
            }
            // Reached only by an integer type outside the cases above; zero makes ToBytes refuse
            // it.
            return 0;
        default:
            return 0;
    }
}

// Little-endian, as the platforms the shell runs on store numbers.
void AddElementBytes(luaL_Buffer& buffer, const Platform::Value& item, const FieldType& element,
                     size_t width) {
    // Stays zero when the item holds none of the alternatives tested below, so such an element is
    // written as `width` zero bytes.
    uint64_t bits = 0;
    if (const auto* i = std::get_if<int64_t>(&item)) {
        // The conversion wraps modulo 2^64, so the low bytes keep the two's complement form: -2 as
        // Int16 is written FE FF.
        bits = static_cast<uint64_t>(*i);
    } else if (const auto* d = std::get_if<double>(&item)) {
        if (element.kind == FieldKind::Float) {
            // The value must be narrowed before its bits are taken, because the low half of a
            // double is not a float. 1.0 becomes 0x3F800000 and is written 00 00 80 3F; the low
            // four bytes of the double would all be zero.
            const float f = static_cast<float>(*d);
            uint32_t narrow = 0;
            std::memcpy(&narrow, &f, sizeof(narrow));
            bits = narrow;
        } else {
            std::memcpy(&bits, d, sizeof(bits));
        }
    } else if (const auto* b = std::get_if<bool>(&item)) {
        bits = *b ? 1 : 0;
    }
    for (size_t i = 0; i < width; ++i) {
        luaL_addchar(&buffer, static_cast<char>((bits >> (8 * i)) & 0xff));
    }
}

// The result points into the type description's own string, so it is usable only while that
// description lives. Failures give "?", so that wording a refusal cannot itself throw.
const char* ElementName(const FieldType& element) noexcept {
    try {
        const TypeInfo* type = ZLuaFunctionsTypeMap::TypeOf(element);
        return type != nullptr ? type->fullName.c_str() : "?";
    } catch (...) {
        return "?";
    }
}

// Only these kinds are asked for a class description. ToBytes tests this before the width, so an
// enum without its class is refused even though its width would be 4.
bool MissingElementClass(const FieldType& element) {
    switch (element.kind) {
        case FieldKind::Enum:
        case FieldKind::Object:
        case FieldKind::Struct:
            return element.Type() == nullptr;
        default:
            return false;
    }
}

// The common last step of both szarray constructors: one dimension with lower bound 0. The spans
// refer to this frame's variables and are valid only during the PushNew call. The caller must
// already have refused a negative length.
int PushNewSzArray(lua_State* L, const Entry& type, int64_t length) {
    const int64_t lower = 0;
    if (!ZLuaArraysLua::PushNew(L, type, std::span(&lower, 1), std::span(&length, 1))) {
        return BindingEntry::RefuseText(BindingMessages::SzArrayFailed);
    }
    return 1;
}

}  // namespace

int ZLuaFunctionsArrays::MakeSzArrayType(lua_State* L) {
    const TypeInfo* element = ZLuaFunctionsSupport::ToType(L, 1);
    if (element == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::SzTypeExpectsElement);
    }
    const Entry* array = ArrayEntryOf(*element, 1, true);
    if (array == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::SzTypeFailed);
    }
    ZLuaBinding::PushTypeTable(L, array->info);
    return 1;
}

int ZLuaFunctionsArrays::MakeMdArrayType(lua_State* L) {
    const TypeInfo* element = ZLuaFunctionsSupport::ToType(L, 1);
    if (element == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::MdTypeExpectsElement);
    }
    int64_t rank = 0;
    // The range is tested on the 64-bit value, before the cast to int. Cast first, 4294967297
    // would typically turn into 1 and pass.
    if (!ZLuaFunctionsSupport::ToInteger(L, 2, rank) || rank < 1 || rank > MaxRank) {
        return BindingEntry::RefuseText(BindingMessages::MdTypeRank);
    }
    // With szarray false, rank 1 yields "X[*]", a different type from the "X[]" of
    // MakeSzArrayType.
    const Entry* array = ArrayEntryOf(*element, static_cast<int>(rank), false);
    if (array == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::MdTypeFailed);
    }
    ZLuaBinding::PushTypeTable(L, array->info);
    return 1;
}

int ZLuaFunctionsArrays::NewSzArrayByElementType(lua_State* L) {
    const TypeInfo* element = ZLuaFunctionsSupport::ToType(L, 1);
    if (element == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::SzByElementExpectsElement);
    }
    int64_t length = 0;
    if (!ZLuaFunctionsSupport::ToInteger(L, 2, length)) {
        return BindingEntry::RefuseText(BindingMessages::SzByElementExpectsLength);
    }
    if (length < 0) {
        return BindingEntry::RefuseText(BindingMessages::SzByElementLength);
    }
    // The registry is asked only after the length has passed, so a refused call adds no array type
    // to it.
    const Entry* array = ArrayEntryOf(*element, 1, true);
    if (array == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::SzArrayFailed);
    }
    return PushNewSzArray(L, *array, length);
}

int ZLuaFunctionsArrays::NewSzArrayBySzArrayType(lua_State* L) {
    const Entry* array = ArrayEntryAt(L, 1);
    if (array == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::SzByTypeExpectsType);
    }
    // Testing the rank before the kind gives "X[,]" the message about rank, while "X[*]", which
    // has rank 1, falls through to the message about the kind.
    if (array->rank != 1) {
        return BindingEntry::RefuseText(BindingMessages::SzByTypeExpectsRankOne);
    }
    if (!array->szarray) {
        return BindingEntry::RefuseText(BindingMessages::SzByTypeExpectsType);
    }
    int64_t length = 0;
    if (!ZLuaFunctionsSupport::ToInteger(L, 2, length)) {
        return BindingEntry::RefuseText(BindingMessages::SzByTypeExpectsLength);
    }
    if (length < 0) {
        return BindingEntry::RefuseText(BindingMessages::SzByTypeLength);
    }
    return PushNewSzArray(L, *array, length);
}

int ZLuaFunctionsArrays::NewMdArrayByMdArrayType(lua_State* L) {
    const Entry* array = ArrayEntryAt(L, 1);
    if (array == nullptr || array->szarray) {
        return BindingEntry::RefuseText(BindingMessages::MdByTypeExpectsType);
    }
    Bounds lower{};
    Bounds sizes{};
    // Both tables need one entry per dimension of the type. For "X[,]", lower bounds {1, 0} with
    // sizes {2, 3} describe indices 1..2 by 0..2.
    ReadSequence(L, 2, array->rank, "lowbounds", lower);
    ReadSizes(L, 3, array->rank, sizes);
    const size_t rank = static_cast<size_t>(array->rank);
    // The spans are cut to the rank, so the unused zeros at the end of the buffers are not taken
    // for further dimensions.
    if (!ZLuaArraysLua::PushNew(L, *array, std::span(lower.data(), rank), std::span(sizes.data(), rank))) {
        return BindingEntry::RefuseText(BindingMessages::MdByTypeFailed);
    }
    return 1;
}

int ZLuaFunctionsArrays::NewMdArrayBySpec(lua_State* L) {
    const TypeInfo* element = ZLuaFunctionsSupport::ToType(L, 1);
    if (element == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::MdBySpecExpectsElement);
    }
    // lua_rawlen also answers for strings and userdata, so the argument must be known to be a
    // table before its length can stand for a rank.
    if (lua_type(L, 3) != LUA_TTABLE) {
        return BindingEntry::RefuseText(BindingMessages::MdBySpecSizesTable);
    }
    // No array type is given here to supply the rank, so the sizes table decides it and the lower
    // bounds must then match. The limit is checked before the narrowing to int and before the rank
    // indexes the buffers.
    const lua_Unsigned count = lua_rawlen(L, 3);
    if (count < 1 || count > static_cast<lua_Unsigned>(MaxRank)) {
        return BindingEntry::RefuseText(BindingMessages::MdBySpecRank);
    }
    const int rank = static_cast<int>(count);
    Bounds lower{};
    Bounds sizes{};
    ReadSequence(L, 2, rank, "lowbounds", lower);
    ReadSizes(L, 3, rank, sizes);
    // One dimension from zero is the plain single-dimension array, as the host's runtime makes it.
    const bool szarray = rank == 1 && lower[0] == 0;
    // Lower bound {0} with size {5} selects "X[]", {1} with {5} selects "X[*]", and two entries in
    // each table select "X[,]".
    const Entry* array = ArrayEntryOf(*element, rank, szarray);
    const size_t n = static_cast<size_t>(rank);
    if (array == nullptr ||
        !ZLuaArraysLua::PushNew(L, *array, std::span(lower.data(), n), std::span(sizes.data(), n))) {
        return BindingEntry::RefuseText(BindingMessages::MdBySpecFailed);
    }
    return 1;
}

int ZLuaFunctionsArrays::ToBytes(lua_State* L) {
    const ZLuaArraysInstance* array = ZLuaArraysLua::ToArray(L, 1);
    if (array == nullptr) {
        // An argument with a known userdata type is named in the refusal; anything else gets the
        // usage text.
        if (const TypeInfo* other = ZLuaArraysLua::UserdataType(L, 1)) {
            return BindingEntry::Refuse(BindingMessages::ToBytesExpectsSz, other->fullName.c_str());
        }
        return BindingEntry::RefuseText(BindingMessages::ToBytesUsage);
    }
    if (!array->IsSzArray()) {
        return BindingEntry::Refuse(BindingMessages::ToBytesExpectsSz, array->Type().info.fullName.c_str());
    }
    const FieldType& element = array->Element();
    if (MissingElementClass(element)) {
        return BindingEntry::RefuseText(BindingMessages::ToBytesNoElementClass);
    }
    const size_t width = BlittableWidth(element);
    if (width == 0) {
        return BindingEntry::Refuse(BindingMessages::NotBlittable, ElementName(element));
    }
    // The buffer may keep its own value on the Lua stack until luaL_pushresult, so nothing may be
    // left on the stack in between; AddElementBytes only adds characters. An Int32 array {1, 256}
    // gives 01 00 00 00 00 01 00 00, and an empty array gives an empty string.
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    const Platform::ValueList& items = *array->Items();
    for (size_t i = 0; i < items.items.size(); ++i) {
        AddElementBytes(buffer, items.items[i], element, width);
    }
    luaL_pushresult(&buffer);
    return 1;
}

int ZLuaFunctionsArrays::ToTable(lua_State* L) {
    const ZLuaArraysInstance* array = ZLuaArraysLua::ToArray(L, 1);
    if (array == nullptr) {
        return BindingEntry::RefuseText(BindingMessages::ToTableUsage);
    }
    if (!array->IsSzArray()) {
        return BindingEntry::RefuseText(BindingMessages::MdArrayToTable);
    }
    // No width is required here, so element kinds that ToBytes refuses as not blittable still
    // reach PushTable.
    ZLuaArraysLua::PushTable(L, *array->Items(), array->Element());
    return 1;
}

}  // namespace ZLua
