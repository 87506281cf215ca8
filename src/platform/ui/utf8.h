// UTF-8 as the interface's texts need it: checking, repairing (every byte that does not belong to a valid
// sequence becomes U+FFFD, so a broken text still shows where it broke) and reading code points.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform::UI {

class Utf8 {
  public:
    Utf8() = delete;

    static constexpr char32_t REPLACEMENT = 0xFFFD;

    static bool IsValid(std::string_view text);
    static std::string Repaired(std::string_view text);
    // The code point at `offset` and the offset after it; an invalid byte reads as REPLACEMENT and
    // advances by one.
    static char32_t Next(std::string_view text, size_t& offset);
    static size_t CodePointCount(std::string_view text);
    // The first `count` code points (all of the text when it has fewer).
    static std::string_view Prefix(std::string_view text, size_t count);
    static void Append(std::string& out, char32_t codePoint);
};

}  // namespace Platform::UI
