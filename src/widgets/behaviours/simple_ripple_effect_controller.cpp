/*
 * Plays a single ripple with a per-frame routine that writes the drop's place and age into a
 * material, through which OnRenderImage blits the camera's image. Awake has to run first: it bakes
 * the gradient, makes the material and leaves the effect disabled. An activation then plays at
 * once if the effect is enabled, or else enables it and lets OnEnable play. Both stop the running
 * routine before starting another, so two ripples do not write to the material in the same frame.
 */
#include "widgets/behaviours/simple_ripple_effect_controller.h"

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/camera/graphics.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_builder.h"
#include "widgets/behaviours/ripple_shaders.h"

using namespace Platform;

namespace {

// Null when the component has no game object or the object has no camera; callers have to test for
// it.
Camera* CameraOf(const Component& c) {
    return c.GetGameObject() != nullptr ? c.GetGameObject()->GetComponent<Camera>() : nullptr;
}

}  // namespace

SimpleRippleEffectController::SimpleRippleEffectController() : Waveform(RippleShaders::DefaultWaveform()) {}

void SimpleRippleEffectController::SetWaveform(std::vector<Keyframe> keys) {
    Waveform.SetKeys(std::move(keys));
    // Before Awake only the keys are stored, and Awake bakes them.
    if (awake) {
        Bake();
    }
}

// Replaces the gradient texture, destroying the old one, and points an existing material at the
// new one, which would otherwise keep the destroyed texture. During Awake there is no material
// yet, so Awake hands the texture over itself.
void SimpleRippleEffectController::Bake() {
    if (gradTexture) {
        Object::Destroy(gradTexture.Get());
    }
    gradTexture.Reset(RippleShaders::BakeGradient(Waveform));
    if (material) {
        material->SetTexture("_GradTex", gradTexture.Get());
    }
}

void SimpleRippleEffectController::Awake() {
    awake = true;
    Bake();
    if (Shader) {
        Material* made = Material::Create(Shader);
        made->SetTexture("_GradTex", gradTexture.Get());
        material.Reset(made);
    } else {
        material.Reset(RippleShaders::MakeMaterial(RippleShaders::SIMPLE_RIPPLE, gradTexture.Get(),
                                                   "SimpleRippleEffectController"));
    }
    SetEnabled(false);
    isFinished = true;
}

void SimpleRippleEffectController::Activate(Vector2 ripplePoint) {
    StopAllRoutines();
    if (Camera* camera = CameraOf(*this)) {
        camera->SetEnabled(true);
    }
    if (Enabled()) {
        Play(ripplePoint);
        return;
    }
    // Enabling starts the ripple (OnEnable); at this point, and only once.
    requested = ripplePoint;
    SetEnabled(true);
}

void SimpleRippleEffectController::OnEnable() {
    // Without a request, as when something other than Activate enables the effect, the ripple
    // falls to RipplePoint. The request is cleared so that a later enabling does not reuse it.
    const Vector2 point = requested.value_or(RipplePoint);
    requested.reset();
    StopAllRoutines();
    Play(point);
}

void SimpleRippleEffectController::Play(Vector2 point) {
    if (IsActiveAndEnabled()) {
        RunRoutine(Ripple(point));
    }
}

Routine SimpleRippleEffectController::Ripple(Vector2 point) {
    isFinished = false;
    const Camera* camera = CameraOf(*this);
    // Read once, so a change of aspect during the ripple shows only in the next one.
    const float aspect = camera != nullptr ? camera->Aspect() : 0;
    float t = 0;
    while (t < DropInterval) {
        // The age advances before it is written. With DropInterval 1 and frames of 0.25 s the
        // shader gets 0.25, 0.5, 0.75 and 1, and the effect ends a frame later. An interval of 0
        // or less ends at once.
        t += Time::DeltaTime();
        // A wave that cannot move, or a screen of no shape, keeps what the shader had.
        if (material && aspect > 0 && WaveSpeed > 0 && std::isfinite(WaveSpeed)) {
            // With aspect 0.5 the point (0.5, 0.5) becomes (0.25, 0.5) in drop space, and a
            // WaveSpeed of 2 gives 0.5 s per unit.
            material->SetVector("_Drop", {point.x * aspect, point.y, t, 0});
            material->SetColor("_Reflection", ReflectionColor);
            material->SetVector("_Params1", {aspect, 1, 1 / WaveSpeed, 0});
            material->SetVector("_Params2", {1, 1 / aspect, RefractionStrength, ReflectionStrength});
        }
        co_await NextFrame{};
    }
    isFinished = true;
    SetEnabled(false);
}

// Unlike a ripple that runs out, this turns the camera off as well.
void SimpleRippleEffectController::Deactiavte() {
    StopAllRoutines();
    isFinished = true;
    if (Camera* camera = CameraOf(*this)) {
        camera->SetEnabled(false);
    }
    SetEnabled(false);
}

void SimpleRippleEffectController::OnDisable() {
    StopAllRoutines();
    // Disabling in mid-ripple stops the routine before it reaches its own end, so the flag has to
    // be set here.
    isFinished = true;
}

void SimpleRippleEffectController::OnDestroy() {
    if (material) {
        Object::Destroy(material.Get());
    }
    if (gradTexture) {
        Object::Destroy(gradTexture.Get());
    }
}

void SimpleRippleEffectController::OnRenderImage(const Render::Framebuffer& source,
                                                 Render::Framebuffer& destination) {
    Graphics::Blit(source, destination, material.Get());
}

const TypeInfo& SimpleRippleEffectController::StaticType() {
    using S = SimpleRippleEffectController;
    // Waveform is registered through its setter rather than as a field, so that writing it also
    // bakes the gradient again.
    static const TypeInfo type = TypeBuilder<S>("SimpleRippleEffectController")
                                     .Base<ImageEffect>()
                                     .Creatable()
                                     .SerializedProperty("Waveform", &S::GetWaveform, &S::SetWaveform)
                                     .Field("RefractionStrength", &S::RefractionStrength)
                                     .Field("ReflectionColor", &S::ReflectionColor)
                                     .Field("ReflectionStrength", &S::ReflectionStrength)
                                     .Field("WaveSpeed", &S::WaveSpeed)
                                     .Field("DropInterval", &S::DropInterval)
                                     .Field("RipplePoint", &S::RipplePoint)
                                     .ScriptField("Shader", &S::Shader)
                                     .Property("IsFinished", &S::IsFinished, &S::SetIsFinished)
                                     .Method("Activate", [](S& s, Vector2 point) { s.Activate(point); })
                                     .Method("Activate", [](S& s) { s.Activate(); })
                                     .Method("Deactiavte", &S::Deactiavte)
                                     .Build();
    return type;
}

const TypeInfo& SimpleRippleEffectController::GetTypeInfo() const {
    return StaticType();
}
