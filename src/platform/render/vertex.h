// One corner of a drawn triangle: a position in framebuffer pixels (origin bottom left, y up), a straight
// colour that multiplies the texture, and a texture coordinate (0,0 bottom left, 1,1 top right).
#pragma once

#include "platform/math/color32.h"
#include "platform/math/vector2.h"

namespace Platform::Render {

struct Vertex {
    Vector2 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv;
};

}  // namespace Platform::Render
