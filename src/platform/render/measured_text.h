// A text's characters as measured for layout: each character's advance, font, size and style, and each
// glyph's place within its character.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/font_style.h"

namespace Platform::Render {

class Font;

struct MeasuredChar {
    float advance = 0;
    Font* font = nullptr;  // null: a control character (line feed, carriage return, ...)
    float size = 0;        // the pixel size the font really uses
    FontStyle style = FontStyle::Normal;
};

struct MeasuredGlyph {
    uint32_t glyph = 0;
    int character = 0;
    float x = 0;  // from the pen at its character's start
    float y = 0;  // up from the baseline
};

struct MeasuredText {
    std::vector<MeasuredChar> chars;
    std::vector<MeasuredGlyph> glyphs;  // in character order
};

}  // namespace Platform::Render
