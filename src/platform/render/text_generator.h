// Lays out a string as glyph quads with the settings of a text element: rich-text tags, font fallback,
// shaping (cached per run), line breaking and wrapping, line spacing, the nine alignments, vertical
// truncation, best fit for dynamic fonts, preferred width and height, and which glyphs belong to which
// link. Glyphs of dynamic fonts are drawn into the shared glyph atlas. Invalid UTF-8 shows as U+FFFD.
// Positions are in pixels (units x scale factor) relative to the pivot, y up. Main thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/render/glyph_atlas.h"
#include "platform/render/line_breaker.h"
#include "platform/render/rich_text_parser.h"
#include "platform/render/shaped_run_cache.h"
#include "platform/render/text_layout.h"
#include "platform/render/text_settings.h"
#include "platform/render/text_shaper.h"

namespace Platform::Render {

class TextGenerator {
  public:
    TextGenerator(GlyphAtlas& atlas, ShapedRunCache& cache) : atlas_(atlas), shaper_(cache) {}

    // A text without a font gives an empty layout.
    TextLayout Populate(std::string_view text, const TextSettings& settings);
    // The width of the widest line without wrapping, pixels.
    float PreferredWidth(std::string_view text, const TextSettings& settings);
    // The height of all lines, wrapped at the rectangle's width when the settings wrap, pixels.
    float PreferredHeight(std::string_view text, const TextSettings& settings);

    // Runs shaped because the cache lacked them, since this generator was made.
    uint64_t RunsShaped() const { return shaper_.RunsShaped(); }

  private:
    struct Prepared {
        ParsedText parsed;
        std::vector<size_t> byteOffsets;  // of each code point of the string
        size_t replaced = 0;              // ill-formed UTF-8 parts shown as U+FFFD
    };
    struct LineBox {
        LineBreaker::Line span;
        float ascent = 0;
        float lineHeight = 0;
        float top = 0;  // from the block's top, down
    };
    struct Block {
        std::vector<LineBox> lines;
        int shown = 0;  // lines that fit
        float shownHeight = 0;
        float shownWidth = 0;
    };
    // Where the shown block sits: the rectangle's left edge and the block's top, relative to the pivot.
    struct Frame {
        float left = 0;
        float top = 0;
        int column = 0;  // 0 left, 1 centre, 2 right
    };
    struct Geometry {
        float scale = 1;  // pixels per unit
        float width = 0;  // the rectangle, pixels
        float height = 0;
        float spacing = 1;
    };

    static Prepared Prepare(std::string_view text, const TextSettings& settings);
    static Geometry GeometryOf(const TextSettings& settings);
    static int BaseSize(const TextSettings& settings);
    int BestFitSize(const Prepared& text, const TextSettings& settings, const Geometry& g);
    void Measure(const Prepared& text, const TextSettings& settings, int fontSize, float scale);
    Block LayOut(const TextSettings& settings, bool wrap, const Geometry& g, int fontSize, bool truncate);
    static Frame FrameOf(const TextSettings& settings, const Geometry& g, const Block& block);
    bool Place(const Prepared& text, const TextSettings& settings, const Geometry& g, const Block& block,
               TextLayout& out);
    bool PlaceLine(const Prepared& text, const TextSettings& settings, const Geometry& g, const Frame& frame,
                   const LineBox& line, int index, size_t& glyph, TextLayout& out);
    void AddQuad(TextLayout& out, const GlyphSprite& sprite, float x, float baseline, Color32 color,
                 int character);
    static void AddLinks(const Prepared& text, const Block& block, TextLayout& out);

    GlyphAtlas& atlas_;
    TextShaper shaper_;
    MeasuredText measured_;
    std::vector<LineBreaker::Char> breakChars_;
    std::vector<float> sizes_;
    std::vector<FontStyle> styles_;
};

}  // namespace Platform::Render
