// What one canvas draws in a frame, for a renderer to consume: triangles of vertices in screen pixels,
// grouped into batches that share a texture, a shader, a tint, a UI effect and a clip rectangle, in draw
// order (later batches over earlier ones).
//
// Coordinates are the engine's: framebuffer pixels with the origin at the bottom left of the screen and y
// growing upwards (as pointer positions are); texture coordinates likewise, (0, 0) at the bottom left of
// the bitmap (its last row) and (1, 1) at its top right. Vertex colours are straight (not premultiplied)
// and already include the graphic's colour, the canvas groups' alpha and the renderer tint of controls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/shader.h"
#include "platform/engine/texture2d.h"
#include "platform/math/color.h"
#include "platform/math/color32.h"
#include "platform/math/rect.h"
#include "platform/render/bitmap.h"
#include "platform/render/material.h"

namespace Platform::UI {

struct DrawVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    Color32 color;
};

// The UI effect component's parameters; mode 0 and colour mode 0 with factor 0 change nothing.
struct DrawEffect {
    int effectMode = 0;  // UIEffect::EffectMode: 0 none, 1 grayscale, 2 sepia, 3 nega, 4 pixel
    float effectFactor = 0;
    int colorMode = 0;  // UIEffect::ColorMode: 0 multiply, 1 fill, 2 add, 3 subtract
    float colorFactor = 0;
    Color effectColor = Color::White();

    friend bool operator==(const DrawEffect&, const DrawEffect&) = default;
};

// The effect as the renderer draws it: the grayscale, sepia and nega modes as tones mixed in by the effect
// factor, the colour modes by the colour factor. The pixel mode changes no colour and draws as none.
inline Render::PixelEffect PixelEffectOf(const DrawEffect& e) {
    Render::PixelEffect effect;
    if (e.effectMode >= 1 && e.effectMode <= 3) {
        effect.tone = static_cast<Render::PixelEffect::Tone>(e.effectMode);
        effect.toneFactor = e.effectFactor;
    }
    if (e.colorMode >= 0 && e.colorMode <= 3) {
        effect.blend = static_cast<Render::PixelEffect::Blend>(e.colorMode);
        effect.colorFactor = e.colorFactor;
        effect.color = Color32::FromColor(e.effectColor);
    }
    return effect;
}

struct DrawBatch {
    // Null: no texture, the vertex colours alone (as over a white texture).
    std::shared_ptr<const Render::Bitmap> texture;
    FilterMode filter = FilterMode::Bilinear;
    ShaderKind shader = ShaderKind::Default;
    Color tint = Color::White();  // the material's colour, multiplied into every vertex colour
    DrawEffect effect;
    // Drawing is limited to `clip` (screen pixels, y up) when `clipped`.
    bool clipped = false;
    Rect clip;
    // What the batch covers on screen (pixels, y up), for repainting only what changed.
    Rect bounds;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct DrawList {
    int sortingOrder = 0;
    // Rises every time the list is built anew; taken from NextVersion, so that no two builds of any lists
    // share one (a list made where a freed one was never looks unchanged to a renderer).
    uint64_t version = 0;
    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle, into `vertices`
    std::vector<DrawBatch> batches;

    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }

    static uint64_t NextVersion() {
        static uint64_t last = 0;
        return ++last;
    }
};

}  // namespace Platform::UI
