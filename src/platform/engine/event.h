// A multicast callback list. Adding, removing and raising are safe from any thread: the list is an
// immutable snapshot that a change replaces whole. Raising only copies the snapshot pointer (under a lock
// held for that copy alone), so no lock is held while handlers run and a handler may add or remove
// handlers (itself included); such changes apply from the next raise on.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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

    bool HasSubscribers() const { return !Snapshot()->empty(); }
    size_t Count() const { return Snapshot()->size(); }

    // Calls every handler of the current snapshot in subscription order. An exception from a handler
    // propagates to the caller and the remaining handlers are skipped, as with a plain multicast call.
    void Invoke(Args... args) const {
        const std::shared_ptr<const List> snapshot = Snapshot();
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

    std::shared_ptr<const List> Snapshot() const {
        std::lock_guard lock(pointerLock_);
        return list_;
    }

    // Changes are serialised among themselves; raising never waits for one to build its new list.
    template <typename Change>
    void Update(Change&& change) {
        std::lock_guard changing(changeLock_);
        auto next = std::make_shared<List>(*Snapshot());
        change(*next);
        std::shared_ptr<const List> replacement = std::move(next);
        std::lock_guard lock(pointerLock_);
        list_.swap(replacement);
    }

    std::shared_ptr<const List> list_;
    mutable std::mutex pointerLock_;
    std::mutex changeLock_;
    std::atomic<EventHandle> nextHandle_{1};
};

}  // namespace Platform
