// A text whose best fit also works for bitmap fonts, which the engine's own best fit cannot resize: it
// finds by binary search the largest size between the minimum and the maximum at which the text fits the
// rectangle's height, and shows the bitmap glyphs scaled to it. Dynamic fonts take the largest size at
// which every character is shown. A minimum below 1 counts as 1 and a maximum below the minimum as the
// minimum; a bitmap font of no size is laid out without best fit; when not even the minimum fits, the
// minimum is shown, reaching beyond the rectangle. Main thread only.
#pragma once

#include <string_view>

#include "platform/ui/text.h"

namespace Zub::UI {

class BestFitText : public Platform::UI::Text {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    // The size the last mesh was laid out at, and the scale that shows a bitmap font at it.
    int FittedSize() const { return fittedSize_; }
    float FittedScale() const { return fittedScale_; }

  protected:
    void OnPopulateMesh(Platform::UI::VertexHelper& vh) override;

  private:
    struct Limits {
        int low;
        int high;
    };
    Limits SizeLimits() const;
    // Lays the text out into the layout result; returns the scale from layout units to pixels.
    float Fit(std::string_view text, const Platform::UI::FontInfo& font, Platform::Vector2 size);
    float FitBitmap(std::string_view text, int nativeSize, Platform::Vector2 size);
    float FitDynamic(std::string_view text, Platform::Vector2 size);
    float HeightAt(std::string_view text, float scale, float width) const;
    Platform::UI::TextGenerationSettings BitmapSettings(Platform::Vector2 extents, float scale) const;
    Platform::Vector3 RoundingOffset() const;

    int fittedSize_ = 0;
    float fittedScale_ = 1;
};

}  // namespace Zub::UI
