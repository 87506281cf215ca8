/*
 * Describes the rich-text subclass to the type system, so that layouts can create it and fill its
 * two fields by name.
 */
#include "widgets/text_effects/rich_label_custom.h"

#include "platform/engine/type_builder.h"

namespace Zub::UI {

// The description is built on the first call and shared afterwards; renaming a field string breaks
// the layouts that use it.
const Platform::TypeInfo& RichLabel_Custom::StaticType() {
    static const Platform::TypeInfo type = Platform::TypeBuilder<RichLabel_Custom>("Zub.UI.RichLabel_Custom")
                                               .Base<Platform::UI::RichText>()
                                               .Creatable()
                                               .Field("m_IsRichText", &RichLabel_Custom::m_IsRichText)
                                               .Field("m_RichText", &RichLabel_Custom::m_RichText)
                                               .Build();
    return type;
}

const Platform::TypeInfo& RichLabel_Custom::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Zub::UI
