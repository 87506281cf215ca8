#include "platform/ui/button.h"

#include <exception>

#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"

namespace Platform::UI {

const TypeInfo& Button::StaticType() {
    static const TypeInfo type = TypeBuilder<Button>("Engine.UI.Button")
                                     .Base<MonoBehaviour>()
                                     .Creatable()
                                     .Field("interactable", &Button::m_Interactable)
                                     .Method("Click", &Button::Click)
                                     .Build();
    return type;
}

const TypeInfo& Button::GetTypeInfo() const {
    return StaticType();
}

bool Button::Click() {
    if (!m_Interactable || !IsActiveAndEnabled()) {
        return false;
    }
    try {
        onClick_.Invoke();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
    return true;
}

}  // namespace Platform::UI
