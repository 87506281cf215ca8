// Draws any triangle as a GPU does: pixels whose centres lie inside (edges on the top or left inclusive,
// so triangles sharing an edge never both draw a pixel), colour and texture coordinates interpolated
// linearly, bilinear sampling with clamped edges. The general path, for rotated or skewed quads, colour
// gradients and meshes that are not rectangles. Keeps its scratch memory between calls. One thread at a time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/framebuffer.h"
#include "platform/render/material.h"
#include "platform/render/row_bounds.h"
#include "platform/render/texture.h"
#include "platform/render/vertex.h"

namespace Platform::Render {

class TrianglePainter {
  public:
    // Returns false when the triangle was dropped: unusable coordinates or no area.
    bool Paint(Framebuffer& target, std::span<const Vertex, 3> triangle, const Texture* texture,
               const Material& material, const RowBounds& bounds);

  private:
    struct Corner {
        int64_t x = 0;  // snapped, row space
        int64_t y = 0;
        float attributes[6] = {};  // s, t, r, g, b, a
    };
    struct Plane {
        double at0 = 0;  // value at corner 0
        double dx = 0;
        double dy = 0;
    };
    struct Edge {
        int64_t a = 0;  // E(x, y) = a * x + b * y + c >= threshold inside (snapped units)
        int64_t b = 0;
        int64_t c = 0;
        int64_t threshold = 0;
    };

    static Edge EdgeOf(const Corner& from, const Corner& to);
    static bool SpanOfRow(const Edge (&edges)[3], int row, int& first, int& end);
    void PaintSpan(uint8_t* out, int row, int first, int end, const Texture* texture,
                   const Material& material, bool flatColor);

    Corner corners_[3];
    Plane planes_[6];
    std::vector<uint8_t> texels_;
    std::vector<uint8_t> modulators_;
};

}  // namespace Platform::Render
