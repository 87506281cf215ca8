/*
 * Registers the rich text component with the type system, exposing its stored string, markup
 * included, as the field "text".
 */
#include "platform/ui/rich_text.h"

#include "platform/engine/type_builder.h"

namespace Platform::UI {

const TypeInfo& RichText::StaticType() {
    // Built once, on the first call; later calls return the same object.
    static const TypeInfo type = TypeBuilder<RichText>("Engine.UI.RichText")
                                     .Base<MonoBehaviour>()
                                     .Creatable()
                                     .Field("text", &RichText::m_Text)
                                     .Build();
    return type;
}

const TypeInfo& RichText::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform::UI
