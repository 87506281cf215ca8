/*
 * Turns text into coloured quads, treating each character as a box whose width follows from its
 * font size. Parse strips markup and gives every glyph its own colour and size, BreakLines groups
 * the glyphs into index ranges, and Populate places those ranges in the rectangle and writes the
 * vertices. The preferred-size queries run the same first two steps, so they measure with the same
 * wrapping rules. No layout is kept between calls.
 */
#include "platform/ui/monospace_text_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>

#include "platform/ui/utf8.h"

namespace Platform::UI {
namespace {

// Stacks of the open colour and size tags, the last entry being the one in force. The bottom
// entries are the text's own settings and are not popped, so back() is valid.
struct Markup {
    std::vector<Color32> colors;
    std::vector<float> sizes;
};

// Takes six digits, or eight with alpha, and leaves out untouched on failure. The end check
// refuses trailing characters that are not hex digits.
bool ParseHexColor(std::string_view hex, Color32& out) {
    if (hex.size() != 6 && hex.size() != 8) {
        return false;
    }
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    if (error != std::errc() || end != hex.data() + hex.size()) {
        return false;
    }
    // Six digits get full alpha: FF8000 becomes 0xFF8000FF, which splits into 255, 128, 0, 255.
    if (hex.size() == 6) {
        value = (value << 8) | 0xFF;
    }
    out = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return true;
}

bool ParseColor(std::string_view value, Color32& out) {
    if (!value.empty() && value.front() == '#') {
        return ParseHexColor(value.substr(1), out);
    }
    static const std::pair<std::string_view, Color32> names[] = {
        {"red", {255, 0, 0, 255}},       {"green", {0, 128, 0, 255}},    {"blue", {0, 0, 255, 255}},
        {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},      {"yellow", {255, 255, 0, 255}},
        {"orange", {255, 165, 0, 255}},  {"grey", {128, 128, 128, 255}}, {"gray", {128, 128, 128, 255}},
    };
    for (const auto& [name, color] : names) {
        if (value == name) {
            out = color;
            return true;
        }
    }
    return false;
}

// Applies the tag at `text` (which starts with '<') and returns its length, or 0 when it is not markup.
size_t ApplyTag(std::string_view text, Markup& markup) {
    const size_t close = text.find('>');
    if (close == std::string_view::npos) {
        return 0;
    }
    const std::string_view tag = text.substr(1, close - 1);
    // Bold and italic tags are swallowed without effect, and their pairing is not checked.
    if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
        return close + 1;
    }
    // A closing tag with nothing open fails the size test and ends at the final return 0, so it
    // stays visible as text. The same holds for the size tag below.
    if (tag == "/color" && markup.colors.size() > 1) {
        markup.colors.pop_back();
        return close + 1;
    }
    if (tag == "/size" && markup.sizes.size() > 1) {
        markup.sizes.pop_back();
        return close + 1;
    }
    if (tag.starts_with("color=")) {
        Color32 color;
        if (ParseColor(tag.substr(6), color)) {
            markup.colors.push_back(color);
            return close + 1;
        }
        return 0;
    }
    if (tag.starts_with("size=")) {
        const std::string_view digits = tag.substr(5);
        int size = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
        // The whole value must be a number from 1 to 1000; "12px" stops before its end, so that
        // tag is shown as text.
        if (error == std::errc() && end == digits.data() + digits.size() && size > 0 && size <= 1000) {
            markup.sizes.push_back(static_cast<float>(size));
            return close + 1;
        }
    }
    return 0;
}

// Share of the spare width that goes to the left of a line. Anchors count row by row in threes:
// value 5 gives column 5 % 3 = 2, share 1, and row 5 / 3 = 1, share 0.5.
float HorizontalShare(TextAnchor anchor) {
    switch (static_cast<int>(anchor) % 3) {
        case 0:
            return 0;
        case 1:
            return 0.5f;
        default:
            return 1;
    }
}

// Share of the spare height that goes above the text.
float VerticalShare(TextAnchor anchor) {
    switch (static_cast<int>(anchor) / 3) {
        case 0:
            return 0;
        case 1:
            return 0.5f;
        default:
            return 1;
    }
}

}  // namespace

// "bitmap-16" gives a font of native size 16 that best fit leaves alone. A number that is
// malformed or not positive, as in "bitmap-0", falls through to the scalable answer.
FontInfo MonospaceTextLayout::Font(std::string_view name) {
    if (name.starts_with("bitmap-")) {
        int size = 0;
        const std::string_view digits = name.substr(7);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
        if (error == std::errc() && end == digits.data() + digits.size() && size > 0) {
            return {true, false, size};
        }
    }
    return {true, true, 0};
}

