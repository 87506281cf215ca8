// The description of RectTransform ("Engine.RectTransform"): its layout fields as scene files store them
// and scripts read and write them, the derived rectangle and offsets, the corners (returned as a list
// of four points rather than filled into an array argument) and the sizing helpers.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "platform/tween/ui_tween_shortcuts.h"
#include "platform/ui/rect_transform.h"

namespace Platform::UI {

// The numbers repeat those of the enum in the header and have to change along with them.
const TypeInfo& DescribeType(std::type_identity<RectTransform::Axis>) {
    static const TypeInfo type =
        DescribeEnum<RectTransform::Axis>("Engine.RectTransform.Axis", {{"Horizontal", 0}, {"Vertical", 1}});
    return type;
}

// Left and Right select the horizontal axis in SetInsetAndSizeFromParentEdge, Top and Bottom the
// vertical one; the numbers must match the header's.
const TypeInfo& DescribeType(std::type_identity<RectTransform::Edge>) {
    static const TypeInfo type = DescribeEnum<RectTransform::Edge>(
        "Engine.RectTransform.Edge", {{"Left", 0}, {"Right", 1}, {"Top", 2}, {"Bottom", 3}});
    return type;
}

// The stored layout fields are serialized properties, while the offsets and rect, worked out from
// them, are plain ones, and rect has no setter. Writes to the layout fields go through the C++
// setters, so a value from a script gets the same finite check and dirty marking as one set in
// code. The local position is not listed here, as its x and y follow from the layout.
const TypeInfo& RectTransform::StaticType() {
    using R = RectTransform;
    static const TypeInfo type =
        TypeBuilder<R>("Engine.RectTransform")
            .Base<Transform>()
            .Extension<Motion::UiTweenShortcuts>()  // its tween shortcuts, as methods
            .Creatable()
            .SerializedProperty("anchorMin", &R::AnchorMin, &R::SetAnchorMin)
            .SerializedProperty("anchorMax", &R::AnchorMax, &R::SetAnchorMax)
            .SerializedProperty("anchoredPosition", &R::AnchoredPosition, &R::SetAnchoredPosition)
            .SerializedProperty("sizeDelta", &R::SizeDelta, &R::SetSizeDelta)
            .SerializedProperty("pivot", &R::Pivot, &R::SetPivot)
            .SerializedProperty("localScale", &R::LocalScale, &R::SetLocalScale)
            .SerializedProperty("localEulerAngles", &R::LocalEulerAngles, &R::SetLocalEulerAngles)
            .Property("anchoredPosition3D", &R::AnchoredPosition3D, &R::SetAnchoredPosition3D)
            .Property("offsetMin", &R::OffsetMin, &R::SetOffsetMin)
            .Property("offsetMax", &R::OffsetMax, &R::SetOffsetMax)
            .Property("rect", &R::GetRect)
            .Method("GetLocalCorners",
                    [](const R& r) {
                        // Copied in the same order: index 0 is the bottom left, index 2 the top
                        // right. The corners come from GetRect, so a layout change still waiting
                        // for the pass is included.
                        const auto corners = r.GetLocalCorners();
                        return std::vector<Vector3>(corners.begin(), corners.end());
                    })
            .Method("GetWorldCorners",
                    [](const R& r) {
                        // The same order as the local corners, each point carried to world space
                        // by TransformPoint.
                        const auto corners = r.GetWorldCorners();
                        return std::vector<Vector3>(corners.begin(), corners.end());
                    })
            .Method("SetSizeWithCurrentAnchors", &R::SetSizeWithCurrentAnchors)
            .Method("SetInsetAndSizeFromParentEdge", &R::SetInsetAndSizeFromParentEdge)
            .Method("ForceUpdateRectTransforms", &R::ForceUpdateRectTransforms)
            .ToString([](const R& r) {
                // Without an object there is no object name to show, so the transform's own Name
                // stands in.
                const GameObject* go = r.GetGameObject();
                return fmt::format("{} (Engine.RectTransform)", go != nullptr ? go->Name() : r.Name());
            })
            .Build();
    return type;
}

const TypeInfo& RectTransform::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform::UI
