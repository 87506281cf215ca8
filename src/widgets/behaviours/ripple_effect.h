// Water ripples over a camera's image ("RippleEffect"): put beside the camera, it lets drops fall at
// RipplePoint, one when enabled and one each dropInterval, and shows the image through the water (see
// RippleShaders for what the strengths and the waveform do). It starts disabled; enabled, it runs until
// its first interval has passed (a second drop falls) and then turns itself off, or, with a
// dropInterval of 0 (or less), until it is disabled from outside. At most three drops fall in one frame,
// however short the interval, and a wave speed or camera aspect that is not positive leaves the shader's
// values as they were. Without its shader the image is shown unchanged. Main thread only.
#pragma once

#include <array>
#include <vector>

#include "platform/camera/image_effect.h"
#include "platform/engine/material.h"
#include "platform/engine/ref.h"
#include "platform/engine/texture2d.h"
#include "platform/math/animation_curve.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "widgets/behaviours/droplet.h"

class RippleEffect : public Platform::ImageEffect {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    RippleEffect();

    // The waveform's keys; setting them bakes the gradient again.
    const std::vector<Platform::Keyframe>& Waveform() const { return waveform.Keys(); }
    void SetWaveform(std::vector<Platform::Keyframe> keys);

    // The next drop in turn falls now.
    void Emit();

    const std::array<Droplet, 3>& Droplets() const { return droplets; }
    Platform::Material* GetMaterial() const { return material.Get(); }
    Platform::Texture2D* GradientTexture() const { return gradTexture.Get(); }
    // The drop that falls next (0 to 2).
    int NextDrop() const { return dropCount; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void OnRenderImage(const Platform::Render::Framebuffer& source,
                       Platform::Render::Framebuffer& destination) override;

    Platform::AnimationCurve waveform;
    float refractionStrength = 0.5f;
    Platform::Color reflectionColor{0.5f, 0.5f, 0.5f, 1};
    float reflectionStrength = 0.7f;
    float waveSpeed = 1.25f;
    float dropInterval = 0.5f;
    Platform::Vector2 RipplePoint{0.5f, 0.45f};

  private:
    static constexpr int MAX_DROPS_PER_FRAME = 3;

    void UpdateShaderParameters();
    void Bake();

    std::array<Droplet, 3> droplets;
    Platform::Ref<Platform::Texture2D> gradTexture;
    Platform::Ref<Platform::Material> material;
    float timer = 0;
    int dropCount = 0;
    bool awake = false;
};
