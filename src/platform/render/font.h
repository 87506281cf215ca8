// A font as the text generator uses it: metrics at a size, which characters it has, shaping a run of
// characters into positioned glyphs, and where each glyph's picture comes from. Two kinds: FontFace
// (dynamic: outlines drawn at any size into the glyph atlas) and BitmapFont (a sprite sheet with one
// size). Fonts are not thread-safe: the main thread uses them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/font_metrics.h"
#include "platform/render/font_style.h"
#include "platform/render/glyph_lookup.h"
#include "platform/render/shaped_glyph.h"

namespace Platform::Render {

class GlyphAtlas;

class Font {
  public:
    virtual ~Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Different for every font made in this process: the key of its cached runs and glyphs.
    uint32_t Id() const { return id_; }
    const std::string& Name() const { return name_; }

    virtual bool IsDynamic() const = 0;
    // The size a font size of 0 stands for; a bitmap font's only size.
    virtual int NativeSize() const = 0;
    // The size the font really lays out and draws at when asked for `size` pixels: dynamic fonts use
    // whole pixels (1..MAX_PIXEL_SIZE); bitmap fonts scale their one size.
    virtual float EffectiveSize(float size) const = 0;
    virtual FontMetrics Metrics(float size) const = 0;
    virtual bool Covers(char32_t codePoint) const = 0;
    // Appends the glyphs of `run` (code points without line breaks), left to right; clusters index into
    // `run`.
    virtual void Shape(std::u32string_view run, float size, FontStyle style,
                       std::vector<ShapedGlyph>& out) = 0;
    // The picture of `glyph`; dynamic fonts draw it into `atlas` the first time.
    virtual GlyphLookup Sprite(uint32_t glyph, float size, FontStyle style, GlyphAtlas& atlas) = 0;

    // Fonts tried in order for characters this one lacks (a Latin font falling back on a Chinese one).
    void SetFallbacks(std::vector<std::shared_ptr<Font>> fallbacks) { fallbacks_ = std::move(fallbacks); }
    const std::vector<std::shared_ptr<Font>>& Fallbacks() const { return fallbacks_; }

    static constexpr int MAX_PIXEL_SIZE = 1024;

  protected:
    explicit Font(std::string name);

  private:
    uint32_t id_;
    std::string name_;
    std::vector<std::shared_ptr<Font>> fallbacks_;
};

}  // namespace Platform::Render
