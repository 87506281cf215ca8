// A quad that is an axis-aligned rectangle on the framebuffer with one colour and a texture mapping that
// depends on x alone across and y alone down: how nearly every sprite, panel part and glyph arrives, and
// what the rectangle path draws without per-pixel edge tests. Row space (y down), snapped edges, texture
// coordinates in texels (s = u x width, t = (1 - v) x height).
#pragma once

#include <cstdint>

#include "platform/math/color32.h"

namespace Platform::Render {

struct RectQuad {
    int64_t left = 0;
    int64_t right = 0;
    int64_t top = 0;
    int64_t bottom = 0;
    float sLeft = 0;
    float sRight = 0;
    float tTop = 0;
    float tBottom = 0;
    Color32 color;
};

}  // namespace Platform::Render
