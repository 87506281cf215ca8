// How a text is laid out, with the engine's names and values: font and size, spacing, alignment within
// the rectangle, wrapping and overflow, best fit, the default colour, the rectangle and pivot, and the
// scale from layout units to pixels. The text generator's input besides the string.
#pragma once

#include <memory>

#include "platform/math/color32.h"
#include "platform/math/vector2.h"
#include "platform/render/font.h"
#include "platform/render/font_style.h"

namespace Platform::Render {

enum class TextAnchor {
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
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextSettings {
    std::shared_ptr<Font> font;
    // In layout units; 0 or less: the font's own size. Bitmap fonts always use their own size (scale
    // them with scaleFactor).
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    // Multiplies the distance from one baseline to the next.
    float lineSpacing = 1.0f;
    // Tags (<color>, <size>, <b>, <i>, links) are read instead of shown.
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Dynamic fonts only: the largest size in minSize..maxSize (clamped to at least 1, and max to at least
    // min) at which all of the text fits the rectangle; the smallest when none does.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    Color32 color{255, 255, 255, 255};
    // The rectangle's size in layout units; a negative or non-finite side counts as 0.
    Vector2 generationExtents;
    // Where the rectangle's origin is, 0..1 of its size from the bottom left: positions are relative to it.
    Vector2 pivot{0.5f, 0.5f};
    // Pixels per layout unit (the canvas scale): text is laid out and drawn at fontSize x scaleFactor
    // pixels, and every position and size the generator gives back is in pixels.
    float scaleFactor = 1.0f;
};

}  // namespace Platform::Render
