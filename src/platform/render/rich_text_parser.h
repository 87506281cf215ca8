// Reads the inline tags of rich text: <b>, <i>, <color=#rrggbb>, <color=#rrggbbaa>, <color=name>,
// <size=N> (layout units) and links, <a href=id> or <link=id> (ids may be quoted), each closed by its
// </...>. Tags nest; a closing tag ends the latest open tag of its kind; tags left open run to the end.
// Anything that is not a well-formed tag (an unknown name, a bad colour, an unmatched closing tag, a tag
// longer than MAX_TAG or deeper than MAX_DEPTH) is shown as the text it is, so a typo is visible, never
// lost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color32.h"
#include "platform/render/parsed_text.h"

namespace Platform::Render {

class RichTextParser {
  public:
    RichTextParser() = delete;

    static constexpr size_t MAX_TAG = 256;
    static constexpr size_t MAX_DEPTH = 64;
    static constexpr float MAX_SIZE = 1000;

    // `rich` false: every character is shown, unstyled.
    static ParsedText Parse(std::u32string_view text, bool rich);
    // "#rrggbb", "#rrggbbaa" or one of the colour names of rich text ("red", "orange", ...).
    static bool ParseColor(std::u32string_view value, Color32& out);
};

}  // namespace Platform::Render
