// What the text components share: the text (always valid UTF-8: invalid bytes are replaced, with a log
// line naming the object), the font by name and the layout settings, the preferred size and the mesh,
// all through the installed text layout. Text and RichText are separate component types on it, so code
// that sets "the text of an element" looks for either. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/text_generation_settings.h"
#include "platform/ui/text_layout.h"

namespace Platform::UI {

class TextGraphic : public MaskableGraphic {
  public:
    // Font sizes above this are clamped: no screen shows larger glyphs, and a hostile size must not make
    // the glyph cache allocate without bound.
    static constexpr int MAX_FONT_SIZE = 1000;
    // Characters beyond this many are not laid out (with a log line): one element never shows more, and
    // a runaway text must not build a mesh of millions of vertices.
    static constexpr size_t MAX_CHARACTERS = 16000;

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text);
    // "" is the layout's default font.
    const std::string& Font() const { return m_Font; }
    void SetFont(std::string font);
    int FontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    FontStyle GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(FontStyle style);
    float LineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    bool SupportRichText() const { return m_RichText; }
    void SetSupportRichText(bool rich);
    TextAnchor Alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor alignment);
    bool AlignByGeometry() const { return m_AlignByGeometry; }
    void SetAlignByGeometry(bool on);
    HorizontalWrapMode HorizontalOverflow() const { return m_HorizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode VerticalOverflow() const { return m_VerticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    bool ResizeTextForBestFit() const { return m_BestFit; }
    void SetResizeTextForBestFit(bool on);
    int ResizeTextMinSize() const { return m_MinSize; }
    void SetResizeTextMinSize(int size);
    int ResizeTextMaxSize() const { return m_MaxSize; }
    void SetResizeTextMaxSize(int size);

    // The settings for laying the text out in a rectangle of `extents` local units.
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // Canvas pixels per local unit for the font: the canvas's scale for dynamic fonts, the font's own size
    // over the asked size for bitmap fonts.
    float PixelsPerUnit() const;
    // The width of the text on one line, and its height wrapped at the rectangle's width.
    float PreferredWidth() const;
    float PreferredHeight() const;
    // Characters the last mesh laid out.
    int VisibleCharacterCount() const { return layout_.characterCountVisible; }
    const TextLayoutResult& LastLayout() const { return layout_; }

    std::shared_ptr<const Render::Bitmap> MainTexture() const override { return layout_.atlas; }
    void OnRectTransformDimensionsChange() override;
    void OnEnable() override;
    void OnDisable() override;

    // Lays every enabled text out again: the text layout's glyph texture moved, so the UVs of the meshes
    // built before no longer hold.
    static void RebuildAll();
    // Rises at every RebuildAll, so that others who keep layouts (the immediate-mode GUI) can tell.
    static uint64_t RebuildGeneration();

  protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    void Changed();
    std::string Describe() const;
    // The text as far as it is laid out (MAX_CHARACTERS, with a log line the first time it is cut).
    std::string_view ShownText();
    // Warns once when the font is not known, so that the default one is used.
    void CheckFont(ITextLayout& layout);
    // The layout the mesh was last built from; texts that lay themselves out fill it.
    TextLayoutResult& MutableLayout() { return layout_; }

  private:
    std::string m_Text;
    std::string m_Font;
    int m_FontSize = 14;
    FontStyle m_FontStyle = FontStyle::Normal;
    float m_LineSpacing = 1;
    bool m_RichText = true;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    bool m_AlignByGeometry = false;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
    bool m_BestFit = false;
    int m_MinSize = 10;
    int m_MaxSize = 40;

    TextLayoutResult layout_;
    mutable bool preferredValid_ = false;
    mutable float preferredWidth_ = 0;
    mutable float preferredHeight_ = 0;
    bool fontWarned_ = false;
    bool lengthWarned_ = false;
};

}  // namespace Platform::UI
