// A growable list of 32-bit integers for scripts ("System.Collections.Generic.List`1[System.Int32]"),
// indexed from 0. Held by scripts under shared ownership; one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

namespace Platform {

class TypeInfo;

class IntList {
  public:
    IntList() = default;
    explicit IntList(std::vector<int32_t> items) : items_(std::move(items)) {}

    static const TypeInfo& StaticType();

    int Count() const { return static_cast<int>(items_.size()); }
    // System::ArgumentOutOfRangeException outside 0..Count-1.
    int32_t Get(int index) const;
    void Set(int index, int32_t value);
    void Add(int32_t value) { items_.push_back(value); }
    void AddRange(const std::vector<int32_t>& values);
    // 0..Count; System::ArgumentOutOfRangeException otherwise.
    void Insert(int index, int32_t value);
    bool Contains(int32_t value) const { return IndexOf(value) >= 0; }
    // The first position of `value`, or -1.
    int IndexOf(int32_t value) const;
    // Removes the first `value`; false when there is none.
    bool Remove(int32_t value);
    void RemoveAt(int index);
    void Clear() { items_.clear(); }
    void Sort();
    void Reverse();
    const std::vector<int32_t>& Items() const { return items_; }

  private:
    void CheckIndex(int index) const;
    std::vector<int32_t> items_;
};

}  // namespace Platform
