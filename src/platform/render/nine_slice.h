// Turns a sliced sprite (a part of a texture with a border) and a destination rectangle into the nine
// quads that draw it: corners unscaled, edges stretched along their length, the centre both ways. The form
// that panels, buttons and progress bars are drawn in.
#pragma once

#include "platform/math/color32.h"
#include "platform/math/rect.h"
#include "platform/render/draw_list.h"
#include "platform/render/sliced_sprite.h"

namespace Platform::Render {

class NineSlice {
  public:
    NineSlice() = delete;

    // Appends the quads to the current batch of `list` (which the caller began with the sprite's texture)
    // covering `dest` in framebuffer pixels. Borders are drawn `borderScale` pixels per texel; when `dest`
    // is narrower or lower than its two borders, both shrink in proportion so they meet. Parts of no
    // width or height are left out, and the centre when `fillCenter` is false. Returns the number of quads;
    // nothing is added for a sprite without a texture size or a negative or non-finite rectangle.
    static int Append(DrawList& list, const SlicedSprite& sprite, const Rect& dest, Color32 color,
                      float borderScale = 1.0f, bool fillCenter = true);
};

}  // namespace Platform::Render
