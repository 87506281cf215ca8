/*
 * Writes a given string into a text component found once at wake-up. ResetNumberText relies on the
 * reference that Awake stores or that is set through `Number`, and does no formatting of its own.
 */
#include "widgets/resets/reset_number.h"

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace Zub::UI {

const Platform::TypeInfo& ResetNumber::StaticType() {
    using R = ResetNumber;
    using Platform::Ref;
    using Platform::UI::TextGraphic;
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<R>("Zub.UI.ResetNumber")
            .Base<Platform::MonoBehaviour>()
            .Creatable()
            .Property(
                "Number", [](const R& r) { return r.number; }, [](R& r, Ref<TextGraphic> t) { r.number = t; })
            .Method("ResetNumberText", &R::ResetNumberText)
            .Build();
    return type;
}

const Platform::TypeInfo& ResetNumber::GetTypeInfo() const {
    return StaticType();
}

void ResetNumber::Awake() {
    number.Reset(GetGameObject()->GetComponentInChildren<Platform::UI::TextGraphic>());
}

void ResetNumber::ResetNumberText(std::string numberText) {
    Platform::UI::TextGraphic* text = number.Get();
    // With no text to write to, the call logs the object's name and changes nothing, so a counter
    // set up without one does not stop its caller.
    if (text == nullptr) {
        Platform::Debug::LogWarning("[ResetNumber] " + GetGameObject()->Name() + " has no number text");
        return;
    }
    text->SetText(std::move(numberText));
}

}  // namespace Zub::UI
