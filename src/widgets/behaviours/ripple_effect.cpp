/*
 * Drives the ripple pass from a component beside a camera. Awake bakes the waveform into a
 * gradient and builds the material around it; OnEnable starts a run with one fresh drop; Update
 * emits, ages the drops and pushes their state into the material, which OnRenderImage then uses
 * for the blit. The three drops are a ring indexed by dropCount, so a new drop takes the place of
 * the oldest one.
 */
#include "widgets/behaviours/ripple_effect.h"

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/camera/graphics.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_builder.h"
#include "widgets/behaviours/ripple_shaders.h"

using namespace Platform;

RippleEffect::RippleEffect() : waveform(RippleShaders::DefaultWaveform()) {}

void RippleEffect::SetWaveform(std::vector<Keyframe> keys) {
    // Before Awake only the keys are stored, as Awake bakes them anyway; later the gradient must
    // be rebuilt at once or the image would keep the old wave.
    waveform.SetKeys(std::move(keys));
    if (awake) {
        Bake();
    }
}

void RippleEffect::Bake() {
    // The effect owns its gradient, so the old texture is destroyed before a new one takes its
    // place, and a live material has to be pointed at the new one.
    if (gradTexture) {
        Object::Destroy(gradTexture.Get());
    }
    gradTexture.Reset(RippleShaders::BakeGradient(waveform));
    if (material) {
        material->SetTexture("_GradTex", gradTexture.Get());
    }
}

void RippleEffect::Awake() {
    awake = true;
    droplets = {Droplet(), Droplet(), Droplet()};
    // The gradient comes first because MakeMaterial needs it. The material is still null during
    // this bake, and stays null if the shader is not found, which is why its users check it.
    Bake();
    material.Reset(RippleShaders::MakeMaterial(RippleShaders::RIPPLE, gradTexture.Get(), "RippleEffect"));
    UpdateShaderParameters();
    SetEnabled(false);
}

void RippleEffect::OnEnable() {
    timer = 0;
    // RipplePoint is read only here, so moving it during a run has no effect until the next
    // enable. Drops left from an earlier run vanish, as these start at age 1000; dropCount carries
    // on from where it was.
    droplets = {Droplet(RipplePoint), Droplet(RipplePoint), Droplet(RipplePoint)};
    Emit();
}

void RippleEffect::Emit() {
    droplets[static_cast<size_t>(dropCount % 3)].Reset();
    // Wraps instead of overflowing in a very long run; the turn stays the same.
    dropCount = (dropCount + 1) % 3;
}

void RippleEffect::Update() {
    const float dt = Time::DeltaTime();
    if (dropInterval > 0) {
        timer += dt;
        int emitted = 0;
        // With an interval of 0.5, a timer at 0.49 and a frame of 0.02, the timer reaches 0.51:
        // one drop falls and 0.01 is kept. Disabling does not end the loop or this Update, so the
        // ageing and the shader values below still follow.
        while (timer > dropInterval && emitted < MAX_DROPS_PER_FRAME) {
            Emit();
            timer -= dropInterval;
            ++emitted;
            SetEnabled(false);
        }
        // What a frame cannot show is dropped rather than owed to the next ones.
        if (timer > dropInterval) {
            timer = std::fmod(timer, dropInterval);
        }
    }
    // Ageing comes after emitting, so a drop that fell in this frame is already dt old when the
    // shader first sees it.
    for (Droplet& d : droplets) {
        d.Update(dt);
    }
    UpdateShaderParameters();
}

void RippleEffect::UpdateShaderParameters() {
    const Camera* camera = GetGameObject() != nullptr ? GetGameObject()->GetComponent<Camera>() : nullptr;
    if (material == nullptr || camera == nullptr) {
        return;
    }
    const float aspect = camera->Aspect();
    // Written as !(x > 0) so that NaN is rejected along with zero and negative values; both
    // numbers are divisors below.
    if (!(waveSpeed > 0) || !(aspect > 0) || !std::isfinite(waveSpeed)) {
        return;
    }
    material->SetVector("_Drop1", droplets[0].MakeShaderParameter(aspect));
    material->SetVector("_Drop2", droplets[1].MakeShaderParameter(aspect));
    material->SetVector("_Drop3", droplets[2].MakeShaderParameter(aspect));
    material->SetColor("_Reflection", reflectionColor);
    // The third value is the delay per unit of distance: a waveSpeed of 1.25 gives 0.8.
    material->SetVector("_Params1", {aspect, 1, 1 / waveSpeed, 0});
    material->SetVector("_Params2", {1, 1 / aspect, refractionStrength, reflectionStrength});
}

void RippleEffect::OnRenderImage(const Render::Framebuffer& source, Render::Framebuffer& destination) {
    Graphics::Blit(source, destination, material.Get());
}

void RippleEffect::OnDestroy() {
    if (material) {
        Object::Destroy(material.Get());
    }
    if (gradTexture) {
        Object::Destroy(gradTexture.Get());
    }
}

const TypeInfo& DescribeType(std::type_identity<Droplet>) {
    static const TypeInfo type = TypeBuilder<Droplet>("RippleEffect.Droplet")
                                     .Struct()
                                     .Constructor<>()
                                     .Constructor<Vector2>()
                                     .Field("position", &Droplet::position)
                                     .Field("time", &Droplet::time)
                                     .Method("Reset", &Droplet::Reset)
                                     .Method("Update", &Droplet::Update)
                                     .Method("MakeShaderParameter", &Droplet::MakeShaderParameter)
                                     .Build();
    return type;
}

const TypeInfo& RippleEffect::StaticType() {
    using R = RippleEffect;
    // The waveform goes through its setter, so a change after Awake bakes the gradient again; a
    // plain field would leave it stale.
    static const TypeInfo type = TypeBuilder<R>("RippleEffect")
                                     .Base<ImageEffect>()
                                     .Creatable()
                                     .SerializedProperty("waveform", &R::Waveform, &R::SetWaveform)
                                     .Field("refractionStrength", &R::refractionStrength)
                                     .Field("reflectionColor", &R::reflectionColor)
                                     .Field("reflectionStrength", &R::reflectionStrength)
                                     .Field("waveSpeed", &R::waveSpeed)
                                     .Field("dropInterval", &R::dropInterval)
                                     .Field("RipplePoint", &R::RipplePoint)
                                     .Method("Emit", &R::Emit)
                                     .Build();
    return type;
}

const TypeInfo& RippleEffect::GetTypeInfo() const {
    return StaticType();
}
