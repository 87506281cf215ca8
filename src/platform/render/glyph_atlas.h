// The texture that dynamic fonts draw their glyphs into, so that text is drawn as textured quads in the
// same batches as images. Glyphs are added as layouts first need them and stay until the atlas is reset.
// When it is full it doubles (up to its maximum side); placed glyphs keep their texels but their UVs
// change, so Generation() rises and layouts made before must be made again (cheap: their shaping is
// cached). Main thread.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/math/rect.h"
#include "platform/render/glyph_key.h"
#include "platform/render/shelf_packer.h"
#include "platform/render/texture.h"

namespace Platform::Render {

class GlyphAtlas {
  public:
    // Texels of empty space around each glyph, so bilinear sampling of a scaled glyph never reads its
    // neighbour.
    static constexpr int PADDING = 1;

    struct Entry {
        int x = 0;  // texels, from the top left
        int y = 0;
        int width = 0;  // 0: the glyph has no ink
        int height = 0;
        float left = 0;  // pen to the glyph's left edge, pixels
        float top = 0;   // baseline to its top edge, up
    };
    enum class AddResult { Added, TooLarge, Full };

    explicit GlyphAtlas(int initialSide = 256, int maxSide = 2048);

    const Texture& GetTexture() const { return texture_; }
    uint64_t Generation() const { return generation_; }
    size_t GlyphCount() const { return entries_.size(); }

    const Entry* Find(const GlyphKey& key) const;
    // `coverage` holds `width` x `height` bytes, rows from the top. TooLarge: it can never fit; Full: it
    // would fit an empty atlas of the maximum side.
    AddResult Add(const GlyphKey& key, std::span<const uint8_t> coverage, int width, int height, float left,
                  float top, const Entry** added);
    // Remembers that a glyph has no ink (a space), so it is not drawn again to find that out.
    void AddEmpty(const GlyphKey& key);
    // Drops every glyph.
    void Reset();
    Rect UvOf(const Entry& entry) const;

  private:
    bool Grow();

    int maxSide_;
    Texture texture_;
    ShelfPacker packer_;
    uint64_t generation_ = 1;
    std::unordered_map<GlyphKey, Entry, GlyphKeyHash> entries_;
};

}  // namespace Platform::Render
