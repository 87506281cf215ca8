/*
 * Packs glyph coverage into one square texture and remembers each placement by key. Add asks the
 * packer for a padded spot, enlarging texture and packer together until one is found or the
 * maximum side is reached, then writes the coverage and records the entry. Entries hold texels
 * rather than UVs, so they survive growth, and UvOf divides by the current side.
 */
#include "platform/render/glyph_atlas.h"

#include <algorithm>

#include "platform/render/image_limits.h"

namespace Platform::Render {

// Initialisation follows declaration order: maxSide_ must be clamped before it bounds the texture,
// and packer_ reads the side the texture got.
GlyphAtlas::GlyphAtlas(int initialSide, int maxSide)
    : maxSide_(std::clamp(maxSide, 16, ImageLimits::MAX_SIDE)),
      texture_(std::clamp(initialSide, 16, maxSide_), std::clamp(initialSide, 16, maxSide_)),
      packer_(texture_.Width(), texture_.Height()) {}

const GlyphAtlas::Entry* GlyphAtlas::Find(const GlyphKey& key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

GlyphAtlas::AddResult GlyphAtlas::Add(const GlyphKey& key, std::span<const uint8_t> coverage, int width,
                                      int height, float left, float top, const Entry** added) {
    const int paddedWidth = width + 2 * PADDING;
    const int paddedHeight = height + 2 * PADDING;
    if (width <= 0 || height <= 0 || paddedWidth > maxSide_ || paddedHeight > maxSide_ ||
        coverage.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
        return AddResult::TooLarge;
    }
    std::optional<ShelfPacker::Spot> spot = packer_.Place(paddedWidth, paddedHeight);
    // One call may double the side several times, raising the generation each time, even if it
    // ends as Full.
    while (!spot && Grow()) {
        spot = packer_.Place(paddedWidth, paddedHeight);
    }
    if (!spot) {
        return AddResult::Full;
    }
    // The entry marks the ink without its padding: a spot at (10, 20) gives x 11, y 21.
    const Entry entry{spot->x + PADDING, spot->y + PADDING, width, height, left, top};
    texture_.WriteCoverage(coverage, width, height, entry.x, entry.y);
    const auto [it, inserted] = entries_.insert_or_assign(key, entry);
    if (added != nullptr) {
        *added = &it->second;
    }
    return AddResult::Added;
}

void GlyphAtlas::AddEmpty(const GlyphKey& key) {
    entries_.insert_or_assign(key, Entry{});
}

bool GlyphAtlas::Grow() {
    const int side = texture_.Width();
    if (side >= maxSide_) {
        return false;
    }
    const int grown = std::min(side * 2, maxSide_);
    texture_.Resize(grown, grown);
    packer_.Grow(grown, grown);
    ++generation_;
    return true;
}

void GlyphAtlas::Reset() {
    entries_.clear();
    packer_.Reset();
    texture_.Clear();
    // Entry pointers from Find or Add dangle once the map is cleared.
    ++generation_;
}

Rect GlyphAtlas::UvOf(const Entry& entry) const {
    const float w = static_cast<float>(texture_.Width());
    const float h = static_cast<float>(texture_.Height());
    // Texel rows run down while v runs up: y 64 and height 64 in a side of 256 span v 0.5 to 0.75.
    return Rect::MinMaxRect(
        static_cast<float>(entry.x) / w, 1.0f - static_cast<float>(entry.y + entry.height) / h,
        static_cast<float>(entry.x + entry.width) / w, 1.0f - static_cast<float>(entry.y) / h);
}

}  // namespace Platform::Render
