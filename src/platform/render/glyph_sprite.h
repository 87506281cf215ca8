// Where one glyph's picture is and how it sits on the line: its texture and UV rectangle, and its box in
// pixels relative to the pen on the baseline (y up).
#pragma once

#include "platform/math/rect.h"

namespace Platform::Render {

class Texture;

struct GlyphSprite {
    const Texture* texture = nullptr;
    Rect uv;
    float left = 0;  // pen to the box's left edge
    float top = 0;   // baseline to the box's top edge, up
    float width = 0;
    float height = 0;
};

}  // namespace Platform::Render
