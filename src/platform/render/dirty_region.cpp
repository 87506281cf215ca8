/*
 * Keeps a short list of rectangles that do not overlap. Add appends one and merges until both
 * rules hold again, overlaps first and then the count; CutTo only shrinks or drops rectangles, so
 * it breaks neither.
 */
#include "platform/render/dirty_region.h"

#include <limits>

namespace Platform::Render {
namespace {

bool Overlap(const PixelRect& a, const PixelRect& b) {
    return !PixelRect::Intersection(a, b).Empty();
}

}  // namespace

void DirtyRegion::Add(const PixelRect& rect) {
    if (rect.Empty()) {
        return;
    }
    rects_.push_back(rect);
    MergeOverlaps();
    // MergeCheapestPair needs two rectangles, which a list over the limit has. Its union can cover
    // part of a third, hence the second merge.
    while (rects_.size() > MAX_RECTS) {
        MergeCheapestPair();
        MergeOverlaps();
    }
}

PixelRect DirtyRegion::Bounds() const {
    PixelRect bounds;
    for (const PixelRect& r : rects_) {
        bounds = PixelRect::Union(bounds, r);
    }
    return bounds;
}

// In place, so that a frame's region keeps its memory for the next frame.
void DirtyRegion::CutTo(const PixelRect& bounds) {
    size_t kept = 0;
    for (const PixelRect& r : rects_) {
        const PixelRect cut = PixelRect::Intersection(r, bounds);
        if (!cut.Empty()) {
            // `kept` never passes the element being read, so no unread rectangle is overwritten.
            rects_[kept++] = cut;
        }
    }
    rects_.resize(kept);
}

// A merged rectangle can overlap others that the parts did not, so this runs until nothing overlaps.
void DirtyRegion::MergeOverlaps() {
    // The scan restarts after each merge; every merge removes one rectangle, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects_.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects_.size(); ++j) {
                if (Overlap(rects_[i], rects_[j])) {
                    rects_[i] = PixelRect::Union(rects_[i], rects_[j]);
                    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
}

void DirtyRegion::MergeCheapestPair() {
    size_t bestI = 0;
    size_t bestJ = 1;
    long long bestWaste = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < rects_.size(); ++i) {
        for (size_t j = i + 1; j < rects_.size(); ++j) {
            // Area the union adds: two 10 by 10 squares in a row with a gap of 5 give 250 - 200 =
            // 50. A tie keeps the earlier pair.
            const long long waste =
                PixelRect::Union(rects_[i], rects_[j]).Area() - rects_[i].Area() - rects_[j].Area();
            if (waste < bestWaste) {
                bestWaste = waste;
                bestI = i;
                bestJ = j;
            }
        }
    }
    rects_[bestI] = PixelRect::Union(rects_[bestI], rects_[bestJ]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestJ));
}

}  // namespace Platform::Render
