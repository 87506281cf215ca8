// Splits measured characters into lines: at every line feed, and when wrapping, before the character that
// would pass the width, at the last break opportunity of the line: after a space, or between ideographs
// (Chinese and Japanese have no spaces), never before closing or after opening punctuation. A word
// longer than the line is broken between characters. Spaces at a wrap stay at the end of their line and
// take no width there, so wrapped lines align on their ink.
#pragma once

#include <span>
#include <vector>

namespace Platform::Render {

class LineBreaker {
  public:
    LineBreaker() = delete;

    struct Char {
        char32_t codePoint = 0;
        float advance = 0;
    };
    struct Line {
        int start = 0;  // first character
        int end = 0;    // one past the last, including trailing spaces and the line feed
        float width = 0;
    };

    // `maxWidth` counts only when `wrap`; every line has at least one character, except empty lines.
    static std::vector<Line> Break(std::span<const Char> chars, bool wrap, float maxWidth);

    static bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
    static bool IsIdeographic(char32_t c);
};

}  // namespace Platform::Render
