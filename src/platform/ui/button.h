// A button of the interface. A pointer that presses and releases it raises its click event; tests, bots
// and the scripts may also press it with Click(), which does exactly what such a tap does.
#pragma once

#include <memory>

#include "platform/engine/event.h"
#include "platform/engine/type_info.h"
#include "platform/ui/button_clicked_event.h"
#include "platform/ui/selectable.h"

namespace Platform::UI {

class Button : public Selectable, public IPointerClickHandler {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // The click handlers; Clear() removes all of them at once, as screens do when they rebind a button.
    Event<>& OnClick() { return onClick_; }
    // The same handlers as scripts see them (`onClick`). The event keeps the button's memory alive while
    // a script holds it, so a listener added to a destroyed button's event is harmless.
    std::shared_ptr<ButtonClickedEvent> ClickedEvent();

    // Presses the button. A button that is disabled, inactive in the hierarchy, not interactable or under
    // a canvas group that forbids interaction ignores the press, as it would ignore a tap. A handler's
    // exception is logged and ends that press only, so a faulty handler cannot take down the frame that
    // pressed it. True when the press was taken.
    bool Click();

    void OnPointerClick(PointerEventData& data) override;

  private:
    Event<> onClick_;
    ButtonClickedEvent clickedEvent_{onClick_};
};

}  // namespace Platform::UI
