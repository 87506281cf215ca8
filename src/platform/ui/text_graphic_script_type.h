// The members that the text components' descriptions share, written once for both.
#pragma once

#include "platform/engine/type_builder.h"
#include "platform/ui/text_graphic.h"

namespace Platform::UI {

// Binds the shared members through pointers to TextGraphic's own getters and setters, so T is
// meant to be a component type derived from it. Values written through these setters get the same
// clamping, UTF-8 repair and change test as calls from C++. No setter reads another's field, so
// the order in which values arrive does not alter the result. The last three are computed from the
// others and have a getter only. The builder is returned so that the caller can chain on.
template <typename T>
TypeBuilder<T>& DescribeTextMembers(TypeBuilder<T>& builder) {
    using G = TextGraphic;
    return builder.SerializedProperty("text", &G::GetText, &G::SetText)
        .SerializedProperty("font", &G::Font, &G::SetFont)
        .SerializedProperty("fontSize", &G::FontSize, &G::SetFontSize)
        .SerializedProperty("fontStyle", &G::GetFontStyle, &G::SetFontStyle)
        .SerializedProperty("lineSpacing", &G::LineSpacing, &G::SetLineSpacing)
        .SerializedProperty("supportRichText", &G::SupportRichText, &G::SetSupportRichText)
        .SerializedProperty("alignment", &G::Alignment, &G::SetAlignment)
        .SerializedProperty("alignByGeometry", &G::AlignByGeometry, &G::SetAlignByGeometry)
        .SerializedProperty("horizontalOverflow", &G::HorizontalOverflow, &G::SetHorizontalOverflow)
        .SerializedProperty("verticalOverflow", &G::VerticalOverflow, &G::SetVerticalOverflow)
        .SerializedProperty("resizeTextForBestFit", &G::ResizeTextForBestFit, &G::SetResizeTextForBestFit)
        .SerializedProperty("resizeTextMinSize", &G::ResizeTextMinSize, &G::SetResizeTextMinSize)
        .SerializedProperty("resizeTextMaxSize", &G::ResizeTextMaxSize, &G::SetResizeTextMaxSize)
        .Property("preferredWidth", &G::PreferredWidth)
        .Property("preferredHeight", &G::PreferredHeight)
        .Property("pixelsPerUnit", &G::PixelsPerUnit);
}

}  // namespace Platform::UI
