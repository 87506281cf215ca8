// The events of the widgets (the design's "event Action<...>"): a listener list that native code adds to
// with Add and scripts with add_<Name> and remove_<Name>, found again for removal by the script function.
#pragma once

#include <initializer_list>
#include <string>
#include <variant>

#include "platform/engine/type_builder.h"
#include "services/listener_list.h"

namespace Framework::Widgets {

template <typename... A>
using ScriptEvent = Framework::ListenerList<A...>;

inline std::shared_ptr<Platform::Callable> ListenerOf(const Platform::Value& value) {
    if (std::holds_alternative<std::monostate>(value)) {
        return nullptr;
    }
    if (const auto* callable = std::get_if<std::shared_ptr<Platform::Callable>>(&value)) {
        return *callable;
    }
    Platform::ThrowValueMismatch("a callable", value);
}

// add_<name> and remove_<name> on the type described by `builder`, for the event member `event`.
template <typename T, typename... A>
Platform::TypeBuilder<T>& DescribeEvent(Platform::TypeBuilder<T>& builder, const std::string& name,
                                        ScriptEvent<A...> T::*event) {
    builder.Method("add_" + name, [event](T& self, Platform::Value listener) {
        (self.*event).AddListener(ListenerOf(listener));
    });
    builder.Method("remove_" + name, [event](T& self, Platform::Value listener) {
        (self.*event).RemoveListener(ListenerOf(listener));
    });
    return builder;
}

// Declares the listener of add_<name> and remove_<name> as the callable of the event's arguments, so that
// scripts pass plain functions. Called on the built description.
template <typename... A>
void DeclareEventListeners(Platform::TypeInfo& type, std::initializer_list<std::string> names) {
    const Platform::FieldType listenerType = Platform::ValueTraits<std::function<void(A...)>>::Type();
    for (Platform::MethodInfo& method : type.methods) {
        for (const std::string& name : names) {
            if (method.name == "add_" + name || method.name == "remove_" + name) {
                method.params.at(0).type = listenerType;
            }
        }
    }
}

}  // namespace Framework::Widgets
