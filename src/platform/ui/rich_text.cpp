#include "platform/ui/rich_text.h"

#include "platform/ui/text_graphic_script_type.h"

namespace Platform::UI {

const TypeInfo& RichText::StaticType() {
    static const TypeInfo type = [] {
        TypeBuilder<RichText> builder("Engine.UI.RichText");
        builder.Base<MaskableGraphic>().Creatable();
        return DescribeTextMembers(builder).Build();
    }();
    return type;
}

const TypeInfo& RichText::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform::UI
