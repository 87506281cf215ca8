/*
 * Subscribes to the toggle's value event in OnEnable and passes each value to Apply, which
 * switches the two objects in opposition. OnDisable uses the kept toggle and handle to
 * unsubscribe.
 */
#include "widgets/behaviours/toggle_state_sync.h"

#include "platform/engine/type_builder.h"

using namespace Platform;

namespace UIPipeline {

void ToggleStateSync::Apply(bool value) {
    if (GameObject* shown = focus.Get()) {
        shown->SetActive(value);
    }
    if (GameObject* shown = unfocus.Get()) {
        shown->SetActive(!value);
    }
}

void ToggleStateSync::OnEnable() {
    UI::Toggle* found = GetGameObject() != nullptr ? GetGameObject()->GetComponent<UI::Toggle>() : nullptr;
    if (found == nullptr) {
        return;
    }
    toggle.Reset(found);
    // The callback holds this, so it must be removed in OnDisable before the component goes.
    subscription = found->OnValueChanged().Add([this](bool on) { Apply(on); });
    // The event only tells of later changes, so the present value is applied by hand.
    Apply(found->IsOn());
}

void ToggleStateSync::OnDisable() {
    // The toggle may be gone first (its object destroyed): then so is its event.
    if (UI::Toggle* subscribed = toggle.Get(); subscribed != nullptr && subscription != 0) {
        subscribed->OnValueChanged().Remove(subscription);
    }
    // Cleared so that a second OnDisable finds nothing to remove; 0 stands for no subscription.
    toggle.Reset();
    subscription = 0;
}

const TypeInfo& ToggleStateSync::StaticType() {
    using T = ToggleStateSync;
    static const TypeInfo type = TypeBuilder<T>("UIPipeline.ToggleStateSync")
                                     .Base<MonoBehaviour>()
                                     .Creatable()
                                     .Field("focus", &T::focus)
                                     .Field("unfocus", &T::unfocus)
                                     .Method("Apply", &T::Apply)
                                     .Build();
    return type;
}

const TypeInfo& ToggleStateSync::GetTypeInfo() const {
    return StaticType();
}

}  // namespace UIPipeline
