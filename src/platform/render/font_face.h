// A dynamic font: an OpenType/TrueType face (FreeType) shaped with HarfBuzz, its glyphs drawn at any whole
// pixel size into the glyph atlas, with synthetic bold and italic. Loaded from bytes (a bundle asset) or a
// file; data that does not parse, has no outlines or no Unicode character map is refused. Text is shaped
// left to right (no bidirectional reordering). Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/font_result.h"

namespace Platform::Render {

class FontFace final : public Font {
    struct Key {
        explicit Key() = default;
    };
    struct Impl;

  public:
    // Larger than any font file a game ships (a full CJK collection is about 30 MB).
    static constexpr size_t MAX_BYTES = size_t{128} << 20;
    // The size a font size of 0 stands for.
    static constexpr int DEFAULT_SIZE = 16;

    // `name` names the font in messages ("Fonts/DejaVuSans.ttf").
    static FontResult<FontFace> Load(std::vector<uint8_t> bytes, std::string name, int faceIndex = 0);
    static FontResult<FontFace> LoadFile(const std::filesystem::path& path, int faceIndex = 0);

    FontFace(Key, std::string name, std::unique_ptr<Impl> impl);
    ~FontFace() override;

    bool IsDynamic() const override { return true; }
    int NativeSize() const override { return DEFAULT_SIZE; }
    float EffectiveSize(float size) const override;
    FontMetrics Metrics(float size) const override;
    bool Covers(char32_t codePoint) const override;
    void Shape(std::u32string_view run, float size, FontStyle style, std::vector<ShapedGlyph>& out) override;
    GlyphLookup Sprite(uint32_t glyph, float size, FontStyle style, GlyphAtlas& atlas) override;

    // The face's family name as the font file gives it.
    std::string FamilyName() const;
    int UnitsPerEm() const;

  private:
    static int PixelSize(float size);

    std::unique_ptr<Impl> impl_;
};

}  // namespace Platform::Render
