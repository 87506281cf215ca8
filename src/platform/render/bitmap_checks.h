// Checks of a Bitmap that arrives from a caller: whether its buffer matches its size, whether it is opaque.
#pragma once

#include "platform/render/bitmap.h"

namespace Platform::Render {

// Null for a usable picture; otherwise why it is not (for a message).
const char* BitmapProblem(const Bitmap& bitmap);
// Every alpha is 255.
bool IsOpaque(const Bitmap& bitmap);

}  // namespace Platform::Render