// An explicit size wins, then the bitmap font's native size, then DEFAULT_SIZE.
int MonospaceTextLayout::BaseSize(const TextGenerationSettings& settings) {
    if (settings.fontSize > 0) {
        return settings.fontSize;
    }
    const FontInfo font = Font(settings.font);
    return font.nativeSize > 0 ? font.nativeSize : DEFAULT_SIZE;
}

std::vector<MonospaceTextLayout::Glyph> MonospaceTextLayout::Parse(std::string_view text, bool richText,
                                                                   Color32 color, float size) {
    std::vector<Glyph> glyphs;
    Markup markup{{color}, {size}};
    // The loop has no step of its own: a tag moves i by its length, and otherwise Utf8::Next moves
    // it past the character read. A '<' that opens no valid tag becomes an ordinary glyph.
    for (size_t i = 0; i < text.size();) {
        if (richText && text[i] == '<') {
            if (const size_t length = ApplyTag(text.substr(i), markup); length > 0) {
                i += length;
                continue;
            }
        }
        const char32_t cp = Utf8::Next(text, i);
        glyphs.push_back(Glyph{cp, markup.colors.back(), markup.sizes.back()});
    }
    return glyphs;
}

// Lines are half-open ranges that cover the glyphs without gaps, so a newline, or the space at a
// break, belongs to the line it ends. A maxWidth of 0 or less turns wrapping off, and empty text
// has no lines.
std::vector<MonospaceTextLayout::Line> MonospaceTextLayout::BreakLines(const std::vector<Glyph>& glyphs,
                                                                       float maxWidth) {
    std::vector<Line> lines;
    if (glyphs.empty()) {
        return lines;
    }
    Line line{0, 0, 0};
    size_t lastSpace = SIZE_MAX;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& glyph = glyphs[i];
        if (glyph.codePoint == U'\n') {
            lines.push_back({line.begin, i + 1, line.width});
            line = {i + 1, i + 1, 0};
            lastSpace = SIZE_MAX;
            continue;
        }
        const float advance = Advance(glyph);
        // The test on line.begin keeps at least one glyph on each line, even when the width is
        // smaller than a single box. With size 14 the advance is 7, so at width 35 "ab cdef"
        // overflows at "e" (35 + 7) and breaks after the space into "ab " and "cdef".
        if (maxWidth > 0 && i > line.begin && line.width + advance > maxWidth + 1e-4f) {
            const bool atSpace = lastSpace != SIZE_MAX && lastSpace >= line.begin;
            const size_t breakAt = atSpace ? lastSpace + 1 : i;
            float width = 0;
            for (size_t k = line.begin; k < breakAt; ++k) {
                width += Advance(glyphs[k]);
            }
            lines.push_back({line.begin, breakAt, width});
            line = {breakAt, breakAt, 0};
            // Glyphs between the break and i were already measured on the old line; their width
            // has to be carried to the new one. After a break inside a word there are none.
            for (size_t k = breakAt; k < i; ++k) {
                line.width += Advance(glyphs[k]);
            }
            // The break was made at the last space seen, so the carried glyphs contain no other.
            lastSpace = SIZE_MAX;
        }
        if (glyph.codePoint == U' ') {
            lastSpace = i;
        }
        line.width += advance;
    }
    // Text that ends in a newline has nothing left here, so it gets no extra empty line.
    if (line.begin < glyphs.size()) {
        lines.push_back({line.begin, glyphs.size(), line.width});
    }
    return lines;
}

