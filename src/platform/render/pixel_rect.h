// A rectangle of whole pixels of a framebuffer, with its origin at the bottom left and y up, as screen and
// layout rectangles are. Used for dirty regions and the bounds of a repaint.
#pragma once

#include <algorithm>

namespace Platform::Render {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    int XMax() const { return x + width; }
    int YMax() const { return y + height; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(width) * height; }

    static PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
        const int x0 = std::max(a.x, b.x);
        const int y0 = std::max(a.y, b.y);
        const int x1 = std::min(a.XMax(), b.XMax());
        const int y1 = std::min(a.YMax(), b.YMax());
        if (x1 <= x0 || y1 <= y0) {
            return {};
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    static PixelRect Union(const PixelRect& a, const PixelRect& b) {
        if (a.Empty()) {
            return b;
        }
        if (b.Empty()) {
            return a;
        }
        const int x0 = std::min(a.x, b.x);
        const int y0 = std::min(a.y, b.y);
        return {x0, y0, std::max(a.XMax(), b.XMax()) - x0, std::max(a.YMax(), b.YMax()) - y0};
    }

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace Platform::Render
