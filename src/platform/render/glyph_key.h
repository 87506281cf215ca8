// Which glyph picture: of which font, which glyph, at which pixel size and style. The glyph atlas's key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Platform::Render {

struct GlyphKey {
    uint32_t font = 0;
    uint32_t glyph = 0;
    uint32_t size = 0;  // pixels
    uint8_t style = 0;

    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        uint64_t h = (static_cast<uint64_t>(k.font) << 32) ^ k.glyph;
        h ^= (static_cast<uint64_t>(k.size) << 8 | k.style) * 0x9e3779b97f4a7c15ull;
        return std::hash<uint64_t>{}(h);
    }
};

}  // namespace Platform::Render
