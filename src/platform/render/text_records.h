// The records a laid-out text is described by: its characters, lines, links and the quads of each
// texture, as the interface's text components read them.
#pragma once

#include <string>
#include <vector>

#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace Platform::Render {

class Texture;

struct TextCharacter {
    Vector2 cursorPos;  // the pen at the character's start, on its line's top
    float charWidth = 0;
    int line = 0;
};

struct TextLine {
    int startCharIdx = 0;
    float height = 0;  // the tallest font size on the line
    float topY = 0;
    float leading = 0;  // extra room to the next line from the line spacing
};

struct TextLink {
    std::string id;
    int firstChar = 0;  // characters shown that belong to it
    int endChar = 0;
    int firstQuad = 0;  // its glyph quads, a contiguous range
    int endQuad = 0;
    std::vector<Rect> boxes;  // one per line it covers
};

// The quads drawn from one texture.
struct TextBatch {
    const Texture* texture = nullptr;
    int firstQuad = 0;
    int quadCount = 0;
};

}  // namespace Platform::Render
