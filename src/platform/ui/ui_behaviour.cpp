/*
 * Describes the base interface component to the type system and finds the rectangle transform of
 * its object.
 */
#include "platform/ui/ui_behaviour.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/rect_transform.h"

namespace Platform::UI {

const TypeInfo& UIBehaviour::StaticType() {
    static const TypeInfo type = TypeBuilder<UIBehaviour>("Engine.EventSystems.UIBehaviour")
                                     .Base<MonoBehaviour>()
                                     .Method("IsActive", &UIBehaviour::IsActive)
                                     .Build();
    return type;
}

const TypeInfo& UIBehaviour::GetTypeInfo() const {
    return StaticType();
}

// Asks the object on each call instead of keeping a pointer. The cast yields null for a plain
// transform, and a behaviour without an object gets null too.
RectTransform* UIBehaviour::GetRectTransform() const {
    const GameObject* go = GetGameObject();
    return go != nullptr ? dynamic_cast<RectTransform*>(go->GetTransform()) : nullptr;
}

}  // namespace Platform::UI
