// A laid-out text, as the text generator made it: one textured quad per glyph with ink (four vertices:
// top-left, top-right, bottom-right, bottom-left), the characters' cursor positions, the lines, the links
// and the counts. Positions are in pixels (layout units x scale factor) relative to the rectangle's
// pivot, y up. A plain value; it points at the glyph atlas's (or a bitmap font's) texture, so it must not
// outlive them, and it is stale once the atlas has moved or dropped glyphs (IsStale): make it again then.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/render/material.h"
#include "platform/render/text_records.h"
#include "platform/render/vertex.h"

namespace Platform::Render {

class DrawList;
class GlyphAtlas;
class Texture;

class TextLayout {
  public:
    std::span<const Vertex> Vertices() const { return vertices_; }
    int QuadCount() const { return static_cast<int>(vertices_.size() / 4); }
    // The character each quad draws.
    std::span<const int> QuadCharacters() const { return quadCharacters_; }
    std::span<const TextBatch> Batches() const { return batches_; }
    // The characters shown (those of the lines that fit), tags not counted.
    std::span<const TextCharacter> Characters() const { return characters_; }
    std::span<const TextLine> Lines() const { return lines_; }
    std::span<const TextLink> Links() const { return links_; }

    int VisibleCharacterCount() const { return static_cast<int>(characters_.size()); }
    // Every character of the text, shown or not (tags not counted).
    int CharacterCount() const { return characterCount_; }
    // Ill-formed UTF-8 parts of the string, each shown as U+FFFD: for the caller's log line.
    int InvalidUtf8Count() const { return invalidUtf8_; }
    // The size the text was laid out at: the chosen one under best fit.
    int FontSizeUsed() const { return fontSizeUsed_; }
    // The lines shown: widest line and their height, pixels.
    float Width() const { return width_; }
    float Height() const { return height_; }
    // Where character `index` (among those counted by CharacterCount) starts in the string given.
    size_t SourceOffset(int index) const;

    // The index into Links() of the link whose box holds `point` (pixels, as the vertices); -1 for none.
    int LinkAt(Vector2 point) const;
    // The atlas has grown or been reset since this layout was made: its UVs no longer hold.
    bool IsStale(const GlyphAtlas& atlas) const;

    // Adds the quads to `list`, one batch per texture, at `origin + position x scale` (pixels to screen).
    void AppendTo(DrawList& list, Vector2 origin, float scale = 1.0f, const Material& material = {},
                  const std::optional<Rect>& clip = {}) const;

  private:
    friend class TextGenerator;

    std::vector<Vertex> vertices_;
    std::vector<int> quadCharacters_;
    std::vector<TextBatch> batches_;
    std::vector<TextCharacter> characters_;
    std::vector<TextLine> lines_;
    std::vector<TextLink> links_;
    std::vector<size_t> sourceOffsets_;
    int characterCount_ = 0;
    int invalidUtf8_ = 0;
    int fontSizeUsed_ = 0;
    float width_ = 0;
    float height_ = 0;
    uint64_t atlasGeneration_ = 0;
    bool usesAtlas_ = false;
};

}  // namespace Platform::Render
