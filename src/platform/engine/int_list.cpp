/*
 * Keeps a vector of 32-bit integers behind index checks and describes it to scripts. Get, Set and
 * RemoveAt go through one shared check before touching the storage, while Insert has its own
 * because it also accepts the position just past the end. Removal by value builds on the
 * front-to-back search. The type description at the end binds these methods under their script
 * names, so script calls meet the same checks as native ones.
 */
#include "platform/engine/int_list.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/type_builder.h"

namespace Platform {
namespace {

// A capacity is only a hint; reserving more than this up front would let a script's number decide how
// much memory is taken before anything is stored.
constexpr int MAX_RESERVED_CAPACITY = 1 << 16;

}  // namespace

int32_t IntList::Get(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)];
}

void IntList::Set(int index, int32_t value) {
    CheckIndex(index);
    items_[static_cast<size_t>(index)] = value;
}

void IntList::AddRange(const std::vector<int32_t>& values) {
    items_.insert(items_.end(), values.begin(), values.end());
}

void IntList::Insert(int index, int32_t value) {
    // Unlike CheckIndex this admits an index equal to the count: with three items, Insert(3, v)
    // appends and Insert(4, v) throws.
    if (index < 0 || index > Count()) {
        throw System::ArgumentOutOfRangeException(fmt::format(
            "Index must be within the bounds of the List, got {} for a count of {}", index, Count()));
    }
    items_.insert(items_.begin() + index, value);
}

int IntList::IndexOf(int32_t value) const {
    const auto found = std::find(items_.begin(), items_.end(), value);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

bool IntList::Remove(int32_t value) {
    const int index = IndexOf(value);
    if (index < 0) {
        return false;
    }
    // Erases a single position, so later duplicates stay: removing 5 from 5, 7, 5 leaves 7, 5.
    items_.erase(items_.begin() + index);
    return true;
}

void IntList::RemoveAt(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

void IntList::Sort() {
    std::sort(items_.begin(), items_.end());
}

void IntList::Reverse() {
    std::reverse(items_.begin(), items_.end());
}

// Must run before the index is cast to size_t or added to an iterator; a cast -1 would become a
// huge offset.
void IntList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) {
        throw System::ArgumentOutOfRangeException(fmt::format(
            "Index was out of range. Must be non-negative and less than the size of the collection, got {} "
            "for a count of {}",
            index, Count()));
    }
}

const TypeInfo& IntList::StaticType() {
    static const TypeInfo type =
        TypeBuilder<IntList>("System.Collections.Generic.List`1[System.Int32]")
            .Constructor<>()
            .Constructor([](int capacity) {
                // Refused before the cast below, where -1 would turn into an enormous reservation.
                if (capacity < 0) {
                    throw System::ArgumentOutOfRangeException("capacity must not be negative");
                }
                auto list = std::make_shared<IntList>();
                // Takes room for at most 65536 items: a capacity of 1000000 reserves 65536 and the
                // vector grows later as items arrive. The count is 0 either way.
                list->items_.reserve(static_cast<size_t>(std::min(capacity, MAX_RESERVED_CAPACITY)));
                return list;
            })
            .Constructor(
                [](std::vector<int32_t> items) { return std::make_shared<IntList>(std::move(items)); })
            .Property("Count", &IntList::Count)
            .Indexer([](const IntList& list, int index) { return list.Get(index); },
                     [](IntList& list, int index, int32_t value) { list.Set(index, value); })
            .Method("Add", &IntList::Add)
            .Method("AddRange", &IntList::AddRange)
            .Method("Insert", &IntList::Insert)
            .Method("Contains", &IntList::Contains)
            .Method("IndexOf", &IntList::IndexOf)
            .Method("Remove", &IntList::Remove)
            .Method("RemoveAt", &IntList::RemoveAt)
            .Method("Clear", &IntList::Clear)
            .Method("Sort", &IntList::Sort)
            .Method("Reverse", &IntList::Reverse)
            .Method("ToArray", [](const IntList& list) { return list.Items(); })
            .Build();
    return type;
}

}  // namespace Platform
