// The hook through which text components lay out their text: an interface that the font engine (the text
// generator on FreeType and HarfBuzz) implements, installed once by the platform, with a monospace
// stand-in until then and in tests. Texts handed to it are valid UTF-8. Main thread only.
//
// A layout places one quad per character of the text (markup excluded when settings.richText), in the
// element's local units, with four vertices each in the order bottom left, top left, top right, bottom
// right; a character that does not fit (truncated lines) gets none. The quads' uv0 address the glyph
// atlas it returns.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/rect.h"
#include "platform/render/bitmap.h"
#include "platform/ui/text_generation_settings.h"
#include "platform/ui/ui_vertex.h"

namespace Platform::UI {

struct FontInfo {
    bool found = false;
    bool dynamic = true;  // glyphs at any size; false for bitmap fonts, drawn at their own size
    int nativeSize = 0;   // the size bitmap fonts are drawn at
};

// A link of rich text (<a href=id>, <link=id>): its id and a box per line it covers, in local units.
struct TextLinkInfo {
    std::string id;
    std::vector<Rect> boxes;
};

struct TextLayoutResult {
    std::vector<UIVertex> vertices;
    int characterCountVisible = 0;  // characters laid out, spaces and line breaks included
    int lineCount = 0;
    int fontSizeUsed = 0;  // what best fit chose, or the size asked for
    // The glyph atlas the quads' uv0 address; null: the quads are boxes in the vertex colour.
    std::shared_ptr<const Render::Bitmap> atlas;
    // In the order of their opening tags.
    std::vector<TextLinkInfo> links;

    void Clear() {
        vertices.clear();
        links.clear();
        characterCountVisible = 0;
        lineCount = 0;
        fontSizeUsed = 0;
        atlas.reset();
    }
};

class ITextLayout {
  public:
    virtual ~ITextLayout() = default;

    virtual FontInfo Font(std::string_view name) = 0;
    // Lays `text` out into `out` (cleared first).
    virtual void Populate(std::string_view text, const TextGenerationSettings& settings,
                          TextLayoutResult& out) = 0;
    // The width of the widest line and the height of all lines, laid out with `settings`.
    virtual float PreferredWidth(std::string_view text, const TextGenerationSettings& settings) = 0;
    virtual float PreferredHeight(std::string_view text, const TextGenerationSettings& settings) = 0;
};

class TextLayout {
  public:
    TextLayout() = delete;

    static ITextLayout& Current();
    // Null puts the monospace stand-in back.
    static void Install(std::shared_ptr<ITextLayout> layout);
};

}  // namespace Platform::UI
