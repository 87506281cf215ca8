// A block of framebuffer pixels in row order (x right, y down from the top row), ends exclusive: the form
// in which the painters walk pixels. Screen rectangles (y up) are turned into it once per batch.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/math/rect.h"
#include "platform/render/pixel_rect.h"
#include "platform/render/subpixel.h"

namespace Platform::Render {

struct RowBounds {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }

    static RowBounds FromRegion(const PixelRect& r, int framebufferHeight) {
        return {r.x, framebufferHeight - r.YMax(), r.XMax(), framebufferHeight - r.y};
    }
    // The pixels whose centres lie inside `clip`, by the same edge rule as a drawn rectangle, so a quad
    // clipped by a rectangle equal to itself keeps every pixel it covers.
    static RowBounds FromClip(const Rect& clip, int framebufferHeight) {
        if (!std::isfinite(clip.x) || !std::isfinite(clip.y) || !std::isfinite(clip.width) ||
            !std::isfinite(clip.height) || clip.width <= 0 || clip.height <= 0) {
            return {};
        }
        const float h = static_cast<float>(framebufferHeight);
        return {Subpixel::FirstCentre(Subpixel::Snap(clip.XMin())),
                Subpixel::FirstCentre(Subpixel::Snap(h - clip.YMax())),
                Subpixel::FirstCentre(Subpixel::Snap(clip.XMax())),
                Subpixel::FirstCentre(Subpixel::Snap(h - clip.YMin()))};
    }
    static RowBounds Intersection(const RowBounds& a, const RowBounds& b) {
        return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    }
};

}  // namespace Platform::Render
