/*
 * Turns a string and its settings into positioned glyph quads, line boxes and link areas. Each
 * public call, given a font, decodes and parses the text, works out the scale, measures the
 * characters and breaks them into lines; Populate goes on to place glyphs and collect links.
 * Measure leaves its results in members that LayOut and PlaceLine read, so it must last have run
 * with the font size being laid out. Best fit repeats measuring and layout while it searches for a
 * size, and placing is done a second time when the atlas was full.
 */
#include "platform/render/text_generator.h"

#include <algorithm>
#include <cmath>

#include "platform/render/utf8.h"

namespace Platform::Render {
namespace {

// Past the rectangle by less than this still fits: metrics are fractions of a pixel.
constexpr float FIT_TOLERANCE = 0.01f;

float Sane(float value, float fallback, float lo, float hi) {
    // Checked before clamping because std::clamp would hand a NaN straight back; an infinity also
    // takes the fallback, not the nearer limit.
    if (!std::isfinite(value)) {
        return fallback;
    }
    return std::clamp(value, lo, hi);
}

// Anchors are numbered row by row from the top left: 5 is row 1, column 2, the middle row at the
// right.
int Column(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
int Row(TextAnchor a) {
    return std::clamp(static_cast<int>(a), 0, 8) / 3;
}

}  // namespace

TextGenerator::Prepared TextGenerator::Prepare(std::string_view text, const TextSettings& settings) {
    Prepared prepared;
    const std::u32string codePoints = Utf8::Decode(text, &prepared.byteOffsets, &prepared.replaced);
    prepared.parsed = RichTextParser::Parse(codePoints, settings.richText);
    return prepared;
}

TextGenerator::Geometry TextGenerator::GeometryOf(const TextSettings& settings) {
    Geometry g;
    g.scale = Sane(settings.scaleFactor, 1.0f, 1e-3f, 1e3f);
    // Sane has just raised a zero or negative scale to 0.001, which would shrink the text to
    // almost nothing, so 1 replaces it.
    if (!(settings.scaleFactor > 0)) {
        g.scale = 1.0f;
    }
    g.width = Sane(settings.generationExtents.x, 0.0f, 0.0f, 1e6f) * g.scale;
    g.height = Sane(settings.generationExtents.y, 0.0f, 0.0f, 1e6f) * g.scale;
    g.spacing = Sane(settings.lineSpacing, 1.0f, 0.0f, 100.0f);
    return g;
}

int TextGenerator::BaseSize(const TextSettings& settings) {
    if (!settings.font->IsDynamic() || settings.fontSize <= 0) {
        return settings.font->NativeSize();
    }
    return std::min(settings.fontSize, Font::MAX_PIXEL_SIZE);
}

void TextGenerator::Measure(const Prepared& text, const TextSettings& settings, int fontSize, float scale) {
    const ParsedText& parsed = text.parsed;
    const size_t n = parsed.text.size();
    const bool dynamic = settings.font->IsDynamic();
    sizes_.resize(n);
    styles_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const RichStyle& style = parsed.styles[i];
        // A size from the rich text replaces the font size, so best fit does not shrink such
        // characters; with a font that is not dynamic it is ignored.
        const float units = dynamic && style.size > 0 ? style.size : static_cast<float>(fontSize);
        sizes_[i] = units * scale;
        styles_[i] =
            StyleOf(style.bold || IsBold(settings.fontStyle), style.italic || IsItalic(settings.fontStyle));
    }
    shaper_.Measure(parsed.text, sizes_, styles_, *settings.font, measured_);
    breakChars_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        breakChars_[i] = {parsed.text[i], measured_.chars[i].advance};
    }
}

