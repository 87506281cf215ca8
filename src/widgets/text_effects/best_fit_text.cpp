/*
 * Draws a text as large as its size limits and rectangle allow. OnPopulateMesh looks up the font
 * and calls Fit, which chooses between a search by scale for fonts of one native size, a search by
 * font size for dynamic fonts, and plain layout at the set size. Each way fills the layout and
 * records the size used; the vertices are then shifted by RoundingOffset and sent out as quads.
 */
#include "widgets/text_effects/best_fit_text.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/type_builder.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace Zub::UI {
namespace {

using Platform::UI::TextGenerationSettings;

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: "é" is the
// two bytes C3 A9 and counts as one.
size_t CodePoints(std::string_view text) {
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

const Platform::TypeInfo& BestFitText::StaticType() {
    static const Platform::TypeInfo type = Platform::TypeBuilder<BestFitText>("Zub.UI.BestFitText")
                                               .Base<Platform::UI::Text>()
                                               .Creatable()
                                               .Property("FittedSize", &BestFitText::FittedSize)
                                               .Build();
    return type;
}

const Platform::TypeInfo& BestFitText::GetTypeInfo() const {
    return StaticType();
}

// The lower limit is at least 1, which keeps FitBitmap from dividing by zero, and the upper is
// never below it: 20 and 10 give 20 and 20.
BestFitText::Limits BestFitText::SizeLimits() const {
    const int low = std::max(1, ResizeTextMinSize());
    return {low, std::max(low, ResizeTextMaxSize())};
}

TextGenerationSettings BestFitText::BitmapSettings(Platform::Vector2 extents, float scale) const {
    TextGenerationSettings settings = GetGenerationSettings(extents);
    settings.fontSize = 0;
    settings.scaleFactor = scale;
    settings.fontStyle = Platform::UI::FontStyle::Normal;
    settings.resizeTextForBestFit = false;
    return settings;
}

float BestFitText::HeightAt(std::string_view text, float scale, float width) const {
    // The layout answers in layout units, as the engine's does in pixels divided by the scale.
    return Platform::UI::TextLayout::Current().PreferredHeight(text, BitmapSettings({width, 0}, scale));
}

// Sizes are reached by scale, native size over wanted size: native 32 shown at 16 gives scale 2.
float BestFitText::FitBitmap(std::string_view text, int nativeSize, Platform::Vector2 size) {
    const float native = static_cast<float>(nativeSize);
    Limits limits = SizeLimits();
    int lo = limits.low;
    int hi = limits.high;
    do {
        // Rounds up so that the range shrinks: with 10 and 11, `mid` is 11 and the search ends on
        // 11 or 10. Rounded down, `mid` would be 10, and a fit would repeat forever.
        const int mid = lo + (hi - lo + 1) / 2;
        if (HeightAt(text, native / static_cast<float>(mid), size.x) > size.y) {
            // The max matters when both limits are equal: `mid - 1` would fall below `lo` and the
            // loop would not end.
            hi = std::max(mid - 1, lo);
        } else {
            lo = mid;
        }
    } while (hi != lo);
    // The size found, or the minimum when nothing fits, shown then beyond the rectangle rather than cut.
    const float scale = native / static_cast<float>(hi);
    fittedSize_ = hi;
    TextGenerationSettings settings = BitmapSettings(size, scale);
    // Measured again, since the search can end on the minimum without having tried it.
    if (HeightAt(text, scale, size.x) > size.y) {
        settings.verticalOverflow = Platform::UI::VerticalWrapMode::Overflow;
    }
    Platform::UI::TextLayout::Current().Populate(text, settings, MutableLayout());
    return scale;
}

float BestFitText::FitDynamic(std::string_view text, Platform::Vector2 size) {
    const Limits limits = SizeLimits();
    const size_t length = CodePoints(text);
    TextGenerationSettings settings = GetGenerationSettings(size);
    settings.resizeTextForBestFit = false;
    // Goes from the largest size down. Each try fills the layout anew, so the first size that
    // shows every character stays, or else the smallest.
    for (int s = limits.high; s >= limits.low; --s) {
        settings.fontSize = s;
        fittedSize_ = s;
        Platform::UI::TextLayout::Current().Populate(text, settings, MutableLayout());
        if (static_cast<size_t>(MutableLayout().characterCountVisible) == length) {
            break;
        }
    }
    return PixelsPerUnit();
}

float BestFitText::Fit(std::string_view text, const Platform::UI::FontInfo& font, Platform::Vector2 size) {
    // A fixed font without a native size has nothing to scale from and falls through to the plain
    // layout below.
    if (ResizeTextForBestFit() && !font.dynamic && font.nativeSize > 0) {
        return FitBitmap(text, font.nativeSize, size);
    }
    if (ResizeTextForBestFit() && font.dynamic) {
        return FitDynamic(text, size);
    }
    TextGenerationSettings settings = GetGenerationSettings(size);
    settings.resizeTextForBestFit = false;
    fittedSize_ = FontSize();
    Platform::UI::TextLayout::Current().Populate(text, settings, MutableLayout());
    return PixelsPerUnit();
}

// Pixel-perfect canvases put the text's first corner on a whole pixel; others draw it where it falls.
Platform::Vector3 BestFitText::RoundingOffset() const {
    const Platform::UI::Canvas* canvas = GetCanvas();
    const auto& vertices = LastLayout().vertices;
    if (canvas == nullptr || !canvas->PixelPerfect() || vertices.empty()) {
        return {};
    }
    // With scale 2 and a first corner at x 10.3, the pixel position 20.6 rounds to 21, so the
    // offset is 0.2 and the corner lands at 10.5.
    const float scale = canvas->ScaleFactor();
    const Platform::Vector3 first = vertices.front().position;
    const float x = (std::round(first.x * scale) - first.x * scale) / scale;
    const float y = (std::round(first.y * scale) - first.y * scale) / scale;
    return {x, y, 0};
}

void BestFitText::OnPopulateMesh(Platform::UI::VertexHelper& vh) {
    const Platform::UI::RectTransform* rect = GetRectTransform();
    Platform::UI::ITextLayout& layout = Platform::UI::TextLayout::Current();
    // Cleared before the early returns, so that no vertices of an earlier text remain.
    MutableLayout().Clear();
    if (rect == nullptr) {
        return;
    }
    CheckFont(layout);
    Platform::UI::FontInfo font = layout.Font(Font());
    if (!font.found) {
        font = layout.Font("");
        if (!font.found) {
            return;
        }
    }
    fittedScale_ = Fit(ShownText(), font, rect->GetRect().Size());
    const Platform::Vector3 offset = RoundingOffset();
    std::vector<Platform::UI::UIVertex>& vertices = MutableLayout().vertices;
    for (Platform::UI::UIVertex& v : vertices) {
        v.position = {v.position.x + offset.x, v.position.y + offset.y, v.position.z};
    }
    // Sends whole quads only: of 10 vertices, the last two are left out. Adding 3 to `i`, rather
    // than subtracting it from the unsigned size, keeps an empty list from wrapping.
    for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
        vh.AddUIVertexQuad(std::span<const Platform::UI::UIVertex>(vertices.data() + i, 4));
    }
}

}  // namespace Zub::UI
