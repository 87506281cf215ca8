// UTF-8 text to code points and back. Text from scripts, bundles and servers is outside input: every
// ill-formed sequence (a stray continuation byte, a truncated sequence, an overlong form, a surrogate, a
// value past U+10FFFF) becomes one U+FFFD per maximal ill-formed part, as Unicode recommends, so nothing
// is dropped silently and nothing can crash a consumer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Render {

class Utf8 {
  public:
    Utf8() = delete;

    static constexpr char32_t REPLACEMENT = 0xfffd;

    // `offsets`, when given, receives the byte offset in `text` where each code point starts; `replaced`
    // the number of ill-formed parts that became U+FFFD (a U+FFFD written in the text does not count).
    static std::u32string Decode(std::string_view text, std::vector<size_t>* offsets = nullptr,
                                 size_t* replaced = nullptr);
    static void Append(std::string& out, char32_t codePoint);
    static std::string Encode(std::u32string_view text);
    // The number of code points Decode gives (replacements counted).
    static size_t CountCodePoints(std::string_view text);
};

}  // namespace Platform::Render
