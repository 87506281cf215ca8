// A pool of value records of one kind, reused through a free list (records never move): a slot handed back
// keeps its heap buffers when asked to (recyclable tweens), so starting a tween allocates nothing once the
// pool is warm.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tween/stable_array.h"

namespace Platform::Motion {

template <typename C>
class ChannelStore {
  public:
    uint32_t Acquire() {
        if (!free_.empty()) {
            const uint32_t index = free_.back();
            free_.pop_back();
            return index;
        }
        return static_cast<uint32_t>(items_.Grow());
    }

    // Drops the getter and setter (and with them what they hold); `keepMemory` keeps the record's other
    // buffers for the next tween, otherwise the record starts afresh.
    void Release(uint32_t index, bool keepMemory) {
        C& item = items_[index];
        if (keepMemory) {
            item.setter = nullptr;
            item.getter = nullptr;
        } else {
            item = C{};
        }
        free_.push_back(index);
    }

    C& operator[](uint32_t index) { return items_[index]; }
    const C& operator[](uint32_t index) const { return items_[index]; }
    void Clear() {
        items_.Clear();
        free_.clear();
    }

  private:
    StableArray<C> items_;  // a setter may start tweens while it runs: its record must not move
    std::vector<uint32_t> free_;
};

}  // namespace Platform::Motion
