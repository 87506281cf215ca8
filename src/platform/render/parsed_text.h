// A rich text with its tags read: the characters shown and the style of each, where each came from in the
// text given, and the links' ids.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/color32.h"

namespace Platform::Render {

struct RichStyle {
    Color32 color;
    bool hasColor = false;
    float size = 0;  // layout units; 0: the text's own size
    bool bold = false;
    bool italic = false;
    int link = -1;  // index into ParsedText::links
};

struct ParsedText {
    std::u32string text;             // the characters shown
    std::vector<RichStyle> styles;   // one per character shown
    std::vector<uint32_t> sources;   // per character shown: its index among the code points given
    std::vector<std::string> links;  // link ids in order of their opening tags
};

}  // namespace Platform::Render
