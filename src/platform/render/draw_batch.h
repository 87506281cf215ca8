// A run of triangles that share a texture, a material and a clip rectangle: one entry of a frame's ordered
// draw list.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/math/rect.h"
#include "platform/render/material.h"

namespace Platform::Render {

class Texture;

struct DrawBatch {
    // Into the draw list's vertices: a triangle stream, three entries per triangle (six per quad).
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    // Null draws the vertex colours alone. Not owned: it must outlive the drawing of the list.
    const Texture* texture = nullptr;
    Material material;
    // In framebuffer pixels (origin bottom left, y up): a pixel is drawn only when its centre lies inside,
    // as a rect mask clips. Nothing: no clip.
    std::optional<Rect> clip;
};

}  // namespace Platform::Render
