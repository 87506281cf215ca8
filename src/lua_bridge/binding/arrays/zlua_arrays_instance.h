// One array as scripts hold it: its array type, bounds and the element values. A szarray shares its
// element list with the host list it was made from, so script writes are seen by the host; a mdarray
// keeps its elements in row-major order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "lua_bridge/binding/arrays/zlua_arrays_registry.h"
#include "platform/engine/value.h"

namespace ZLua {

class ZLuaArraysInstance {
  public:
    // More elements than this are refused: a script must not be able to take the process's memory.
    static constexpr int64_t MaxElements = int64_t{1} << 24;

    ZLuaArraysInstance(const ZLuaArraysRegistry::Entry& type, std::shared_ptr<Platform::ValueList> items);
    ZLuaArraysInstance(const ZLuaArraysRegistry::Entry& type, std::shared_ptr<Platform::ValueList> items,
                       std::span<const int32_t> lowerBounds, std::span<const int32_t> lengths);

    // The szarray over a host list: the same wrapper for as long as one is alive, so that a list pushed
    // twice is one userdata.
    static std::shared_ptr<ZLuaArraysInstance> Wrap(const ZLuaArraysRegistry::Entry& type,
                                                    std::shared_ptr<Platform::ValueList> items);
    // A new array filled with the element type's default; null when the bounds are out of reach (a bound
    // past the 32-bit range, more than MaxElements elements).
    static std::shared_ptr<ZLuaArraysInstance> Create(const ZLuaArraysRegistry::Entry& type,
                                                      std::span<const int64_t> lowerBounds,
                                                      std::span<const int64_t> lengths);
    // The default value of an element of `type` (zero, false, or nothing).
    static Platform::Value DefaultValue(const Platform::FieldType& type);

    const ZLuaArraysRegistry::Entry& Type() const { return *type_; }
    const Platform::FieldType& Element() const { return type_->element; }
    int Rank() const { return type_->rank; }
    bool IsSzArray() const { return type_->szarray; }
    const std::shared_ptr<Platform::ValueList>& Items() const { return items_; }
    int64_t Length() const;

    // Dimension queries; throw System::ArgumentOutOfRangeException naming a dimension outside the rank.
    int32_t GetLength(int64_t dimension) const;
    int32_t GetLowerBound(int64_t dimension) const;
    int32_t GetUpperBound(int64_t dimension) const;

    // Element access by one index per dimension; throw with the array messages scripts see.
    Platform::Value Get(std::span<const Platform::Value> indexes) const;
    void Set(std::span<const Platform::Value> indexes, const Platform::Value& value);

  private:
    size_t FlatIndex(std::span<const Platform::Value> indexes) const;
    void CheckDimension(int64_t dimension) const;

    const ZLuaArraysRegistry::Entry* type_;
    std::shared_ptr<Platform::ValueList> items_;
    // mdarray only; a szarray's length is its list's, which the host may change.
    std::array<int32_t, ZLuaArraysRegistry::MaxRank> lowerBounds_{};
    std::array<int32_t, ZLuaArraysRegistry::MaxRank> lengths_{};
};

}  // namespace ZLua
