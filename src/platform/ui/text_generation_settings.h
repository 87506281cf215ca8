// How a text is to be laid out: font (by name), size, style, spacing, alignment, wrapping and overflow,
// best fit, and the rectangle it goes in (extents and pivot, in the element's local units). What a text
// component hands its text layout, and what a layout needs to lay out anyone else's text the same way.
#pragma once

#include <string>
#include <type_traits>

#include "platform/math/color.h"
#include "platform/math/vector2.h"

namespace Platform {
class TypeInfo;
}

namespace Platform::UI {

enum class TextAnchor : int {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int { Truncate = 0, Overflow = 1 };

const TypeInfo& DescribeType(std::type_identity<TextAnchor>);
const TypeInfo& DescribeType(std::type_identity<FontStyle>);
const TypeInfo& DescribeType(std::type_identity<HorizontalWrapMode>);
const TypeInfo& DescribeType(std::type_identity<VerticalWrapMode>);

struct TextGenerationSettings {
    // The font's name; "" is the layout's default font, and so is a name the layout does not know.
    std::string font;
    // 0 asks for the font's own size (bitmap fonts).
    int fontSize = 14;
    float lineSpacing = 1;
    bool richText = true;
    // Canvas pixels per local unit: a rasteriser draws glyphs at fontSize * scaleFactor pixels.
    float scaleFactor = 1;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    bool alignByGeometry = false;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // The rectangle, in local units, with the pivot at the local origin. An extent of 0 does not limit.
    Vector2 generationExtents;
    Vector2 pivot{0.5f, 0.5f};
    Color color = Color::White();
};

}  // namespace Platform::UI