TextGenerator::Block TextGenerator::LayOut(const TextSettings& settings, bool wrap, const Geometry& g,
                                           int fontSize, bool truncate) {
    Block block;
    // Stands in for lines in which no character has a font, such as empty ones, which would
    // otherwise have no height.
    const FontMetrics base =
        settings.font->Metrics(settings.font->EffectiveSize(static_cast<float>(fontSize) * g.scale));
    float top = 0;
    for (const LineBreaker::Line& span : LineBreaker::Break(breakChars_, wrap, g.width)) {
        LineBox line{span, 0, 0, top};
        for (int i = span.start; i < span.end; ++i) {
            const MeasuredChar& c = measured_.chars[static_cast<size_t>(i)];
            if (c.font != nullptr) {
                const FontMetrics m = c.font->Metrics(c.size);
                line.ascent = std::max(line.ascent, m.ascent);
                line.lineHeight = std::max(line.lineHeight, m.lineHeight);
            }
        }
        if (line.lineHeight == 0) {
            line.ascent = base.ascent;
            line.lineHeight = base.lineHeight;
        }
        block.lines.push_back(line);
        // Spacing scales the step between line tops, not the line itself. Lines of height 20 at
        // spacing 1.5 start at 0, 30 and 60 and end at 20, 50 and 80.
        top += line.lineHeight * g.spacing;
    }
    for (const LineBox& line : block.lines) {
        const float bottom = line.top + line.lineHeight;
        // Lines are dropped whole, from the first that does not fit: of lines ending at 20, 50 and
        // 80, a rectangle 50 high shows two. If the first is too tall, nothing is shown.
        if (truncate && bottom > g.height + FIT_TOLERANCE) {
            break;
        }
        ++block.shown;
        block.shownHeight = bottom;
        block.shownWidth = std::max(block.shownWidth, line.span.width);
    }
    return block;
}

