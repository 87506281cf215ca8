/*
 * Keeps the text and layout settings of a UI text and turns them into a mesh through the installed
 * text layout. The setters store real changes only and then go through Changed, which drops the
 * cached preferred sizes and marks the vertices dirty; OnPopulateMesh later asks the layout for
 * quads with the settings of that moment. Enabled texts also stand in one shared list, so that
 * RebuildAll can mark them dirty together.
 */
#include "platform/ui/text_graphic.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/utf8.h"

namespace Platform::UI {
namespace {

// Negative sizes become 0 and sizes above the maximum become the maximum. The setters clamp before
// they compare, so asking for 1500 twice stores 1000 once and the second call changes nothing.
int ClampSize(int size) {
    return std::clamp(size, 0, TextGraphic::MAX_FONT_SIZE);
}

// Holds plain pointers and owns nothing: OnEnable adds a text and OnDisable takes it out, so a
// text must pass through OnDisable before it is destroyed.
std::vector<TextGraphic*>& EnabledTexts() {
    static std::vector<TextGraphic*> texts;
    return texts;
}

uint64_t& Rebuilds() {
    static uint64_t rebuilds = 0;
    return rebuilds;
}

}  // namespace

std::string TextGraphic::Describe() const {
    const GameObject* go = GetGameObject();
    return go != nullptr ? go->Path() : Name();
}

void TextGraphic::Changed() {
    preferredValid_ = false;
    SetVerticesDirty();
}

void TextGraphic::SetText(std::string text) {
    // Repairing comes before the comparison, so m_Text stays valid UTF-8 and setting the same
    // broken text again warns again but does not dirty the mesh.
    if (!Utf8::IsValid(text)) {
        Debug::LogWarning(
            fmt::format("{} '{}': the text is not valid UTF-8; invalid bytes are shown as U+FFFD",
                        GetTypeInfo().Name(), Describe()));
        text = Utf8::Repaired(text);
    }
    if (text != m_Text) {
        m_Text = std::move(text);
        Changed();
    }
}

void TextGraphic::SetFont(std::string font) {
    if (font != m_Font) {
        m_Font = std::move(font);
        // The warning belongs to a font name, so a new name may warn again.
        fontWarned_ = false;
        Changed();
    }
}

void TextGraphic::SetFontSize(int size) {
    size = ClampSize(size);
    if (size != m_FontSize) {
        m_FontSize = size;
        Changed();
    }
}

void TextGraphic::SetFontStyle(FontStyle style) {
    if (style != m_FontStyle) {
        m_FontStyle = style;
        Changed();
    }
}

void TextGraphic::SetLineSpacing(float spacing) {
    // NaN differs from everything, itself included, so without the finite test it would be stored
    // and would count as a change at each call.
    if (std::isfinite(spacing) && spacing != m_LineSpacing) {
        m_LineSpacing = spacing;
        Changed();
    }
}

void TextGraphic::SetSupportRichText(bool rich) {
    if (rich != m_RichText) {
        m_RichText = rich;
        Changed();
    }
}

void TextGraphic::SetAlignment(TextAnchor alignment) {
    if (alignment != m_Alignment) {
        m_Alignment = alignment;
        Changed();
    }
}

void TextGraphic::SetAlignByGeometry(bool on) {
    if (on != m_AlignByGeometry) {
        m_AlignByGeometry = on;
        Changed();
    }
}

void TextGraphic::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (mode != m_HorizontalOverflow) {
        m_HorizontalOverflow = mode;
        Changed();
    }
}

void TextGraphic::SetVerticalOverflow(VerticalWrapMode mode) {
    if (mode != m_VerticalOverflow) {
        m_VerticalOverflow = mode;
        Changed();
    }
}

void TextGraphic::SetResizeTextForBestFit(bool on) {
    if (on != m_BestFit) {
        m_BestFit = on;
        Changed();
    }
}

void TextGraphic::SetResizeTextMinSize(int size) {
    size = ClampSize(size);
    if (size != m_MinSize) {
        m_MinSize = size;
        Changed();
    }
}

void TextGraphic::SetResizeTextMaxSize(int size) {
    size = ClampSize(size);
    if (size != m_MaxSize) {
        m_MaxSize = size;
        Changed();
    }
}

TextGenerationSettings TextGraphic::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings settings;
    settings.font = m_Font;
    settings.fontSize = m_FontSize;
    settings.lineSpacing = m_LineSpacing;
    settings.richText = m_RichText;
    settings.scaleFactor = PixelsPerUnit();
    settings.fontStyle = m_FontStyle;
    settings.textAnchor = m_Alignment;
    settings.alignByGeometry = m_AlignByGeometry;
    settings.resizeTextForBestFit = m_BestFit;
    settings.resizeTextMinSize = m_MinSize;
    settings.resizeTextMaxSize = m_MaxSize;
    settings.horizontalOverflow = m_HorizontalOverflow;
    settings.verticalOverflow = m_VerticalOverflow;
    settings.generationExtents = extents;
    const RectTransform* rect = GetRectTransform();
    // Without a rectangle the pivot falls back to the middle.
    settings.pivot = rect != nullptr ? rect->Pivot() : Vector2{0.5f, 0.5f};
    settings.color = GetColor();
    return settings;
}

