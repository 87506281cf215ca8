/*
 * Turns a left click, or a direct call to Click, into the button's click event. Both take the same
 * path, so the interactable check and the exception guard apply to both.
 */
#include "platform/ui/button.h"

#include <exception>

#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/button_clicked_event_script_type.h"

namespace Platform::UI {

const TypeInfo& Button::StaticType() {
    static const TypeInfo type =
        TypeBuilder<Button>("Engine.UI.Button")
            .Base<Selectable>()
            .Creatable()
            .Property("onClick", [](const Button& b) { return const_cast<Button&>(b).ClickedEvent(); })
            .Method("Click", &Button::Click)
            .Build();
    return type;
}

const TypeInfo& Button::GetTypeInfo() const {
    return StaticType();
}

std::shared_ptr<ButtonClickedEvent> Button::ClickedEvent() {
    // Shares ownership of the whole button while pointing at its member, so the button must itself
    // be owned by a shared_ptr.
    return {shared_from_this(), &clickedEvent_};
}

bool Button::Click() {
    if (!IsInteractable()) {
        return false;
    }
    try {
        onClick_.Invoke();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
    // Still true after a handler threw: the press was taken.
    return true;
}

void Button::OnPointerClick(PointerEventData& data) {
    // Other mouse buttons are ignored.
    if (data.button == InputButton::Left) {
        Click();
    }
}

}  // namespace Platform::UI
