// A sprite that is drawn in nine parts: its rectangle on a texture and the border that stays unscaled.
#pragma once

#include "platform/math/rect.h"
#include "platform/math/vector4.h"

namespace Platform::Render {

struct SlicedSprite {
    // The sprite's part of its texture, in texels, origin at the texture's bottom left, y up.
    Rect rect;
    // In texels: x left, y bottom, z right, w top, as sprite borders are written.
    Vector4 border;
    int textureWidth = 0;
    int textureHeight = 0;
};

}  // namespace Platform::Render
