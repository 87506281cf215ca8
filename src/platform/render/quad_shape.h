// Recognises, among the six triangle-stream entries of one quad, the axis-aligned rectangles that the fast
// rectangle path can draw exactly as the two triangles would be drawn.
#pragma once

#include <optional>
#include <span>

#include "platform/render/rect_quad.h"
#include "platform/render/vertex.h"

namespace Platform::Render {

class QuadShape {
  public:
    QuadShape() = delete;

    // Nothing unless the two triangles exactly tile one axis-aligned rectangle with one colour and (when
    // `textured`) a texture mapping that is the same at shared corners and separable in x and y.
    static std::optional<RectQuad> Classify(std::span<const Vertex, 6> stream, int framebufferHeight,
                                            bool textured, int textureWidth, int textureHeight);
};

}  // namespace Platform::Render
