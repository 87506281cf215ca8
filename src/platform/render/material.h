// How a batch's pixels are shaded: the shader, a tint and an alpha that multiply every vertex colour. The
// records that the interface's materials and shaders by name turn into.
#pragma once

#include <cstdint>

#include "platform/math/color32.h"

namespace Platform::Render {

enum class Shader {
    // texture x vertex colour x tint, alpha-blended over what is below.
    Default = 0,
    // The same, then the colour replaced by its luminance (Rec. 601 weights), alpha kept: disabled
    // buttons and locked items.
    Grey = 1,
};

// The interface's UI effect on every shaded pixel, after the shader and before blending: a tone mixed in by
// `toneFactor`, then a colour mixed in by `colorFactor` (factors 0..1, clamped; NaN counts as 0). In
// premultiplied terms the targets are: grey, the Rec. 601 luminance; sepia, the usual sepia matrix;
// negative, alpha minus each channel; multiply, each channel times the colour; fill, the colour at the
// pixel's alpha; add and subtract, the pixel plus or minus the colour at its alpha. Alpha is kept.
struct PixelEffect {
    enum class Tone : uint8_t { None = 0, Grey = 1, Sepia = 2, Negative = 3 };
    enum class Blend : uint8_t { Multiply = 0, Fill = 1, Add = 2, Subtract = 3 };
    Tone tone = Tone::None;
    float toneFactor = 0;
    Blend blend = Blend::Multiply;
    float colorFactor = 0;
    Color32 color{255, 255, 255, 255};

    friend bool operator==(const PixelEffect&, const PixelEffect&) = default;
};

struct Material {
    Shader shader = Shader::Default;
    Color32 tint{255, 255, 255, 255};
    // 0..1, multiplies the alpha of every pixel (a canvas group's alpha). Values outside are clamped.
    float alpha = 1.0f;
    PixelEffect effect;

    friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace Platform::Render
