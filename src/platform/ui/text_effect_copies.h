// How the draw lists realise a text material's outline, drop shadow ("underlay") and face dilation with a
// renderer that only fills textured triangles: the glyph quads are drawn several times, shifted around
// discs of the effect's radius, first the shadow's copies in its colour, then the outline's in its colour,
// then the face. Glyphs are white coverage in the atlas, so a copy in another colour is that colour's
// silhouette of the glyph. A copy of a translucent colour overlaps its neighbours, so such an outline
// looks more opaque than its colour; a soft shadow is a few fainter rings around its core.
//
// The eight material numbers and colours are those the text-style runtime sets. Distances are in tenths
// of the font size (0.5 on a 60-point text is 3 points); "_FaceDilate" below 0 (thinning) is not drawn.
#pragma once

#include <vector>

#include "platform/engine/material.h"
#include "platform/math/color.h"

namespace Platform::UI {

struct GlyphCopy {
    float dx = 0;  // screen pixels, y up
    float dy = 0;
    bool recolour = false;  // false: the vertex colours as they are (the face)
    Color color;            // with `recolour`: replaces red, green and blue and multiplies alpha
};

class TextEffectCopies {
  public:
    TextEffectCopies() = delete;

    static constexpr const char* OutlineWidth = "_OutlineWidth";
    static constexpr const char* OutlineColor = "_OutlineColor";
    static constexpr const char* FaceDilate = "_FaceDilate";
    static constexpr const char* UnderlayColor = "_UnderlayColor";
    static constexpr const char* UnderlayOffsetX = "_UnderlayOffsetX";
    static constexpr const char* UnderlayOffsetY = "_UnderlayOffsetY";
    static constexpr const char* UnderlaySoftness = "_UnderlaySoftness";
    static constexpr const char* UnderlayDilate = "_UnderlayDilate";

    // One unit of the material's distances, as a share of the font size.
    static constexpr float UNIT = 0.1f;
    // Radii beyond this many pixels are drawn at it, and no text gets more copies than MAX_COPIES: a
    // hostile material must not multiply a mesh without bound.
    static constexpr float MAX_RADIUS = 24;
    static constexpr size_t MAX_COPIES = 400;

    // Whether `material` carries any of the effects.
    static bool HasEffects(const Material& material);
    // The copies of a text whose font size is `emPixels` on screen, in draw order (the face last); `out` is
    // cleared first. Without effects: the face alone.
    static void Build(const Material& material, float emPixels, std::vector<GlyphCopy>& out);
};

}  // namespace Platform::UI
