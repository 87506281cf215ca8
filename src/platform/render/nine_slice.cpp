/*
 * Cuts a sprite and its destination into three parts along each axis and adds a quad for each
 * resulting cell that has a size. Append checks the input, calls CutAxis once per axis, then walks
 * the grid, pairing destination and texture edges of the same index.
 */
#include "platform/render/nine_slice.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Platform::Render {
namespace {

bool Finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// The four edges along one axis, in destination pixels and in texture coordinates.
struct Cuts {
    std::array<float, 4> position;
    std::array<float, 4> uv;
};

// Borders of 10 and 30 at scale 1 in a destination of 20 shrink by 20 / 40 to 5 and 15, so the
// middle part has no size. The texture edges keep the full borders, so the corners are squeezed,
// not cropped.
Cuts CutAxis(float destMin, float destSize, float spriteMin, float spriteSize, float nearBorder,
             float farBorder, float scale, float textureSize) {
    // The near border is served first and the far one gets what is left, so the texture edges
    // cannot cross. std::clamp needs spriteSize not to be negative, which Append ensures.
    nearBorder = std::clamp(nearBorder, 0.0f, spriteSize);
    farBorder = std::clamp(farBorder, 0.0f, spriteSize - nearBorder);
    float nearPx = nearBorder * scale;
    float farPx = farBorder * scale;
    if (nearPx + farPx > destSize && nearPx + farPx > 0) {
        const float shrink = destSize / (nearPx + farPx);
        nearPx *= shrink;
        farPx *= shrink;
    }
    Cuts cuts;
    cuts.position = {destMin, destMin + nearPx, destMin + destSize - farPx, destMin + destSize};
    cuts.uv = {spriteMin / textureSize, (spriteMin + nearBorder) / textureSize,
               (spriteMin + spriteSize - farBorder) / textureSize, (spriteMin + spriteSize) / textureSize};
    return cuts;
}

}  // namespace

int NineSlice::Append(DrawList& list, const SlicedSprite& sprite, const Rect& dest, Color32 color,
                      float borderScale, bool fillCenter) {
    // Checked before any cutting, because CutAxis divides by the texture size.
    if (sprite.textureWidth <= 0 || sprite.textureHeight <= 0 || !Finite(dest) || !Finite(sprite.rect) ||
        dest.width < 0 || dest.height < 0 || sprite.rect.width < 0 || sprite.rect.height < 0 ||
        !std::isfinite(borderScale) || borderScale < 0) {
        return 0;
    }
    const Cuts x = CutAxis(dest.x, dest.width, sprite.rect.x, sprite.rect.width, sprite.border.x,
                           sprite.border.z, borderScale, static_cast<float>(sprite.textureWidth));
    const Cuts y = CutAxis(dest.y, dest.height, sprite.rect.y, sprite.rect.height, sprite.border.y,
                           sprite.border.w, borderScale, static_cast<float>(sprite.textureHeight));
    int quads = 0;
    for (size_t row = 0; row < 3; ++row) {
        for (size_t col = 0; col < 3; ++col) {
            // Less-or-equal also drops a cell whose edges cross slightly through rounding after a
            // shrink.
            if ((row == 1 && col == 1 && !fillCenter) || x.position[col + 1] <= x.position[col] ||
                y.position[row + 1] <= y.position[row]) {
                continue;
            }
            list.AddQuad(
                Rect::MinMaxRect(x.position[col], y.position[row], x.position[col + 1], y.position[row + 1]),
                Rect::MinMaxRect(x.uv[col], y.uv[row], x.uv[col + 1], y.uv[row + 1]), color);
            ++quads;
        }
    }
    return quads;
}

}  // namespace Platform::Render
