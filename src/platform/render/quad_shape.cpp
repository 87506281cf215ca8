/*
 * Decides whether six vertices, read as two triangles, form one axis-aligned rectangle, and
 * returns it in row space with texel coordinates. Vertices are snapped to the subpixel grid first,
 * so all the position tests are exact integer comparisons. Each vertex is then matched to a
 * numbered corner, and the corner numbers show whether the triangles tile the rectangle. Either
 * winding is accepted.
 */
#include "platform/render/quad_shape.h"

#include <algorithm>
#include <array>

#include "platform/render/subpixel.h"

namespace Platform::Render {
namespace {

struct Corner {
    bool seen = false;
    float u = 0;
    float v = 0;
};

// Corner number: bit 0 set at the right edge, bit 1 at the bottom edge (row space).
int CornerOf(int64_t x, int64_t y, int64_t maxX, int64_t maxY) {
    return (x == maxX ? 1 : 0) | (y == maxY ? 2 : 0);
}

}  // namespace

std::optional<RectQuad> QuadShape::Classify(std::span<const Vertex, 6> stream, int framebufferHeight,
                                            bool textured, int textureWidth, int textureHeight) {
    std::array<int64_t, 6> xs;
    std::array<int64_t, 6> ys;
    for (size_t i = 0; i < 6; ++i) {
        const Vertex& v = stream[i];
        if (!Subpixel::Usable(v.position.x) || !Subpixel::Usable(v.position.y) ||
            !(v.color == stream[0].color)) {
            return std::nullopt;
        }
        xs[i] = Subpixel::Snap(v.position.x);
        // Vertex y counts up and rows count down: in a framebuffer 720 high, y 700 becomes row
        // position 20.
        ys[i] = Subpixel::Snap(static_cast<float>(framebufferHeight) - v.position.y);
    }
    const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
    const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
    if (*minX == *maxX || *minY == *maxY) {
        return std::nullopt;
    }
    std::array<Corner, 4> corners;
    std::array<int, 2> cornerSums = {0, 0};
    std::array<int, 2> cornerMasks = {0, 0};
    for (size_t i = 0; i < 6; ++i) {
        // A vertex off the bounding box's corners means a slanted or more complex shape.
        if ((xs[i] != *minX && xs[i] != *maxX) || (ys[i] != *minY && ys[i] != *maxY)) {
            return std::nullopt;
        }
        const int c = CornerOf(xs[i], ys[i], *maxX, *maxY);
        Corner& corner = corners[static_cast<size_t>(c)];
        if (textured && corner.seen && (corner.u != stream[i].uv.x || corner.v != stream[i].uv.y)) {
            return std::nullopt;
        }
        corner = {true, stream[i].uv.x, stream[i].uv.y};
        // The sum and the bit mask of the corners are kept per triangle: vertices 0 to 2 belong to
        // the first, 3 to 5 to the second.
        cornerSums[i / 3] += c;
        cornerMasks[i / 3] |= 1 << c;
    }
    // Each triangle has three different corners, and the corner each lacks is opposite the other's: then
    // the two share the diagonal and tile the rectangle.
    for (int t = 0; t < 2; ++t) {
        const int mask = cornerMasks[static_cast<size_t>(t)];
        if (mask != 0b0111 && mask != 0b1011 && mask != 0b1101 && mask != 0b1110) {
            return std::nullopt;
        }
    }
    // Corner numbers add up to 6, so 6 minus a triangle's sum is the corner it lacks, and opposite
    // corners (0 and 3, 1 and 2) differ in both bits. Triangles 0,1,2 and 2,1,3 lack 3 and 0,
    // which passes; 0,1,2 and 0,1,3 lack 3 and 2, which overlap and fail.
    if (((6 - cornerSums[0]) ^ (6 - cornerSums[1])) != 3) {
        return std::nullopt;
    }
    // u must agree along the left and the right edge, v along the top and the bottom; a rotated or
    // sheared mapping fails here.
    if (textured && (corners[0].u != corners[2].u || corners[1].u != corners[3].u ||
                     corners[0].v != corners[1].v || corners[2].v != corners[3].v)) {
        return std::nullopt;
    }
    RectQuad quad;
    quad.left = *minX;
    quad.right = *maxX;
    quad.top = *minY;
    quad.bottom = *maxY;
    quad.sLeft = corners[0].u * static_cast<float>(textureWidth);
    quad.sRight = corners[1].u * static_cast<float>(textureWidth);
    // v counts up from the texture's bottom: with height 64, v 0.75 gives texel row position 16.
    quad.tTop = (1.0f - corners[0].v) * static_cast<float>(textureHeight);
    quad.tBottom = (1.0f - corners[2].v) * static_cast<float>(textureHeight);
    quad.color = stream[0].color;
    return quad;
}

}  // namespace Platform::Render
