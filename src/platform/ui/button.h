// A button of the user interface. Headless there is no pointer: tests, bots and the scripts press it with
// Click(), which raises the click event as a tap on an active, interactable button would.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/type_info.h"
#include "platform/ui/button_clicked_event.h"

namespace Platform::UI {

class Button : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // The click handlers; Clear() removes all of them at once, as screens do when they rebind a button.
    Event<>& OnClick() { return onClick_; }
    // The same handlers as scripts see them (`onClick`). The event keeps the button's memory alive while
    // a script holds it, so a listener added to a destroyed button's event is harmless.
    std::shared_ptr<ButtonClickedEvent> ClickedEvent();

    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }

    // Presses the button. A button that is disabled, inactive in the hierarchy or not interactable ignores
    // the press, as it would ignore a tap. A handler's exception is logged and ends that press only, so a
    // faulty handler cannot take down the frame that pressed it. True when the press was taken.
    bool Click();

  private:
    bool m_Interactable = true;
    Event<> onClick_;
    ButtonClickedEvent clickedEvent_{onClick_};
};

}  // namespace Platform::UI
