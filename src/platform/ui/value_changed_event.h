// A control's value-changed event as scripts hold it (`toggle.onValueChanged`): listeners added and removed
// at run time, each a callable taking the new value. They ride on the control's own handlers, so the
// control reaches them in the order they were added. A listener's failure is logged and the others still
// run. Main thread only.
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

namespace Platform::UI {

template <typename T>
class ValueChangedEvent {
  public:
    using Listener = std::shared_ptr<Callable>;

    explicit ValueChangedEvent(Event<T>& handlers) : handlers_(handlers) {}
    ValueChangedEvent(const ValueChangedEvent&) = delete;
    ValueChangedEvent& operator=(const ValueChangedEvent&) = delete;

    void AddListener(Listener listener) {
        if (!listener) {
            return;
        }
        const EventHandle handle = handlers_.Add([listener](T value) {
            try {
                const std::array<Value, 1> args{ValueTraits<T>::To(value)};
                listener->Invoke(std::span<const Value>(args));
            } catch (const std::exception& e) {
                Debug::LogException(e);
            }
        });
        listeners_.push_back(Registration{std::move(listener), handle});
    }

    // Removes the most recently added registration of this very callable; an unknown one is ignored.
    void RemoveListener(const Listener& listener) {
        if (!listener) {
            return;
        }
        const auto found =
            std::find_if(listeners_.rbegin(), listeners_.rend(),
                         [&listener](const Registration& r) { return r.listener->SameTarget(*listener); });
        if (found == listeners_.rend()) {
            return;
        }
        handlers_.Remove(found->handle);
        listeners_.erase(std::next(found).base());
    }

    // Removes every handler of the event, the control's own included.
    void RemoveAllListeners() {
        handlers_.Clear();
        listeners_.clear();
    }

    void Invoke(T value) const { handlers_.Invoke(value); }
    size_t ListenerCount() const { return listeners_.size(); }

  private:
    struct Registration {
        Listener listener;
        EventHandle handle;
    };

    Event<T>& handlers_;
    std::vector<Registration> listeners_;
};

// The description of one value-changed event type `E` (a ValueChangedEvent<T> subclass).
template <typename E, typename T>
TypeInfo DescribeValueChangedEvent(std::string fullName) {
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
            .Method("Invoke", [](E& e, T value) { e.Invoke(value); })
            .Build();
    // Declared as the one-argument callback, so that scripts pass plain functions.
    const FieldType listenerType = ValueTraits<std::function<void(T)>>::Type();
    for (MethodInfo& method : type.methods) {
        if (method.name == "AddListener" || method.name == "RemoveListener") {
            method.params.at(0).type = listenerType;
        }
    }
    return type;
}

}  // namespace Platform::UI
