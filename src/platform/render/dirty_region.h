// The parts of a framebuffer that must be painted again this frame, as a few rectangles: what changed
// adds its old and new bounds, and the renderer repaints only these. Overlapping rectangles are merged;
// past MAX_RECTS the two whose union wastes least are merged, so the list stays short however much
// changes. Main thread.
#pragma once

#include <span>
#include <vector>

#include "platform/render/pixel_rect.h"

namespace Platform::Render {

class DirtyRegion {
  public:
    static constexpr size_t MAX_RECTS = 8;

    // Empty rectangles are ignored.
    void Add(const PixelRect& rect);
    void Clear() { rects_.clear(); }
    bool Empty() const { return rects_.empty(); }
    // Disjoint rectangles.
    std::span<const PixelRect> Rects() const { return rects_; }
    PixelRect Bounds() const;
    // Keeps only what lies inside `bounds` (the framebuffer).
    void CutTo(const PixelRect& bounds);

  private:
    void MergeOverlaps();
    void MergeCheapestPair();

    std::vector<PixelRect> rects_;
};

}  // namespace Platform::Render
