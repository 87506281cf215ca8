// The interface's text layout on real fonts: the text generator (FreeType and HarfBuzz, shaped runs
// cached, glyphs in one atlas) behind the toolkit's ITextLayout hook. Positions come back in the element's
// local units, one quad per character shown (characters without ink get an empty quad where they stand,
// so effects that move characters find one quad each), with the rich text's links. When the glyph atlas
// grows or is emptied, every text is laid out again, since the UVs of older layouts no longer hold.
// Without a default font every text is laid out by the monospace stand-in. Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "platform/display/font_library.h"
#include "platform/render/glyph_atlas.h"
#include "platform/render/shaped_run_cache.h"
#include "platform/render/text_generator.h"
#include "platform/render/text_layout.h"
#include "platform/render/text_settings.h"
#include "platform/ui/monospace_text_layout.h"
#include "platform/ui/text_layout.h"

namespace Platform::Display {

class FontTextLayout final : public UI::ITextLayout {
  public:
    static constexpr int ATLAS_SIDE = 1024;
    static constexpr int ATLAS_MAX_SIDE = 2048;

    explicit FontTextLayout(std::shared_ptr<FontLibrary> fonts);
    ~FontTextLayout() override;
    FontTextLayout(const FontTextLayout&) = delete;
    FontTextLayout& operator=(const FontTextLayout&) = delete;

    UI::FontInfo Font(std::string_view name) override;
    void Populate(std::string_view text, const UI::TextGenerationSettings& settings,
                  UI::TextLayoutResult& out) override;
    float PreferredWidth(std::string_view text, const UI::TextGenerationSettings& settings) override;
    float PreferredHeight(std::string_view text, const UI::TextGenerationSettings& settings) override;

    FontLibrary& Fonts() { return *fonts_; }
    const Render::GlyphAtlas& Atlas() const { return atlas_; }
    const Render::ShapedRunCache& RunCache() const { return cache_; }
    uint64_t RunsShaped() const { return generator_.RunsShaped(); }

  private:
    // The generator's settings, and the pixels per local unit that its positions are divided by.
    struct Converted {
        Render::TextSettings settings;
        float pixelsPerUnit = 1;
    };
    Converted Convert(const UI::TextGenerationSettings& settings, const FontLibrary::Entry& font) const;
    void Emit(const Render::TextLayout& layout, float pixelsPerUnit, UI::TextLayoutResult& out) const;
    const Render::Texture* MainTexture(const Render::TextLayout& layout, UI::TextLayoutResult& out) const;
    void NoteAtlas();

    std::shared_ptr<FontLibrary> fonts_;
    Render::GlyphAtlas atlas_{ATLAS_SIDE, ATLAS_MAX_SIDE};
    Render::ShapedRunCache cache_;
    Render::TextGenerator generator_{atlas_, cache_};
    std::shared_ptr<Render::Bitmap> atlasStandIn_;
    uint64_t atlasGeneration_ = 0;
    UI::MonospaceTextLayout boxes_;
    bool noFontLogged_ = false;
};

}  // namespace Platform::Display
