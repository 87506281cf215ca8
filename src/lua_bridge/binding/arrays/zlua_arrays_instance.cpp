/*
 * Builds script arrays and turns script indexes into positions in one flat element list. Create
 * checks the bounds, fills a new list with the element default, then hands a szarray to Wrap and
 * builds a mdarray directly with its own bounds. Get and Set both go through FlatIndex, which
 * throws before an element is touched. A szarray has its length read from the shared list at the
 * time of the call, while a mdarray relies on the bounds stored at construction. Wrap shares one
 * process-wide cache, guarded by its mutex.
 */
#include "lua_bridge/binding/arrays/zlua_arrays_instance.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "lua_bridge/binding/binding_messages.h"

namespace ZLua {
namespace {

using Platform::FieldKind;
using Platform::FieldType;
using Platform::Value;

constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

// The wrappers of host lists that are alive, so that one list stays one script object.
struct WrapCache {
    std::mutex mutex;
    // Keyed by list address and array type, so one list seen as two array types gets two wrappers.
    // The weak pointers let unused wrappers die. A live wrapper owns its list, so a reused address
    // can only meet an expired entry, which Wrap overwrites.
    std::map<std::pair<const Platform::ValueList*, const ZLuaArraysRegistry::Entry*>,
             std::weak_ptr<ZLuaArraysInstance>>
        wrappers;
    // Cache size at which the next sweep runs; PruneExpired moves it.
    size_t pruneAt = 64;
};

WrapCache& TheWrapCache() {
    static WrapCache cache;
    return cache;
}

// Keeps sweeps rare: after one, the threshold is twice the number of survivors, but at least 64.
// With 40 survivors the next sweep waits for 80 entries, with 10 it waits for 64. The caller must
// hold the cache mutex.
void PruneExpired(WrapCache& cache) {
    if (cache.wrappers.size() < cache.pruneAt) {
        return;
    }
    std::erase_if(cache.wrappers, [](const auto& item) { return item.second.expired(); });
    cache.pruneAt = std::max<size_t>(64, cache.wrappers.size() * 2);
}

// Script numbers that are whole count as indexes, as Lua's own integer conversion allows.
bool ToIndex(const Value& value, int64_t& out) {
    if (const auto* i = std::get_if<int64_t>(&value)) {
        out = *i;
        return true;
    }
    if (const auto* d = std::get_if<double>(&value)) {
        // The limit stays below 2^63 (about 9.22e18), so the cast cannot overflow. 3.0 becomes 3,
        // while 3.5, NaN and infinity are refused.
        if (std::isfinite(*d) && std::trunc(*d) == *d && std::abs(*d) < 9.2e18) {
            out = static_cast<int64_t>(*d);
            return true;
        }
    }
    return false;
}

// Uses the first constructor that can be called without arguments, passing the declared defaults
// for its optional parameters. With no description, no such constructor, or one that throws a
// std::exception, the element default is nothing.
Value DefaultStruct(const FieldType& type) {
    const Platform::TypeInfo* info = type.Type();
    if (info == nullptr) {
        return std::monostate{};
    }
    for (const Platform::ConstructorInfo& constructor : info->constructors) {
        if (constructor.MinArgs() != 0 || !constructor.create) {
            continue;
        }
        std::vector<Value> args;
        for (const Platform::ParamInfo& param : constructor.params) {
            // MinArgs() is 0 here, which is taken to mean that each parameter has a default to
            // read.
            args.push_back(*param.defaultValue);
        }
        try {
            return constructor.create(args);
        } catch (const std::exception&) {
            return std::monostate{};
        }
    }
    return std::monostate{};
}

}  // namespace

ZLuaArraysInstance::ZLuaArraysInstance(const ZLuaArraysRegistry::Entry& type,
                                       std::shared_ptr<Platform::ValueList> items)
    : type_(&type), items_(std::move(items)) {}

// The loop runs over lowerBounds, so lengths must hold at least as many entries.
ZLuaArraysInstance::ZLuaArraysInstance(const ZLuaArraysRegistry::Entry& type,
                                       std::shared_ptr<Platform::ValueList> items,
                                       std::span<const int32_t> lowerBounds, std::span<const int32_t> lengths)
    : type_(&type), items_(std::move(items)) {
    for (size_t i = 0; i < lowerBounds.size() && i < lowerBounds_.size(); ++i) {
        lowerBounds_[i] = lowerBounds[i];
        lengths_[i] = lengths[i];
    }
}

std::shared_ptr<ZLuaArraysInstance> ZLuaArraysInstance::Wrap(const ZLuaArraysRegistry::Entry& type,
                                                             std::shared_ptr<Platform::ValueList> items) {
    WrapCache& cache = TheWrapCache();
    std::lock_guard lock(cache.mutex);
    // The key takes the raw pointer before items is moved into the new wrapper below. The lock is
    // held from this lookup to the store, so two threads cannot make two wrappers for one list.
    std::weak_ptr<ZLuaArraysInstance>& slot = cache.wrappers[{items.get(), &type}];
    if (std::shared_ptr<ZLuaArraysInstance> alive = slot.lock()) {
        return alive;
    }
    auto wrapper = std::make_shared<ZLuaArraysInstance>(type, std::move(items));
    // Stored before pruning: a slot still empty would count as expired and be erased.
    slot = wrapper;
    PruneExpired(cache);
    return wrapper;
}

std::shared_ptr<ZLuaArraysInstance> ZLuaArraysInstance::Create(const ZLuaArraysRegistry::Entry& type,
                                                               std::span<const int64_t> lowerBounds,
                                                               std::span<const int64_t> lengths) {
    const size_t rank = static_cast<size_t>(type.rank);
    // The rank comparison comes first, so lowerBounds[0] is read only when it exists.
    if (lowerBounds.size() != rank || lengths.size() != rank || (type.szarray && lowerBounds[0] != 0)) {
        return nullptr;
    }
    std::array<int32_t, ZLuaArraysRegistry::MaxRank> lower{};
    std::array<int32_t, ZLuaArraysRegistry::MaxRank> length{};
    bool empty = false;
    for (size_t i = 0; i < rank; ++i) {
        const int64_t lb = lowerBounds[i];
        const int64_t n = lengths[i];
        // The last index, lb + n - 1, must fit 32 bits too: lower bound 2147483647 allows length 1
        // but not 2. An empty dimension has no last index, so that test is skipped for it.
        if (lb < Int32Min || lb > Int32Max || n < 0 || n > Int32Max || (n > 0 && lb + n - 1 > Int32Max)) {
            return nullptr;
        }
        lower[i] = static_cast<int32_t>(lb);
        length[i] = static_cast<int32_t>(n);
        empty = empty || n == 0;
    }
    int64_t total = empty ? 0 : 1;
    for (size_t i = 0; i < rank && !empty; ++i) {
        // Dividing avoids an overflowing product. 4096 by 4096 gives exactly 2^24 elements and
        // passes; for 4096 by 4097 the quotient is 4095, less than 4096, so it is refused. Arrays
        // with an empty dimension skip the loop, which also avoids dividing by zero.
        if (total > MaxElements / length[i]) {
            return nullptr;
        }
        total *= length[i];
    }
    auto items = std::make_shared<Platform::ValueList>();
    items->items.assign(static_cast<size_t>(total), DefaultValue(type.element));
    if (type.szarray) {
        return Wrap(type, std::move(items));
    }
    return std::make_shared<ZLuaArraysInstance>(type, std::move(items), std::span(lower.data(), rank),
                                                std::span(length.data(), rank));
}

Value ZLuaArraysInstance::DefaultValue(const FieldType& type) {
    switch (type.kind) {
        case FieldKind::Bool:
            return false;
        case FieldKind::Int:
        case FieldKind::Enum:
            return int64_t{0};
        case FieldKind::Float:
        case FieldKind::Double:
            return 0.0;
        case FieldKind::Struct:
            // Elements share one default copy: values of structures are copied whenever they cross, and
            // a store replaces the element rather than changing it.
            return DefaultStruct(type);
        default:
            return std::monostate{};
    }
}

int64_t ZLuaArraysInstance::Length() const {
    if (IsSzArray()) {
        return static_cast<int64_t>(items_->items.size());
    }
    int64_t total = 1;
    for (int i = 0; i < Rank(); ++i) {
        total *= lengths_[static_cast<size_t>(i)];
    }
    return total;
}

void ZLuaArraysInstance::CheckDimension(int64_t dimension) const {
    if (dimension < 0 || dimension >= Rank()) {
        throw System::ArgumentOutOfRangeException(fmt::format(BindingMessages::IndexOutOfRange, dimension));
    }
}

int32_t ZLuaArraysInstance::GetLength(int64_t dimension) const {
    CheckDimension(dimension);
    if (IsSzArray()) {
        return static_cast<int32_t>(items_->items.size());
    }
    return lengths_[static_cast<size_t>(dimension)];
}

int32_t ZLuaArraysInstance::GetLowerBound(int64_t dimension) const {
    CheckDimension(dimension);
    return IsSzArray() ? 0 : lowerBounds_[static_cast<size_t>(dimension)];
}

int32_t ZLuaArraysInstance::GetUpperBound(int64_t dimension) const {
    // Summed in 64 bits, since lower bound 2147483647 with length 1 passes the 32-bit limit before
    // the subtraction. An empty dimension starting at 0 reports -1.
    return static_cast<int32_t>(int64_t{GetLowerBound(dimension)} + GetLength(dimension) - 1);
}

// All indexes are converted before any is range-checked, so a non-integer second index is reported
// ahead of a first one that is out of range.
size_t ZLuaArraysInstance::FlatIndex(std::span<const Value> indexes) const {
    const size_t rank = static_cast<size_t>(Rank());
    if (indexes.size() != rank) {
        throw System::ArgumentException(fmt::format(BindingMessages::IndexCount, rank));
    }
    std::array<int64_t, ZLuaArraysRegistry::MaxRank> at{};
    for (size_t i = 0; i < rank; ++i) {
        if (!ToIndex(indexes[i], at[i])) {
            throw System::ArgumentException(rank == 1 ? BindingMessages::IntegerIndex
                                                      : BindingMessages::IntegerIndices);
        }
    }
    size_t flat = 0;
    for (size_t i = 0; i < rank; ++i) {
        if (at[i] < Int32Min || at[i] > Int32Max) {
            throw System::ArgumentOutOfRangeException(fmt::format(BindingMessages::IndexOutOfInt32, at[i]));
        }
        const int64_t lower = IsSzArray() ? 0 : lowerBounds_[i];
        const int64_t length = IsSzArray() ? static_cast<int64_t>(items_->items.size()) : lengths_[i];
        const int64_t offset = at[i] - lower;
        if (offset < 0 || offset >= length) {
            throw System::ArgumentOutOfRangeException(fmt::format(BindingMessages::IndexOutOfRange, at[i]));
        }
        // Row-major order, the last index moving fastest. In a 2 by 3 array with lower bounds 0,
        // indexes (1, 2) give 0 * 2 + 1 = 1, then 1 * 3 + 2 = 5, the last of six elements.
        flat = flat * static_cast<size_t>(length) + static_cast<size_t>(offset);
    }
    return flat;
}

Value ZLuaArraysInstance::Get(std::span<const Value> indexes) const {
    return items_->items[FlatIndex(indexes)];
}

void ZLuaArraysInstance::Set(std::span<const Value> indexes, const Value& value) {
    // A bad index throws before the assignment, leaving the list unchanged. The value is stored as
    // given, without conversion to the element type.
    items_->items[FlatIndex(indexes)] = value;
}

}  // namespace ZLua
