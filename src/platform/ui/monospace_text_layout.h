// The text layout used until a font engine is installed, and in tests: every character is a box of the
// font size's height and half its width, lines are the font size times the line spacing apart, lines wrap
// at spaces (or inside a word longer than the line), and rich-text markup (<b>, <i>, <color=...>,
// <size=...>) is taken out of the text, colours and sizes applied to the boxes. Any font name is known; a
// name "bitmap-N" stands for a bitmap font of native size N. No glyph atlas: the boxes are drawn in their
// vertex colour. Main thread only.
#pragma once

#include <vector>

#include "platform/math/color32.h"
#include "platform/ui/text_layout.h"

namespace Platform::UI {

class MonospaceTextLayout final : public ITextLayout {
  public:
    static constexpr float ADVANCE = 0.5f;  // of the font size
    static constexpr int DEFAULT_SIZE = 14;

    FontInfo Font(std::string_view name) override;
    void Populate(std::string_view text, const TextGenerationSettings& settings,
                  TextLayoutResult& out) override;
    float PreferredWidth(std::string_view text, const TextGenerationSettings& settings) override;
    float PreferredHeight(std::string_view text, const TextGenerationSettings& settings) override;

  private:
    struct Glyph {
        char32_t codePoint;
        Color32 color;
        float size;
    };
    struct Line {
        size_t begin;
        size_t end;
        float width;
    };

    static std::vector<Glyph> Parse(std::string_view text, bool richText, Color32 color, float size);
    static std::vector<Line> BreakLines(const std::vector<Glyph>& glyphs, float maxWidth);
    int BaseSize(const TextGenerationSettings& settings);
    static float Advance(const Glyph& glyph) {
        return glyph.codePoint == U'\n' ? 0.0f : glyph.size * ADVANCE;
    }
};

}  // namespace Platform::UI
