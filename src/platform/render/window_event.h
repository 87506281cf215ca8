// Input that a window delivers, in framebuffer pixels (origin bottom left, y up), for the interface's
// input source to turn into pointer events.
#pragma once

#include "platform/math/vector2.h"

namespace Platform::Render {

struct WindowEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, Scroll, Close };

    Kind kind = Kind::PointerMove;
    Vector2 position;
    int button = 0;  // 0 left, 1 right, 2 middle
    Vector2 scroll;  // wheel steps, y up
};

}  // namespace Platform::Render
