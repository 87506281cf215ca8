/*
 * Turns a material's outline, underlay and face dilation into a list of shifted glyph copies.
 * Build converts the distances to pixels and appends from back to front: the underlay's soft rings
 * and core, the outline, the dilated face and last the unshifted face. Disc fills a circle with
 * calls to Ring, and both stop adding at MAX_COPIES, so a full list loses its later layers but not
 * the final face.
 */
#include "platform/ui/text_effect_copies.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform::UI {
namespace {

// Rings closer than this many pixels apart leave no gaps between copies of a thin stroke.
constexpr float STEP = 1.25f;

// Negative and non-finite radii become 0.
float Clamped(float radius) {
    return std::isfinite(radius) ? std::clamp(radius, 0.0f, TextEffectCopies::MAX_RADIUS) : 0.0f;
}

void Ring(float cx, float cy, float radius, bool recolour, Color color, std::vector<GlyphCopy>& out) {
    radius = Clamped(radius);
    // One copy per STEP of circumference: radius 3 gives 18.85 / 1.25, rounded up to 16. Small
    // rings still get 6 and large ones stop at 48.
    const int count =
        std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi_v<float> * radius / STEP)), 6, 48);
    for (int i = 0; i < count && out.size() < TextEffectCopies::MAX_COPIES; ++i) {
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
        out.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle), recolour, color});
    }
}

// A filled disc of copies: its centre and rings out to `radius`.
void Disc(float cx, float cy, float radius, bool recolour, Color color, std::vector<GlyphCopy>& out) {
    // Radius 3 draws rings at 3 and 1.75, then the centre; radius 0 draws the centre alone.
    for (float r = radius; r > STEP * 0.5f; r -= STEP) {
        Ring(cx, cy, r, recolour, color, out);
    }
    if (out.size() < TextEffectCopies::MAX_COPIES) {
        out.push_back({cx, cy, recolour, color});
    }
}

}  // namespace

bool TextEffectCopies::HasEffects(const Material& material) {
    return material.HasProperty(OutlineWidth) || material.HasProperty(UnderlayColor) ||
           material.GetFloat(FaceDilate) > 0;
}

void TextEffectCopies::Build(const Material& material, float emPixels, std::vector<GlyphCopy>& out) {
    out.clear();
    // A 40-pixel font makes one unit 4 pixels, so a width of 0.5 is 2 pixels.
    const float unit = std::isfinite(emPixels) ? std::max(emPixels, 0.0f) * UNIT : 0.0f;
    const float face = Clamped(material.GetFloat(FaceDilate) * unit);
    const bool hasOutline = material.HasProperty(OutlineWidth);
    const float outline = hasOutline ? Clamped(material.GetFloat(OutlineWidth) * unit) : 0.0f;
    if (material.HasProperty(UnderlayColor)) {
        const Color color = material.GetColor(UnderlayColor);
        // Clamped turns negatives into 0, so the size is limited first and the sign put back
        // after.
        const float dx = Clamped(std::abs(material.GetFloat(UnderlayOffsetX) * unit)) *
                         (material.GetFloat(UnderlayOffsetX) < 0 ? -1.0f : 1.0f);
        const float dy = Clamped(std::abs(material.GetFloat(UnderlayOffsetY) * unit)) *
                         (material.GetFloat(UnderlayOffsetY) < 0 ? -1.0f : 1.0f);
        // The shadow is cast by the face and its outline, grown by its own dilation.
        const float core = Clamped(face + outline + material.GetFloat(UnderlayDilate) * unit);
        const float soft = Clamped(material.GetFloat(UnderlaySoftness) * unit);
        // No softness means no rings, so the loop's division by `rings` is never reached with 0.
        const int rings = std::clamp(static_cast<int>(std::ceil(soft / STEP)), 0, 6);
        for (int j = rings; j >= 1; --j) {
            Color faint = color;
            // With three rings the alpha factors are 0.0875, 0.175 and 0.2625 from the outermost
            // inwards.
            faint.a *= 0.35f * (1.0f - static_cast<float>(j) / static_cast<float>(rings + 1));
            Ring(dx, dy, core + soft * static_cast<float>(j) / static_cast<float>(rings), true, faint, out);
        }
        Disc(dx, dy, core, true, color, out);
    }
    if (hasOutline && outline > 0) {
        Disc(0, 0, face + outline, true, material.GetColor(OutlineColor), out);
    }
    if (face > 0) {
        Disc(0, 0, face, false, Color::White(), out);
    }
    // The face itself always shows, whatever the limits cut.
    if (out.size() >= MAX_COPIES) {
        // A full list of 400 is cut to 399, leaving room for the face.
        out.resize(MAX_COPIES - 1);
    }
    out.push_back({0, 0, false, Color::White()});
}

}  // namespace Platform::UI
