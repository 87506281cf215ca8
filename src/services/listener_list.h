// A list of listeners that scripts add to and remove from (the multicast events of the service facades).
// Each listener is called on its own, so one that fails (logged) does not keep the value from the others;
// a listener is found again for removal by the script function it was made from. Main thread only.
#pragma once

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lua_bridge/g_lua_env.h"
#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"
#include "platform/engine/value.h"

namespace Framework {

template <typename... A>
class ListenerList {
  public:
    using Listener = std::shared_ptr<Platform::Callable>;

    explicit ListenerList(std::string what) : what_(std::move(what)) {}
    virtual ~ListenerList() = default;

    // Adding nothing is ignored; adding one twice makes it run twice.
    void AddListener(const Listener& listener) {
        if (!listener) {
            return;
        }
        entries_.push_back(Entry{listener, Platform::ValueTraits<std::function<void(A...)>>::From(listener),
                                 GLuaEnv::ResetGeneration()});
        OnListenerAdded(entries_.back().call);
    }
    // A native listener (the shell's own code and tests).
    void Add(std::function<void(A...)> listener) {
        if (!listener) {
            return;
        }
        entries_.push_back(Entry{nullptr, std::move(listener), -1});
        OnListenerAdded(entries_.back().call);
    }
    // Removes the most recent registration of this script function; an unknown one is ignored.
    void RemoveListener(const Listener& listener) {
        if (!listener) {
            return;
        }
        const auto found = std::find_if(entries_.rbegin(), entries_.rend(), [&](const Entry& e) {
            return e.callable && e.callable->SameTarget(*listener);
        });
        if (found != entries_.rend()) {
            entries_.erase(std::next(found).base());
        }
    }
    void RemoveAllListeners() { entries_.clear(); }
    size_t ListenerCount() const { return entries_.size(); }
    // Listeners that would run now: those of a domain that a reboot replaced do not count.
    size_t LiveListenerCount() const {
        return static_cast<size_t>(
            std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return IsLive(e); }));
    }

    // Calls every listener of the moment, in the order added; those of a domain that a reboot replaced
    // are dropped without a call. Returns how many ran to their end.
    size_t Invoke(A... args) {
        std::erase_if(entries_, [](const Entry& e) { return !IsLive(e); });
        const std::vector<Entry> snapshot = entries_;
        size_t succeeded = 0;
        for (const Entry& entry : snapshot) {
            try {
                entry.call(args...);
                ++succeeded;
            } catch (const std::exception& e) {
                Platform::Debug::LogError(what_ + ": a listener failed: " + e.what());
            }
        }
        return succeeded;
    }

  protected:
    // Called with each listener as it is added.
    virtual void OnListenerAdded(const std::function<void(A...)>& /*listener*/) {}

  private:
    struct Entry {
        Listener callable;
        std::function<void(A...)> call;
        // The script domain the listener came from; -1 for a native one.
        int32_t generation;
    };

    static bool IsLive(const Entry& e) {
        return e.generation < 0 || e.generation == GLuaEnv::ResetGeneration();
    }

    std::string what_;
    std::vector<Entry> entries_;
};

// Describes a listener list for scripts: AddListener, RemoveListener, RemoveAllListeners, Invoke, with the
// listener declared as the callable of the list's arguments, so scripts pass plain functions.
template <typename List, typename... A>
Platform::TypeInfo DescribeListenerList(std::string fullName) {
    auto listenerOf = [](const Platform::Value& value) -> typename List::Listener {
        if (std::holds_alternative<std::monostate>(value)) {
            return nullptr;
        }
        if (const auto* callable = std::get_if<std::shared_ptr<Platform::Callable>>(&value)) {
            return *callable;
        }
        Platform::ThrowValueMismatch("a callable", value);
    };
    Platform::TypeInfo type =
        Platform::TypeBuilder<List>(std::move(fullName))
            .Method("AddListener",
                    [listenerOf](List& list, Platform::Value v) { list.AddListener(listenerOf(v)); })
            .Method("RemoveListener",
                    [listenerOf](List& list, Platform::Value v) { list.RemoveListener(listenerOf(v)); })
            .Method("RemoveAllListeners", [](List& list) { list.RemoveAllListeners(); })
            .Method("Invoke", [](List& list, A... args) { list.Invoke(args...); })
            .Property("ListenerCount",
                      [](const List& list) { return static_cast<int>(list.ListenerCount()); })
            .Build();
    const Platform::FieldType listenerType = Platform::ValueTraits<std::function<void(A...)>>::Type();
    for (Platform::MethodInfo& method : type.methods) {
        if (method.name == "AddListener" || method.name == "RemoveListener") {
            method.params.at(0).type = listenerType;
        }
    }
    return type;
}

}  // namespace Framework
