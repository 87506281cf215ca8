#include "platform/ui/button_clicked_event_script_type.h"

#include <functional>
#include <memory>
#include <variant>

#include "platform/engine/type_builder.h"

namespace Platform::UI {
namespace {

using Listener = ButtonClickedEvent::Listener;

// The listener arrives as the host callable itself, not a wrapper around it, so that removing the
// callable a script added finds it again.
Listener ListenerOf(const Value& value) {
    if (std::holds_alternative<std::monostate>(value)) {
        return nullptr;
    }
    if (const auto* callable = std::get_if<std::shared_ptr<Callable>>(&value)) {
        return *callable;
    }
    ThrowValueMismatch("a callable", value);
}

TypeInfo Describe() {
    TypeInfo type =
        TypeBuilder<ButtonClickedEvent>("Engine.UI.Button.ButtonClickedEvent")
            .Method("AddListener",
                    [](ButtonClickedEvent& e, Value listener) { e.AddListener(ListenerOf(listener)); })
            .Method("RemoveListener",
                    [](ButtonClickedEvent& e, Value listener) { e.RemoveListener(ListenerOf(listener)); })
            .Method("RemoveAllListeners", &ButtonClickedEvent::RemoveAllListeners)
            .Method("Invoke", &ButtonClickedEvent::Invoke)
            .Build();
    // Declared as the no-argument callback, so that scripts pass plain functions.
    const FieldType listenerType = ValueTraits<std::function<void()>>::Type();
    for (MethodInfo& method : type.methods) {
        if (method.name == "AddListener" || method.name == "RemoveListener") {
            method.params.at(0).type = listenerType;
        }
    }
    return type;
}

}  // namespace

const TypeInfo& DescribeType(std::type_identity<ButtonClickedEvent>) {
    static const TypeInfo type = Describe();
    return type;
}

}  // namespace Platform::UI
