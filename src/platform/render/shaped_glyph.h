// One glyph of a shaped run: which glyph, which character of the run it came from, and where it goes
// relative to the pen (pixels, y up), as the shaper (or a bitmap font's table) placed it.
#pragma once

#include <cstdint>

namespace Platform::Render {

struct ShapedGlyph {
    uint32_t glyph = 0;    // the font's glyph index (a bitmap font: the code point)
    uint32_t cluster = 0;  // index into the run of the first character this glyph belongs to
    float advance = 0;
    float offsetX = 0;
    float offsetY = 0;
};

}  // namespace Platform::Render
