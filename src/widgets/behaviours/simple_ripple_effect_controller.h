// One water ripple over a camera's image, played once per activation ("SimpleRippleEffectController"):
// Activate enables the camera beside it and this effect, and a ripple spreads from the point for
// DropInterval seconds; then the effect turns itself off (the camera stays on). IsFinished is true while
// no ripple plays. Activating again restarts the ripple from its start; activating a disabled controller
// starts exactly one ripple, at the point asked for. A wave speed or camera aspect that is not positive
// leaves the shader's values as they were; without its shader (Shader, or the one found by name) the
// image is shown unchanged. See RippleShaders for what the strengths and the waveform do. Main thread
// only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/camera/image_effect.h"
#include "platform/engine/material.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/shader.h"
#include "platform/engine/texture2d.h"
#include "platform/math/animation_curve.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"

class SimpleRippleEffectController : public Platform::ImageEffect {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    SimpleRippleEffectController();

    // The waveform's keys; setting them bakes the gradient again.
    const std::vector<Platform::Keyframe>& GetWaveform() const { return Waveform.Keys(); }
    void SetWaveform(std::vector<Platform::Keyframe> keys);

    void Activate(Platform::Vector2 ripplePoint);
    void Activate() { Activate(RipplePoint); }
    void Deactiavte();
    bool IsFinished() const { return isFinished; }
    void SetIsFinished(bool finished) { isFinished = finished; }

    Platform::Material* GetMaterial() const { return material.Get(); }
    Platform::Texture2D* GradientTexture() const { return gradTexture.Get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnRenderImage(const Platform::Render::Framebuffer& source,
                       Platform::Render::Framebuffer& destination) override;

    Platform::AnimationCurve Waveform;
    float RefractionStrength = 0.05f;
    Platform::Color ReflectionColor{0.5f, 0.5f, 0.5f, 1};
    float ReflectionStrength = 0.098f;
    float WaveSpeed = 1;
    float DropInterval = 1;
    Platform::Vector2 RipplePoint{0.5f, 0.5f};
    // The shader to use; null: the one named "Nerith/PostProcess/Simple Ripple Effect".
    std::shared_ptr<Platform::Shader> Shader;

  private:
    void Play(Platform::Vector2 point);
    Platform::Routine Ripple(Platform::Vector2 point);
    void Bake();

    Platform::Ref<Platform::Texture2D> gradTexture;
    Platform::Ref<Platform::Material> material;
    bool isFinished = true;
    bool awake = false;
    // The point an activation asked for, until the enabling it caused starts the ripple there.
    std::optional<Platform::Vector2> requested;
};
