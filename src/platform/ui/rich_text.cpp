#include "platform/ui/rich_text.h"

#include "platform/ui/rect_transform.h"
#include "platform/ui/text_graphic_script_type.h"

namespace Platform::UI {

const TypeInfo& RichText::StaticType() {
    static const TypeInfo type = [] {
        TypeBuilder<RichText> builder("Engine.UI.RichText");
        builder.Base<MaskableGraphic>().Creatable();
        DescribeTextMembers(builder)
            .Property("linkCount", [](const RichText& text) { return static_cast<int>(text.Links().size()); })
            .Method("GetLinkIndexAt", &RichText::GetLinkIndexAt)
            .Method("GetLinkId", &RichText::GetLinkId);
        return builder.Build();
    }();
    return type;
}

const TypeInfo& RichText::GetTypeInfo() const {
    return StaticType();
}

int RichText::GetLinkIndexAt(Vector2 screenPoint) const {
    const RectTransform* transform = GetRectTransform();
    if (transform == nullptr || Links().empty()) {
        return -1;
    }
    const Vector3 local = transform->InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
    const std::vector<TextLinkInfo>& links = Links();
    for (size_t i = 0; i < links.size(); ++i) {
        for (const Rect& box : links[i].boxes) {
            if (box.Contains({local.x, local.y})) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

std::string RichText::GetLinkId(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= Links().size()) {
        return {};
    }
    return Links()[static_cast<size_t>(index)].id;
}

}  // namespace Platform::UI
