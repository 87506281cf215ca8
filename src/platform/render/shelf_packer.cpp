/*
 * Packs rectangles into horizontal shelves stacked from y = 0, each filled from left to right.
 * Place picks the lowest shelf that fits, or opens a new one at bottom_.
 */
#include "platform/render/shelf_packer.h"

namespace Platform::Render {

std::optional<ShelfPacker::Spot> ShelfPacker::Place(int width, int height) {
    if (width <= 0 || height <= 0 || width > width_ || height > height_) {
        return std::nullopt;
    }
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves_) {
        // A shelf up to a third taller than the rectangle still counts as its size.
        const bool fits =
            shelf.height >= height && shelf.height * 3 <= height * 4 && shelf.used + width <= width_;
        if (fits && (best == nullptr || shelf.height < best->height)) {
            best = &shelf;
        }
    }
    if (best == nullptr) {
        if (bottom_ + height > height_) {
            return std::nullopt;
        }
        shelves_.push_back({bottom_, height, 0});
        bottom_ += height;
        best = &shelves_.back();
    }
    const Spot spot{best->used, best->y};
    best->used += width;
    return spot;
}

// Never shrinks, so spots already given out stay inside the area.
void ShelfPacker::Grow(int width, int height) {
    if (width > width_) {
        width_ = width;
    }
    if (height > height_) {
        height_ = height;
    }
}

// Forgets every placement but keeps the grown size.
void ShelfPacker::Reset() {
    shelves_.clear();
    bottom_ = 0;
}

}  // namespace Platform::Render
