/*
 * Describes the text element to the engine's type system: one description is built on first use,
 * and the static and the virtual accessor return that same object.
 */
#include "platform/ui/text.h"

#include "platform/engine/type_builder.h"

namespace Platform::UI {

const TypeInfo& Text::StaticType() {
    static const TypeInfo type = TypeBuilder<Text>("Engine.UI.Text")
                                     .Base<MonoBehaviour>()
                                     .Creatable()
                                     .Field("text", &Text::m_Text)
                                     .Build();
    return type;
}

const TypeInfo& Text::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform::UI
