// An event of a platform facility that both native code and scripts listen to (a walker's path completed,
// an animation state's complete): native handlers by handle, script listeners by the callable they came
// as (found again for removal by the script function they were made from). Every handler runs on its own:
// one that throws is logged and the others still run; a script listener that can never run again (its
// script domain was replaced by a reboot) is dropped quietly. A handler may add or remove handlers while the
// event runs; additions take part from the next raise, removals at once. Raising allocates nothing.
// Main thread only.
#pragma once

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/debug.h"
#include "platform/engine/event.h"
#include "platform/engine/type_builder.h"
#include "platform/engine/value.h"

namespace Platform {

template <typename... A>
class ScriptEvent {
  public:
    using Listener = std::shared_ptr<Callable>;
    using Handler = std::function<void(A...)>;

    ScriptEvent() = default;
    ScriptEvent(const ScriptEvent&) = delete;
    ScriptEvent& operator=(const ScriptEvent&) = delete;

    EventHandle Add(Handler handler) {
        if (!handler) {
            return 0;
        }
        entries_.push_back(Entry{nextHandle_, nullptr, std::make_shared<const Handler>(std::move(handler))});
        return nextHandle_++;
    }
    void Remove(EventHandle handle) {
        for (Entry& e : entries_) {
            if (e.handle == handle && handle != 0) {
                Drop(e);
                return;
            }
        }
    }
    // A script function; adding nothing is ignored, adding one twice makes it run twice.
    void AddListener(const Listener& listener) {
        if (!listener) {
            return;
        }
        Handler call = [listener](A... args) {
            const std::array<Value, sizeof...(A)> values{ValueTraits<std::decay_t<A>>::To(args)...};
            listener->Invoke(std::span<const Value>(values.data(), values.size()));
        };
        entries_.push_back(Entry{nextHandle_++, listener, std::make_shared<const Handler>(std::move(call))});
    }
    // Removes the most recent registration of this script function; an unknown one is ignored.
    void RemoveListener(const Listener& listener) {
        if (!listener) {
            return;
        }
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->call && it->listener && it->listener->SameTarget(*listener)) {
                Drop(*it);
                return;
            }
        }
    }
    void RemoveAllListeners() {
        if (raising_ == 0) {
            entries_.clear();
            return;
        }
        for (Entry& e : entries_) {
            e.call = nullptr;
            e.listener = nullptr;
        }
        dropped_ = true;
    }
    size_t ListenerCount() const {
        return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                 [](const Entry& e) { return e.call != nullptr; }));
    }

    void Invoke(A... args) {
        ++raising_;
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            // A copy of the pointer: a handler that adds another may move the entries while it runs.
            const std::shared_ptr<const Handler> call = entries_[i].call;
            if (!call) {
                continue;
            }
            if (entries_[i].listener && !entries_[i].listener->IsLive()) {
                Drop(entries_[i]);
                continue;
            }
            try {
                (*call)(args...);
            } catch (const std::exception& e) {
                Debug::LogException(e);
            }
        }
        if (--raising_ == 0 && dropped_) {
            std::erase_if(entries_, [](const Entry& e) { return !e.call; });
            dropped_ = false;
        }
    }

  private:
    struct Entry {
        EventHandle handle;
        Listener listener;
        std::shared_ptr<const Handler> call;  // null once removed
    };

    // Entries are only erased once no raise is under way, so the raising loop's indexes stay valid.
    void Drop(Entry& e) {
        e.call = nullptr;
        e.listener = nullptr;
        dropped_ = true;
        if (raising_ == 0) {
            std::erase_if(entries_, [](const Entry& x) { return !x.call; });
            dropped_ = false;
        }
    }

    std::vector<Entry> entries_;
    EventHandle nextHandle_ = 1;
    int raising_ = 0;
    bool dropped_ = false;
};

// The description of one script event type `E` (a ScriptEvent<A...> or a class derived from one):
// AddListener, RemoveListener, RemoveAllListeners, Invoke and ListenerCount, with the listener declared as
// the callable of the event's arguments, so that scripts pass plain functions.
template <typename E, typename... A>
TypeInfo DescribeScriptEvent(std::string fullName) {
    auto listenerOf = [](const Value& value) -> std::shared_ptr<Callable> {
        if (std::holds_alternative<std::monostate>(value)) {
            return nullptr;
        }
        if (const auto* callable = std::get_if<std::shared_ptr<Callable>>(&value)) {
            return *callable;
        }
        ThrowValueMismatch("a callable", value);
    };
    TypeInfo type =
        TypeBuilder<E>(std::move(fullName))
            .Method("AddListener", [listenerOf](E& e, Value l) { e.AddListener(listenerOf(l)); })
            .Method("RemoveListener", [listenerOf](E& e, Value l) { e.RemoveListener(listenerOf(l)); })
            .Method("RemoveAllListeners", [](E& e) { e.RemoveAllListeners(); })
            .Method("Invoke", [](E& e, A... args) { e.Invoke(args...); })
            .Property("ListenerCount", [](const E& e) { return static_cast<int>(e.ListenerCount()); })
            .Build();
    const FieldType listenerType = ValueTraits<std::function<void(A...)>>::Type();
    for (MethodInfo& method : type.methods) {
        if (method.name == "AddListener" || method.name == "RemoveListener") {
            method.params.at(0).type = listenerType;
        }
    }
    return type;
}

}  // namespace Platform
