// What a font answers for a glyph: its sprite, or why it has none (a space has no ink; a glyph too large
// for the atlas, or an atlas that is full, cannot be placed).
#pragma once

#include "platform/render/glyph_sprite.h"

namespace Platform::Render {

enum class GlyphStatus { Drawn, NoInk, TooLarge, AtlasFull };

struct GlyphLookup {
    GlyphStatus status = GlyphStatus::NoInk;
    GlyphSprite sprite;
};

}  // namespace Platform::Render
