/*
 * Builds the type description of Text once, on first use, as a creatable MaskableGraphic whose
 * members DescribeTextMembers adds to the builder.
 */
#include "platform/ui/text.h"

#include "platform/ui/text_graphic_script_type.h"

namespace Platform::UI {

const TypeInfo& Text::StaticType() {
    static const TypeInfo type = [] {
        TypeBuilder<Text> builder("Engine.UI.Text");
        builder.Base<MaskableGraphic>().Creatable();
        return DescribeTextMembers(builder).Build();
    }();
    return type;
}

const TypeInfo& Text::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform::UI
