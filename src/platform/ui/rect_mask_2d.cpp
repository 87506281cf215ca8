/*
 * Describes the mask component to the type system, gives its object a RectTransform if it lacks
 * one, and reports a change to the interface when the mask is switched on or off.
 */
#include "platform/ui/rect_mask_2d.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace Platform::UI {

const TypeInfo& RectMask2D::StaticType() {
    static const TypeInfo type =
        TypeBuilder<RectMask2D>("Engine.UI.RectMask2D").Base<UIBehaviour>().Creatable().Build();
    return type;
}

const TypeInfo& RectMask2D::GetTypeInfo() const {
    return StaticType();
}

// The mask needs a rectangle to clip to; one that is present already is kept.
void RectMask2D::OnAttached() {
    if (GameObject* go = GetGameObject(); go != nullptr && GetRectTransform() == nullptr) {
        go->AddComponent<RectTransform>();
    }
}

void RectMask2D::OnEnable() {
    UiSystem::NoteChange();
}

void RectMask2D::OnDisable() {
    UiSystem::NoteChange();
}

}  // namespace Platform::UI
