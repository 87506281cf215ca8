// A multicast callback list. Adding, removing and raising are safe from any thread: the list is an
// immutable snapshot swapped in with compare-and-swap, so raising takes no lock and a handler may add or
// remove handlers (itself included) while it runs; such changes apply from the next raise on.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Platform {

// Identifies one subscription; 0 is never issued, so a default handle is "not subscribed".
using EventHandle = uint64_t;

template <typename... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() : list_(std::make_shared<const List>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventHandle Add(Handler handler) {
        const EventHandle handle = nextHandle_.fetch_add(1, std::memory_order_relaxed);
        Update([&](List& list) { list.push_back(Entry{handle, handler}); });
        return handle;
    }

    // Removing an unknown or already removed handle is harmless.
    void Remove(EventHandle handle) {
        if (handle == 0) {
            return;
        }
        Update([&](List& list) { std::erase_if(list, [&](const Entry& e) { return e.handle == handle; }); });
    }

    void Clear() {
        Update([](List& list) { list.clear(); });
    }

    bool HasSubscribers() const { return !list_.load(std::memory_order_acquire)->empty(); }
    size_t Count() const { return list_.load(std::memory_order_acquire)->size(); }

    // Calls every handler of the current snapshot in subscription order. An exception from a handler
    // propagates to the caller and the remaining handlers are skipped, as with a plain multicast call.
    void Invoke(Args... args) const {
        const std::shared_ptr<const List> snapshot = list_.load(std::memory_order_acquire);
        for (const Entry& entry : *snapshot) {
            entry.handler(args...);
        }
    }

  private:
    struct Entry {
        EventHandle handle;
        Handler handler;
    };
    using List = std::vector<Entry>;

    template <typename Change>
    void Update(Change&& change) {
        std::shared_ptr<const List> current = list_.load(std::memory_order_acquire);
        for (;;) {
            auto next = std::make_shared<List>(*current);
            change(*next);
            std::shared_ptr<const List> replacement = std::move(next);
            if (list_.compare_exchange_weak(current, replacement, std::memory_order_acq_rel,
                                            std::memory_order_acquire)) {
                return;
            }
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<EventHandle> nextHandle_{1};
};

}  // namespace Platform