float TextGraphic::PixelsPerUnit() const {
    const Canvas* canvas = GetCanvas();
    if (canvas == nullptr) {
        return 1;
    }
    const FontInfo font = TextLayout::Current().Font(m_Font);
    if (font.dynamic) {
        return canvas->ScaleFactor();
    }
    // Guards the division below: a font size of 0 passes ClampSize, and a native size of 0 is the
    // default in FontInfo.
    if (m_FontSize <= 0 || font.nativeSize <= 0) {
        return 1;
    }
    // A bitmap font drawn at 32 and asked for at 16 gives 2 pixels per unit.
    return static_cast<float>(font.nativeSize) / static_cast<float>(m_FontSize);
}

float TextGraphic::PreferredWidth() const {
    if (!preferredValid_) {
        // Called for its side effect: it fills both cached sizes.
        PreferredHeight();
    }
    return preferredWidth_;
}

float TextGraphic::PreferredHeight() const {
    if (preferredValid_) {
        return preferredHeight_;
    }
    ITextLayout& layout = TextLayout::Current();
    // The width is measured first, with overflow on and best fit off, so the rectangle neither
    // wraps the text nor changes its font size. The height then uses the rectangle's width and the
    // text's own wrap mode, while vertical overflow stays on so that no line is cut from the
    // measure.
    TextGenerationSettings settings = GetGenerationSettings({0, 0});
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.resizeTextForBestFit = false;
    preferredWidth_ = layout.PreferredWidth(m_Text, settings);
    const RectTransform* rect = GetRectTransform();
    settings.generationExtents = {rect != nullptr ? rect->GetRect().width : 0.0f, 0};
    settings.horizontalOverflow = m_HorizontalOverflow;
    preferredHeight_ = layout.PreferredHeight(m_Text, settings);
    preferredValid_ = true;
    return preferredHeight_;
}

void TextGraphic::OnEnable() {
    EnabledTexts().push_back(this);
    Graphic::OnEnable();
}

void TextGraphic::OnDisable() {
    std::erase(EnabledTexts(), this);
    Graphic::OnDisable();
}

uint64_t TextGraphic::RebuildGeneration() {
    return Rebuilds();
}

void TextGraphic::RebuildAll() {
    ++Rebuilds();
    for (TextGraphic* text : EnabledTexts()) {
        text->SetVerticesDirty();
    }
}

void TextGraphic::OnRectTransformDimensionsChange() {
    // The preferred height depends on the rectangle's width, so it cannot outlive a resize.
    preferredValid_ = false;
    Graphic::OnRectTransformDimensionsChange();
}

void TextGraphic::CheckFont(ITextLayout& layout) {
    // An empty name asks for the default font on purpose and gets no warning. The flag is tested
    // before the layout is asked, so a font already reported costs no further lookup.
    if (!m_Font.empty() && !fontWarned_ && !layout.Font(m_Font).found) {
        fontWarned_ = true;
        Debug::LogWarning(fmt::format("{} '{}': no font named '{}'; the default font is used",
                                      GetTypeInfo().Name(), Describe(), m_Font));
    }
}

std::string_view TextGraphic::ShownText() {
    std::string_view shown = m_Text;
    // Compares bytes, a cheap first test: a text has no more characters than bytes. 9000
    // characters of two bytes are 18000 bytes and enter the branch, but Prefix keeps them all, so
    // the second size test stops a false warning. The result is a view into m_Text and holds only
    // until the text changes.
    if (shown.size() > MAX_CHARACTERS) {
        shown = Utf8::Prefix(shown, MAX_CHARACTERS);
        if (shown.size() < m_Text.size() && !lengthWarned_) {
            lengthWarned_ = true;
            Debug::LogWarning(
                fmt::format("{} '{}': only the first {} characters of a text of {} bytes are laid out",
                            GetTypeInfo().Name(), Describe(), MAX_CHARACTERS, m_Text.size()));
        }
    }
    return shown;
}

void TextGraphic::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    ITextLayout& layout = TextLayout::Current();
    CheckFont(layout);
    // The result stays in layout_ after the mesh is built, because MainTexture hands out its atlas
    // and VisibleCharacterCount its count.
    layout.Populate(ShownText(), GetGenerationSettings(rect->GetRect().Size()), layout_);
    const std::vector<UIVertex>& vertices = layout_.vertices;
    // Takes whole quads only: 10 vertices give quads at 0 and 4, and the last two are left. Adding
    // 3 to i, not subtracting it from the size, keeps an empty list from wrapping around.
    for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
        vh.AddUIVertexQuad(std::span<const UIVertex>(vertices.data() + i, 4));
    }
}

}  // namespace Platform::UI