void MonospaceTextLayout::Populate(std::string_view text, const TextGenerationSettings& settings,
                                   TextLayoutResult& out) {
    out.Clear();
    const Vector2 extents = settings.generationExtents;
    const float maxWidth = settings.horizontalOverflow == HorizontalWrapMode::Wrap ? extents.x : 0;
    const bool truncate = settings.verticalOverflow == VerticalWrapMode::Truncate;
    const Color32 color = Color32::FromColor(settings.color);
    const bool dynamic = Font(settings.font).dynamic;

    int size = BaseSize(settings);
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    auto layOut = [&](int s) {
        glyphs = Parse(text, settings.richText, color, static_cast<float>(s));
        lines = BreakLines(glyphs, maxWidth);
    };
    // Judges the lines left by the latest layOut, so it must be called right after layOut with the
    // same size. An extent of 0 or less sets no limit in that direction.
    auto fits = [&](int s) {
        const float lineHeight = static_cast<float>(s) * settings.lineSpacing;
        const float height = lineHeight * static_cast<float>(lines.size());
        float widest = 0;
        for (const Line& line : lines) {
            widest = std::max(widest, line.width);
        }
        return (extents.y <= 0 || height <= extents.y + 1e-4f) &&
               (extents.x <= 0 || widest <= extents.x + 1e-4f);
    };
    if (settings.resizeTextForBestFit && dynamic) {
        const int low = std::max(1, settings.resizeTextMinSize);
        const int high = std::max(low, settings.resizeTextMaxSize);
        size = low;
        // Going down from the largest size, the first that fits is the answer; if none does, size
        // stays at low. Each try parses and wraps the whole text again.
        for (int s = high; s >= low; --s) {
            layOut(s);
            if (fits(s)) {
                size = s;
                break;
            }
        }
    }
    // Needed after the search as well, because a search without a fit does not record its result
    // in size.
    layOut(size);
    out.fontSizeUsed = size;

    const float lineHeight = static_cast<float>(size) * settings.lineSpacing;
    size_t visibleLines = lines.size();
    // Only whole lines are shown: a height of 50 with lines of 16 gives 3. The small addition
    // keeps rounding from dropping a last line that fits exactly.
    if (truncate && extents.y > 0) {
        visibleLines =
            std::min(visibleLines, static_cast<size_t>(std::floor(extents.y / lineHeight + 1e-4f)));
    } else if (truncate) {
        visibleLines = 0;
    }
    // Coordinates are relative to the pivot with y upwards: a 100 by 40 rectangle with its pivot
    // at the centre has left -50 and top 20.
    const float left = -settings.pivot.x * extents.x;
    const float top = (1 - settings.pivot.y) * extents.y;
    const float textHeight = lineHeight * static_cast<float>(visibleLines);
    // With top 20, height 40 and 32 of text, a middle anchor starts at 20 - 8 * 0.5 = 16. Text
    // taller than the rectangle makes the spare height negative and sticks out on both sides.
    const float firstTop = top - (extents.y - textHeight) * VerticalShare(settings.textAnchor);
    out.lineCount = static_cast<int>(visibleLines);
    for (size_t l = 0; l < visibleLines; ++l) {
        const Line& line = lines[l];
        float x = left + (extents.x - line.width) * HorizontalShare(settings.textAnchor);
        const float lineTop = firstTop - lineHeight * static_cast<float>(l);
        for (size_t g = line.begin; g < line.end; ++g) {
            const Glyph& glyph = glyphs[g];
            // A newline has advance 0 and still emits a quad without width, which keeps four
            // vertices for each counted character.
            const float advance = Advance(glyph);
            const float bottom = lineTop - glyph.size;
            UIVertex v;
            v.color = glyph.color;
            v.position = {x, bottom, 0};
            out.vertices.push_back(v);
            v.position = {x, lineTop, 0};
            out.vertices.push_back(v);
            v.position = {x + advance, lineTop, 0};
            out.vertices.push_back(v);
            v.position = {x + advance, bottom, 0};
            out.vertices.push_back(v);
            x += advance;
            ++out.characterCountVisible;
        }
    }
}

// Measures at the base size, without the best-fit search, and wraps at the given extents only in
// Wrap mode.
float MonospaceTextLayout::PreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    const int size = BaseSize(settings);
    const Color32 color = Color32::FromColor(settings.color);
    const std::vector<Glyph> glyphs = Parse(text, settings.richText, color, static_cast<float>(size));
    const float maxWidth =
        settings.horizontalOverflow == HorizontalWrapMode::Wrap ? settings.generationExtents.x : 0;
    float widest = 0;
    for (const Line& line : BreakLines(glyphs, maxWidth)) {
        widest = std::max(widest, line.width);
    }
    return widest;
}

// Counts every line, including those Populate would cut off when truncating.
float MonospaceTextLayout::PreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    const int size = BaseSize(settings);
    const Color32 color = Color32::FromColor(settings.color);
    const std::vector<Glyph> glyphs = Parse(text, settings.richText, color, static_cast<float>(size));
    const float maxWidth =
        settings.horizontalOverflow == HorizontalWrapMode::Wrap ? settings.generationExtents.x : 0;
    const size_t lines = BreakLines(glyphs, maxWidth).size();
    return static_cast<float>(lines) * static_cast<float>(size) * settings.lineSpacing;
}

}  // namespace Platform::UI
