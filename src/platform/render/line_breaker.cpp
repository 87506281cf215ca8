/*
 * Splits measured characters into lines in one pass, remembering the last place the current line
 * may break and going back to it when the next character would pass the width. Break asks
 * CanBreakBefore at each position past a line's start and has Width measure each finished line.
 * The lines are index ranges that follow on from each other without gaps.
 */
#include "platform/render/line_breaker.h"

#include <algorithm>
#include <array>

namespace Platform::Render {
namespace {

// Past the width by less than this still fits: advances are sums of fractions of a pixel.
constexpr float WIDTH_TOLERANCE = 0.01f;

constexpr std::array<char32_t, 34> NO_BREAK_BEFORE{
    U'!',   U')',   U',',   U'.',   U':',   U';',   U'?',   U']',   U'}',   0x3001, 0x3002, 0xff0c,
    0xff0e, 0xff1a, 0xff1b, 0xff01, 0xff1f, 0xff09, 0x3011, 0x300f, 0x300d, 0x3015, 0x3009, 0x300b,
    0x3017, 0x3019, 0x301b, 0xff5d, 0xff5e, 0x30fc, 0x2026, 0x2025, 0x3005, 0x301c};
constexpr std::array<char32_t, 13> NO_BREAK_AFTER{U'(',   U'[',   U'{',   0xff08, 0x3010, 0x300e, 0x300c,
                                                  0x3014, 0x3008, 0x300a, 0x3016, 0x3018, 0xff5b};

bool In(char32_t c, std::span<const char32_t> set) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

// Needs i >= 1. The space tests come first, so the punctuation sets do not matter after a space: a
// closing bracket may then start a line. Two neighbours that are both not ideographic never part
// here, so a hyphen gives no break.
bool CanBreakBefore(std::span<const LineBreaker::Char> chars, int i) {
    const char32_t before = chars[static_cast<size_t>(i - 1)].codePoint;
    const char32_t here = chars[static_cast<size_t>(i)].codePoint;
    if (LineBreaker::IsSpace(here)) {
        return false;
    }
    if (LineBreaker::IsSpace(before)) {
        return true;
    }
    if (!LineBreaker::IsIdeographic(before) && !LineBreaker::IsIdeographic(here)) {
        return false;
    }
    return !In(here, NO_BREAK_BEFORE) && !In(before, NO_BREAK_AFTER);
}

float Width(std::span<const LineBreaker::Char> chars, int start, int end, bool trimSpaces) {
    if (trimSpaces) {
        while (end > start && LineBreaker::IsSpace(chars[static_cast<size_t>(end - 1)].codePoint)) {
            --end;
        }
    }
    float width = 0;
    for (int i = start; i < end; ++i) {
        width += chars[static_cast<size_t>(i)].advance;
    }
    return width;
}

}  // namespace

bool LineBreaker::IsIdeographic(char32_t c) {
    return (c >= 0x2e80 && c <= 0x2fff) || (c >= 0x3001 && c <= 0x30ff) || (c >= 0x3400 && c <= 0x4dbf) ||
           (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af) || (c >= 0xf900 && c <= 0xfaff) ||
           (c >= 0xff00 && c <= 0xffef) || (c >= 0x20000 && c <= 0x3ffff);
}

std::vector<LineBreaker::Line> LineBreaker::Break(std::span<const Char> chars, bool wrap, float maxWidth) {
    std::vector<Line> lines;
    const int n = static_cast<int>(chars.size());
    int start = 0;
    int lastBreak = -1;
    float x = 0;
    for (int i = 0; i < n;) {
        const Char& c = chars[static_cast<size_t>(i)];
        if (c.codePoint == U'\n') {
            lines.push_back({start, i + 1, Width(chars, start, i, false)});
            start = i + 1;
            lastBreak = -1;
            x = 0;
            ++i;
            continue;
        }
        if (i > start && CanBreakBefore(chars, i)) {
            lastBreak = i;
        }
        // The test i > start gives every wrapped line at least one character, however narrow the
        // width, so the loop always advances.
        if (wrap && i > start && !IsSpace(c.codePoint) && x + c.advance > maxWidth + WIDTH_TOLERANCE) {
            const int end = lastBreak > start ? lastBreak : i;
            lines.push_back({start, end, Width(chars, start, end, true)});
            start = end;
            lastBreak = -1;
            // Character i is not consumed but tried again on the new line. With advances of 10 and
            // a width of 40, "ab cd" overflows at d: the line is {0, 3} with width 20, and x
            // restarts at 10 for the c already passed.
            x = Width(chars, start, i, false);
            continue;
        }
        x += c.advance;
        ++i;
    }
    // Runs even when nothing is left: empty text gives one empty line, and "ab\n" gives {0, 3} and
    // then {3, 3}. Trailing spaces count in this width, unlike at a wrap.
    lines.push_back({start, n, Width(chars, start, n, false)});
    return lines;
}

}  // namespace Platform::Render
