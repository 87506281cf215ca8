// How a batch's pixels are shaded: the shader, a tint and an alpha that multiply every vertex colour. The
// records that the interface's materials and shaders by name turn into.
#pragma once

#include "platform/math/color32.h"

namespace Platform::Render {

enum class Shader {
    // texture x vertex colour x tint, alpha-blended over what is below.
    Default = 0,
    // The same, then the colour replaced by its luminance (Rec. 601 weights), alpha kept: disabled
    // buttons and locked items.
    Grey = 1,
};

struct Material {
    Shader shader = Shader::Default;
    Color32 tint{255, 255, 255, 255};
    // 0..1, multiplies the alpha of every pixel (a canvas group's alpha). Values outside are clamped.
    float alpha = 1.0f;

    friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace Platform::Render
