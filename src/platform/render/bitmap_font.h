// A font drawn from a sprite sheet: one size, glyphs cut from the sheet, advances and kerning from a
// character table. The table is JSON:
//
//   {"size": 32,          the font's own size in pixels (1..1024)
//    "lineHeight": 36,    baseline to baseline
//    "ascent": 28,        line top to baseline
//    "glyphs": [{"char": "A", "x": 0, "y": 0, "width": 20, "height": 30,
//                "xOffset": 0, "yOffset": 2, "advance": 22}, ...],
//    "kerning": [{"first": "A", "second": "V", "amount": -2}]}    (optional)
//
// "char" is one character (or "code": its code point as a number); x, y, width and height are the glyph's
// box on the sheet in pixels from the sheet's top left; xOffset and yOffset place that box relative to the
// pen on the line's top (y down); advance moves the pen. A glyph outside the sheet, a duplicate
// character, a missing or non-finite number or nesting deeper than the form above refuses the whole font.
// Missing characters draw nothing and take no room, except a missing space, which advances by a quarter
// of the size. Main thread.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/bitmap.h"
#include "platform/render/font.h"
#include "platform/render/font_result.h"
#include "platform/render/texture.h"

namespace Platform::Render {

class BitmapFont final : public Font {
    struct Key {
        explicit Key() = default;
    };

  public:
    static constexpr size_t MAX_GLYPHS = 65536;
    static constexpr size_t MAX_KERNING_PAIRS = 65536;

    // `name` names the font in messages.
    static FontResult<BitmapFont> Parse(std::string_view json, const Bitmap& sheet, std::string name);

    struct Glyph {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        float xOffset = 0;
        float yOffset = 0;
        float advance = 0;
    };

    BitmapFont(Key, std::string name, const Bitmap& sheet);

    bool IsDynamic() const override { return false; }
    int NativeSize() const override { return size_; }
    float EffectiveSize(float size) const override;
    FontMetrics Metrics(float size) const override;
    bool Covers(char32_t codePoint) const override { return glyphs_.contains(codePoint); }
    void Shape(std::u32string_view run, float size, FontStyle style, std::vector<ShapedGlyph>& out) override;
    GlyphLookup Sprite(uint32_t glyph, float size, FontStyle style, GlyphAtlas& atlas) override;

    const Texture& Sheet() const { return sheet_; }

  private:
    static uint64_t PairKey(char32_t first, char32_t second) {
        return (static_cast<uint64_t>(first) << 32) | second;
    }
    // FontFailure::None, or why the table is refused (with `reason`).
    FontFailure ReadTable(const nlohmann::json& document, std::string& reason);

    int size_ = 0;
    float lineHeight_ = 0;
    float ascent_ = 0;
    Texture sheet_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> kerning_;
};

}  // namespace Platform::Render