int TextGenerator::BestFitSize(const Prepared& text, const TextSettings& settings, const Geometry& g) {
    int lo = std::max(1, settings.resizeTextMinSize);
    int hi = std::min(std::max(lo, settings.resizeTextMaxSize), Font::MAX_PIXEL_SIZE);
    lo = std::min(lo, hi);
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    auto fits = [&](int size) {
        Measure(text, settings, size, g.scale);
        // Laid out with truncation whatever the vertical overflow setting, so that a hidden line
        // shows that the size is too big.
        const Block block = LayOut(settings, wrap, g, size, true);
        return block.shown == static_cast<int>(block.lines.size()) &&
               block.shownWidth <= g.width + FIT_TOLERANCE;
    };
    // Binary search for the largest size that fits, assuming that smaller sizes fit whenever a
    // larger one does. The minimum is never tested and is returned even if it does not fit.
    while (lo < hi) {
        // Rounds up so that the range shrinks each time: for 10 and 11 it tries 11, while rounding
        // down would try 10 and, when that fits, loop for ever.
        const int mid = lo + (hi - lo + 1) / 2;
        if (fits(mid)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

TextLayout TextGenerator::Populate(std::string_view text, const TextSettings& settings) {
    TextLayout out;
    if (settings.font == nullptr) {
        return out;
    }
    const Prepared prepared = Prepare(text, settings);
    const Geometry g = GeometryOf(settings);
    const bool bestFit = settings.resizeTextForBestFit && settings.font->IsDynamic();
    const int fontSize = bestFit ? BestFitSize(prepared, settings, g) : BaseSize(settings);
    // Needed even after a best fit, because the last size tried there may not be the one returned.
    Measure(prepared, settings, fontSize, g.scale);
    const Block block = LayOut(settings, settings.horizontalOverflow == HorizontalWrapMode::Wrap, g, fontSize,
                               settings.verticalOverflow == VerticalWrapMode::Truncate);
    out.fontSizeUsed_ = fontSize;
    out.characterCount_ = static_cast<int>(prepared.parsed.text.size());
    out.invalidUtf8_ = static_cast<int>(prepared.replaced);
    // A full atlas is emptied once and the text placed again; glyphs that still do not fit are left out.
    if (!Place(prepared, settings, g, block, out)) {
        // Emptying the atlas invalidates texture coordinates already taken from it, so Place
        // clears the layout and starts over instead of going on from the glyph that failed.
        atlas_.Reset();
        Place(prepared, settings, g, block, out);
    }
    AddLinks(prepared, block, out);
    return out;
}

TextGenerator::Frame TextGenerator::FrameOf(const TextSettings& settings, const Geometry& g,
                                            const Block& block) {
    Frame frame;
    frame.left = -settings.pivot.x * g.width;
    frame.column = Column(settings.alignment);
    const int row = Row(settings.alignment);
    // For a rectangle 100 high and a block of 40 the offset is 0, 30 or 60 for top, middle and
    // bottom. With pivot y 0.5 the middle block then runs from 20 down to -20. A block taller than
    // the rectangle gets a negative offset unless aligned to the top.
    const float blockOffset = row == 0   ? 0.0f
                              : row == 1 ? (g.height - block.shownHeight) / 2
                                         : g.height - block.shownHeight;
    frame.top = (1.0f - settings.pivot.y) * g.height - blockOffset;
    return frame;
}

bool TextGenerator::Place(const Prepared& text, const TextSettings& settings, const Geometry& g,
                          const Block& block, TextLayout& out) {
    out.vertices_.clear();
    out.quadCharacters_.clear();
    out.batches_.clear();
    out.characters_.clear();
    out.lines_.clear();
    out.usesAtlas_ = false;
    const Frame frame = FrameOf(settings, g, block);
    bool complete = true;
    size_t glyph = 0;
    for (int l = 0; l < block.shown; ++l) {
        // PlaceLine stands before the && so that it runs for every shown line even after a glyph
        // failed; lines and characters are recorded all the same.
        complete = PlaceLine(text, settings, g, frame, block.lines[static_cast<size_t>(l)], l, glyph, out) &&
                   complete;
    }
    out.sourceOffsets_.clear();
    for (const uint32_t source : text.parsed.sources) {
        out.sourceOffsets_.push_back(source < text.byteOffsets.size() ? text.byteOffsets[source] : 0);
    }
    out.width_ = block.shownWidth;
    out.height_ = block.shownHeight;
    out.atlasGeneration_ = atlas_.Generation();
    return complete;
}

// Glyph boxes go on whole pixels (from fractional pens), so unscaled glyphs are drawn texel for texel.
bool TextGenerator::PlaceLine(const Prepared& text, const TextSettings& settings, const Geometry& g,
                              const Frame& frame, const LineBox& line, int index, size_t& glyph,
                              TextLayout& out) {
    // Negative when the line is wider than the rectangle: a centred line then sticks out equally
    // on both sides, a right-aligned one on the left. Width 100 and a line of 60 give 40, a shift
    // of 20 or 40.
    const float free = g.width - line.span.width;
    const float lineX = std::round(frame.left + (frame.column == 0   ? 0.0f
                                                 : frame.column == 1 ? free / 2
                                                                     : free));
    const float lineTop = std::round(frame.top - line.top);
    const float baseline = lineTop - std::round(line.ascent);
    // The last value is the extra gap below the line: height 20 at spacing 1.5 gives 10, and
    // spacing under 1 makes it negative.
    out.lines_.push_back({line.span.start, line.lineHeight, lineTop, line.lineHeight * (g.spacing - 1.0f)});
    bool complete = true;
    float pen = 0;
    for (int c = line.span.start; c < line.span.end; ++c) {
        const MeasuredChar& mc = measured_.chars[static_cast<size_t>(c)];
        out.characters_.push_back({{lineX + pen, lineTop}, mc.advance, index});
        const RichStyle& style = text.parsed.styles[static_cast<size_t>(c)];
        const Color32 color = style.hasColor ? style.color : settings.color;
        for (; glyph < measured_.glyphs.size() && measured_.glyphs[glyph].character == c; ++glyph) {
            const MeasuredGlyph& mg = measured_.glyphs[glyph];
            const GlyphLookup lookup = mc.font->Sprite(mg.glyph, mc.size, mc.style, atlas_);
            complete = complete && lookup.status != GlyphStatus::AtlasFull;
            if (lookup.status == GlyphStatus::Drawn) {
                out.usesAtlas_ = out.usesAtlas_ || mc.font->IsDynamic();
                AddQuad(out, lookup.sprite, lineX + std::round(pen + mg.x + lookup.sprite.left),
                        baseline + std::round(mg.y + lookup.sprite.top), color, c);
            }
        }
        // The pen stays fractional and only quad positions are rounded, so errors do not add up:
        // advances of 7.4 put pens at 0, 7.4 and 14.8, which round to 0, 7 and 15.
        pen += mc.advance;
    }
    return complete;
}

void TextGenerator::AddQuad(TextLayout& out, const GlyphSprite& sprite, float x, float top, Color32 color,
                            int character) {
    const float right = x + sprite.width;
    const float bottom = top - sprite.height;
    const Rect& uv = sprite.uv;
    // Four vertices per quad, clockwise from the top left with y up, so quad q owns vertices 4q to
    // 4q + 3.
    out.vertices_.push_back({{x, top}, color, {uv.XMin(), uv.YMax()}});
    out.vertices_.push_back({{right, top}, color, {uv.XMax(), uv.YMax()}});
    out.vertices_.push_back({{right, bottom}, color, {uv.XMax(), uv.YMin()}});
    out.vertices_.push_back({{x, bottom}, color, {uv.XMin(), uv.YMin()}});
    const int quad = static_cast<int>(out.quadCharacters_.size());
    out.quadCharacters_.push_back(character);
    // Only neighbouring quads share a batch, which keeps the drawing order: textures A, A, B, A
    // make three batches.
    if (out.batches_.empty() || out.batches_.back().texture != sprite.texture) {
        out.batches_.push_back({sprite.texture, quad, 0});
    }
    ++out.batches_.back().quadCount;
}

void TextGenerator::AddLinks(const Prepared& text, const Block& block, TextLayout& out) {
    out.links_.clear();
    const std::vector<std::string>& ids = text.parsed.links;
    if (ids.empty()) {
        return;
    }
    out.links_.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        out.links_[i].id = ids[i];
        // -1 marks a link not met yet; a link whose text is not shown keeps it until the last loop
        // turns it into an empty range at 0.
        out.links_[i].firstChar = out.links_[i].endChar = -1;
        out.links_[i].firstQuad = out.links_[i].endQuad = -1;
    }
    for (int c = 0; c < static_cast<int>(out.characters_.size()); ++c) {
        const int link = text.parsed.styles[static_cast<size_t>(c)].link;
        if (link < 0) {
            continue;
        }
        TextLink& target = out.links_[static_cast<size_t>(link)];
        const TextCharacter& ch = out.characters_[static_cast<size_t>(c)];
        const LineBox& line = block.lines[static_cast<size_t>(ch.line)];
        const Rect box{ch.cursorPos.x, ch.cursorPos.y - line.lineHeight, ch.charWidth, line.lineHeight};
        if (target.firstChar < 0) {
            target.firstChar = c;
        }
        // A link that wraps gets one box per line; further characters on the same line widen the
        // last box. endChar must still refer to the link's previous character here, so it is
        // updated afterwards.
        const bool sameLine = !target.boxes.empty() && target.endChar > 0 &&
                              out.characters_[static_cast<size_t>(target.endChar - 1)].line == ch.line;
        target.endChar = c + 1;
        if (sameLine) {
            Rect& last = target.boxes.back();
            last = Rect::MinMaxRect(std::min(last.XMin(), box.XMin()), std::min(last.YMin(), box.YMin()),
                                    std::max(last.XMax(), box.XMax()), std::max(last.YMax(), box.YMax()));
        } else {
            target.boxes.push_back(box);
        }
    }
    const std::span<const int> quadChars = out.QuadCharacters();
    for (int q = 0; q < static_cast<int>(quadChars.size()); ++q) {
        const int link = text.parsed.styles[static_cast<size_t>(quadChars[static_cast<size_t>(q)])].link;
        if (link < 0) {
            continue;
        }
        TextLink& target = out.links_[static_cast<size_t>(link)];
        if (target.firstQuad < 0) {
            target.firstQuad = q;
        }
        target.endQuad = q + 1;
    }
    for (TextLink& link : out.links_) {
        link.firstChar = std::max(link.firstChar, 0);
        link.endChar = std::max(link.endChar, link.firstChar);
        link.firstQuad = std::max(link.firstQuad, 0);
        link.endQuad = std::max(link.endQuad, link.firstQuad);
    }
}

float TextGenerator::PreferredWidth(std::string_view text, const TextSettings& settings) {
    if (settings.font == nullptr) {
        return 0;
    }
    const Prepared prepared = Prepare(text, settings);
    const Geometry g = GeometryOf(settings);
    const int size = BaseSize(settings);
    Measure(prepared, settings, size, g.scale);
    float widest = 0;
    // Wrapping is off, so the 0 passed as width does not limit the lines, and the rectangle in the
    // settings plays no part.
    for (const LineBreaker::Line& line : LineBreaker::Break(breakChars_, false, 0)) {
        widest = std::max(widest, line.width);
    }
    return widest;
}

float TextGenerator::PreferredHeight(std::string_view text, const TextSettings& settings) {
    if (settings.font == nullptr) {
        return 0;
    }
    const Prepared prepared = Prepare(text, settings);
    const Geometry g = GeometryOf(settings);
    const int size = BaseSize(settings);
    Measure(prepared, settings, size, g.scale);
    // Truncation is off, so lines beyond the rectangle count as well. The base size is used even
    // when best fit is on.
    const Block block =
        LayOut(settings, settings.horizontalOverflow == HorizontalWrapMode::Wrap, g, size, false);
    return block.shownHeight;
}

}  // namespace Platform::Render
