// The two water-ripple passes of the ripple image effects, as full-screen shaders found by name, and what
// both effects make them from: the gradient texture baked from a waveform and the material.
//
// What the material's values mean to the passes. The drop space is the image's texture coordinates
// (0..1, origin at the bottom left) scaled by "_Params1".xy, so that a circle in it is round on the screen
// (x by the aspect, y by 1).
// - "_Drop1".."_Drop3" (the full effect) or "_Drop" (the simple one): xy, the drop's centre in drop space;
//   z, seconds since the drop fell.
// - "_Params1": xy, the scale from texture coordinates to drop space; z, the seconds the wave takes to
//   cross one unit of drop space (1 / wave speed).
// - "_Params2": xy, the scale from a shift in drop space back to texture coordinates; z, the refraction
//   strength; w, the reflection strength.
// - "_Reflection": the colour the wave's crests reflect (rgb; its alpha is not used).
// - "_GradTex": the waveform over the second that the wave takes to pass a point: at a point at distance d
//   from a drop of age t the water's height is 2 × gradient(t − d × "_Params1".z) − 1 while that phase lies
//   in 0..1, and calm (0) before the wave arrives and after it has passed. 0.5 is level water.
// Each pixel shows the rendered image at its own position shifted away from the drops by the sum of the
// heights along each drop's radial direction, times WAVE_TILT, the refraction strength and "_Params2".xy;
// then the reflection colour times the summed height and the reflection strength is added (crests
// lighten, troughs darken), clamped to the 8-bit range, within the pixel's own coverage.
// Without a gradient texture the water is calm and the pass copies the image. On a large image the water's
// surface is found every few columns and interpolated in between (it is smooth at that scale); rows and
// columns the wave does not reach are copied.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/engine/material.h"
#include "platform/engine/texture2d.h"
#include "platform/math/animation_curve.h"
#include "platform/math/color.h"
#include "platform/math/vector4.h"
#include "platform/render/bitmap.h"
#include "platform/render/framebuffer.h"

class RippleShaders {
  public:
    RippleShaders() = delete;

    static constexpr std::string_view RIPPLE = "Nerith/PostProcess/Ripple Effect";
    static constexpr std::string_view SIMPLE_RIPPLE = "Nerith/PostProcess/Simple Ripple Effect";
    static constexpr int GRADIENT_WIDTH = 2048;
    // How far a crest of full height shifts the image, in drop-space units per unit of refraction strength.
    static constexpr float WAVE_TILT = 0.05f;

    // What one pass reads; up to three drops.
    struct Parameters {
        std::array<Platform::Vector4, 3> drops{};
        int dropCount = 0;
        Platform::Color reflection;
        Platform::Vector4 params1;
        Platform::Vector4 params2;
        const Platform::Render::Bitmap* gradient = nullptr;  // waveform in the alpha channel of row 0
    };

    // Makes both shaders known to Shader::Find. Again after Unregister.
    static void Register();
    // For tests of an effect without its shader.
    static void Unregister();

    // The waveform both ripple effects start with.
    static std::vector<Platform::Keyframe> DefaultWaveform();
    // A GRADIENT_WIDTH x 1 texture, clamped and bilinear, whose pixel i holds the waveform at
    // i / GRADIENT_WIDTH in every channel (clamped to 0..1 before it is rounded to 8 bits).
    static Platform::Texture2D* BakeGradient(const Platform::AnimationCurve& waveform);
    // The material of the shader of that name with "_GradTex" set; null, with an error naming `owner`,
    // when no such shader is found (the effect then shows the image unchanged).
    static Platform::Material* MakeMaterial(std::string_view shaderName, Platform::Texture2D* gradient,
                                            std::string_view owner);

    // The pass itself: `destination` becomes `source` seen through the water.
    static void Render(const Parameters& parameters, const Platform::Render::Framebuffer& source,
                       Platform::Render::Framebuffer& destination);
};
