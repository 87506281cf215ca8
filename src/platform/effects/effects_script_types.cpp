// The script and scene-file descriptions of the effects: trails, particle systems and their renderer,
// the lightning line and the captured-screen blur image.
#include <vector>

#include "platform/effects/effects_script_types.h"

#include "platform/effects/captured_image_effect.h"
#include "platform/effects/lightning_line.h"
#include "platform/effects/particle_graphic.h"
#include "platform/effects/particle_size_follower.h"
#include "platform/effects/particle_system.h"
#include "platform/effects/particle_system_renderer.h"
#include "platform/effects/trail_renderer.h"
#include "platform/engine/type_builder.h"

namespace Platform::Effects {
namespace {

using S = ParticleSystem::Settings;

// A serialized property over one member of the particle system's settings.
template <typename M>
void SettingsField(TypeBuilder<ParticleSystem>& b, std::string name, M S::*member) {
    // The pointer to member is captured by value in both lambdas, so one template serves settings
    // of different types. Reading copies the field out of Main(), and writing goes straight back
    // through Main() with no setter of ParticleSystem in between. Apart from the test for finite
    // numbers, a value is stored as it came, so limits on a setting have to be applied where it is
    // used.
    b.SerializedProperty(
        std::move(name), [member](const ParticleSystem& p) { return p.Main().*member; },
        [member](ParticleSystem& p, M value) {
            // Compiled only for floating-point members, as std::isfinite would not accept a class
            // type. A NaN or infinity is dropped without an error and the field keeps its old
            // value.
            if constexpr (std::is_floating_point_v<M>) {
                if (!std::isfinite(value)) {
                    return;
                }
            }
            p.Main().*member = std::move(value);
        });
}

// Works on a named builder, since SettingsField takes it by reference and is called once per
// setting. The finished description initialises the static in StaticType.
TypeInfo DescribeParticleSystem() {
    using P = ParticleSystem;
    TypeBuilder<P> b("Engine.ParticleSystem");
    b.Base<MonoBehaviour>().Creatable();
    // Each published name is written out apart from the member it points to. Renaming the C++
    // member leaves the name alone, whereas changing the string breaks scene files and scripts
    // that use the old one.
    SettingsField(b, "duration", &S::duration);
    SettingsField(b, "loop", &S::loop);
    SettingsField(b, "playOnAwake", &S::playOnAwake);
    SettingsField(b, "startDelay", &S::startDelay);
    SettingsField(b, "startLifetime", &S::startLifetime);
    SettingsField(b, "startSpeed", &S::startSpeed);
    SettingsField(b, "startSize", &S::startSize);
    SettingsField(b, "startColor", &S::startColor);
    SettingsField(b, "startRotation", &S::startRotation);
    SettingsField(b, "gravityModifier", &S::gravityModifier);
    SettingsField(b, "maxParticles", &S::maxParticles);
    SettingsField(b, "rateOverTime", &S::rateOverTime);
    SettingsField(b, "bursts", &S::bursts);
    SettingsField(b, "shape", &S::shape);
    SettingsField(b, "shapeRadius", &S::shapeRadius);
    SettingsField(b, "shapeAngle", &S::shapeAngle);
    SettingsField(b, "endColor", &S::endColor);
    SettingsField(b, "endSize", &S::endSize);
    SettingsField(b, "simulationSpace", &S::simulationSpace);
    SettingsField(b, "useUnscaledTime", &S::useUnscaledTime);
    SettingsField(b, "useAutoRandomSeed", &S::useAutoRandomSeed);
    SettingsField(b, "randomSeed", &S::randomSeed);
    // These six are given only a getter, so playback state is read here and changed through the
    // methods. Each Defaults call belongs to the method just before it. Simulate's two values
    // stand for withChildren and restart, so the time t must still be given; Stop defaults to
    // including the children and to StopEmitting.
    b.Property("isPlaying", &P::IsPlaying)
        .Property("isPaused", &P::IsPaused)
        .Property("isStopped", &P::IsStopped)
        .Property("isEmitting", &P::IsEmitting)
        .Property("particleCount", &P::ParticleCount)
        .Property("time", &P::Time)
        .Method("Play", [](P& p, bool withChildren) { p.Play(withChildren); })
        .Defaults({true})
        .Method("Stop", [](P& p, bool withChildren,
                           ParticleStopBehavior behavior) { p.Stop(withChildren, behavior); })
        .Defaults({true, static_cast<int64_t>(ParticleStopBehavior::StopEmitting)})
        .Method("Pause", [](P& p, bool withChildren) { p.Pause(withChildren); })
        .Defaults({true})
        .Method("Clear", [](P& p, bool withChildren) { p.Clear(withChildren); })
        .Defaults({true})
        .Method("Simulate",
                [](P& p, float t, bool withChildren, bool restart) { p.Simulate(t, withChildren, restart); })
        .Defaults({true, true})
        .Method("Emit", &P::Emit)
        .Method("IsAlive", [](const P& p, bool withChildren) { return p.IsAlive(withChildren); })
        .Defaults({true});
    return b.Build();
}

}  // namespace

// The empty type_identity argument carries no data and only selects this overload, as an enum
// cannot have a StaticType method of its own.
const TypeInfo& DescribeType(std::type_identity<ParticleShape>) {
    // The numbers are literals beside the names, so a change to the C++ enum must be repeated here
    // or a name would stand for another shape.
    static const TypeInfo type = DescribeEnum<ParticleShape>("Engine.ParticleSystemShapeType",
                                                             {{"Point", 0}, {"Circle", 1}, {"Cone", 2}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<ParticleSimulationSpace>) {
    static const TypeInfo type = DescribeEnum<ParticleSimulationSpace>("Engine.ParticleSystemSimulationSpace",
                                                                       {{"Local", 0}, {"World", 1}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<ParticleStopBehavior>) {
    // Zero is the variant that also clears, while the default given to the Stop method above is
    // the other one, 1.
    static const TypeInfo type = DescribeEnum<ParticleStopBehavior>(
        "Engine.ParticleSystemStopBehavior", {{"StopEmittingAndClear", 0}, {"StopEmitting", 1}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<ParticleBurst>) {
    using B = ParticleBurst;
    // A burst is a value, not a component, so it is described as a struct. Its second constructor
    // takes the float before the int, an order that has to match the constructor of ParticleBurst.
    static const TypeInfo type = TypeBuilder<B>("Engine.ParticleSystem.Burst")
                                     .Struct()
                                     .Constructor<>()
                                     .Constructor<float, int>()
                                     .ScriptField("time", &B::time)
                                     .ScriptField("count", &B::count)
                                     .Build();
    return type;
}

const TypeInfo& ParticleSystem::StaticType() {
    // Built on the first call and kept until the program ends, so every caller gets the same
    // object and may keep its address. The language guarantees a single construction even if first
    // calls coincide.
    static const TypeInfo type = DescribeParticleSystem();
    return type;
}

const TypeInfo& ParticleSystem::GetTypeInfo() const {
    return StaticType();
}

const TypeInfo& ParticleSystemRenderer::StaticType() {
    using R = ParticleSystemRenderer;
    // The texture is exchanged as a Ref<Texture2D>, so two lambdas wrap it on reading and unwrap
    // it with Get on writing. The sorting order needs no conversion and binds its accessors
    // directly.
    static const TypeInfo type =
        TypeBuilder<R>("Engine.ParticleSystemRenderer")
            .Base<UI::MaskableGraphic>()
            .Creatable()
            .SerializedProperty("sortingOrder", &R::SortingOrder, &R::SetSortingOrder)
            .SerializedProperty(
                "texture", [](const R& r) { return Ref<Texture2D>(r.Texture()); },
                [](R& r, Ref<Texture2D> t) { r.SetTexture(t.Get()); })
            .Build();
    return type;
}

const TypeInfo& ParticleSystemRenderer::GetTypeInfo() const {
    return StaticType();
}

const TypeInfo& TrailRenderer::StaticType() {
    using T = TrailRenderer;
    // Properties are bound to the setters and not to the fields, so values from a scene file pass
    // through the same code as values set from C++. positionCount is given no setter, so the
    // trail's length cannot be assigned through it.
    static const TypeInfo type =
        TypeBuilder<T>("Engine.TrailRenderer")
            .Base<UI::MaskableGraphic>()
            .Creatable()
            .SerializedProperty("time", &T::Time, &T::SetTime)
            .SerializedProperty("minVertexDistance", &T::MinVertexDistance, &T::SetMinVertexDistance)
            .SerializedProperty("startWidth", &T::StartWidth, &T::SetStartWidth)
            .SerializedProperty("endWidth", &T::EndWidth, &T::SetEndWidth)
            .SerializedProperty("startColor", &T::StartColor, &T::SetStartColor)
            .SerializedProperty("endColor", &T::EndColor, &T::SetEndColor)
            .SerializedProperty("emitting", &T::Emitting, &T::SetEmitting)
            .SerializedProperty("sortingOrder", &T::SortingOrder, &T::SetSortingOrder)
            .SerializedProperty(
                "texture", [](const T& t) { return Ref<Texture2D>(t.Texture()); },
                [](T& t, Ref<Texture2D> texture) { t.SetTexture(texture.Get()); })
            .Property("positionCount", &T::PositionCount)
            .Method("Clear", &T::Clear)
            .Method("GetPosition", &T::GetPosition)
            .Build();
    return type;
}

const TypeInfo& TrailRenderer::GetTypeInfo() const {
    return StaticType();
}

const TypeInfo& ParticleGraphic::StaticType() {
    using G = ParticleGraphic;
    // Only the scale is added here; whatever else the component publishes comes from the base
    // named above it.
    static const TypeInfo type = TypeBuilder<G>("Engine.UIParticles.ParticleGraphic")
                                     .Base<UI::MaskableGraphic>()
                                     .Creatable()
                                     .SerializedProperty("scale", &G::Scale, &G::SetScale)
                                     .Build();
    return type;
}

const TypeInfo& ParticleGraphic::GetTypeInfo() const {
    return StaticType();
}

const TypeInfo& ParticleSizeFollower::StaticType() {
    using F = ParticleSizeFollower;
    static const TypeInfo type =
        TypeBuilder<F>("Engine.UIParticles.ParticleSizeFollower")
            .Base<MonoBehaviour>()
            .Creatable()
            .SerializedProperty("referenceSize", &F::ReferenceSize, &F::SetReferenceSize)
            .Method("Follow", &F::Follow)
            .Build();
    return type;
}

const TypeInfo& ParticleSizeFollower::GetTypeInfo() const {
    return StaticType();
}

const TypeInfo& LightningLine::StaticType() {
    using L = LightningLine;
    // StartPosition and EndPosition begin with a capital, unlike the other names. All the setters
    // but those of width and refreshInterval rebuild the line at once, and each rebuild draws
    // further random numbers. The shape therefore depends on the order in which properties are
    // set; setting the seed last starts the sequence afresh.
    static const TypeInfo type =
        TypeBuilder<L>("Engine.Effects.LightningLine")
            .Base<UI::MaskableGraphic>()
            .Creatable()
            .SerializedProperty("StartPosition", &L::StartPosition, &L::SetStartPosition)
            .SerializedProperty("EndPosition", &L::EndPosition, &L::SetEndPosition)
            .SerializedProperty("generations", &L::Generations, &L::SetGenerations)
            .SerializedProperty("chaosFactor", &L::ChaosFactor, &L::SetChaosFactor)
            .SerializedProperty("width", &L::Width, &L::SetWidth)
            .SerializedProperty("refreshInterval", &L::RefreshInterval, &L::SetRefreshInterval)
            .SerializedProperty("seed", &L::Seed, &L::SetSeed)
            .Method("Regenerate", &L::Regenerate)
            .Build();
    return type;
}

const TypeInfo& LightningLine::GetTypeInfo() const {
    return StaticType();
}

const TypeInfo& CapturedImageEffect::StaticType() {
    using C = CapturedImageEffect;
    // The three numeric setters clamp, so a downsample of 20 in a scene file becomes 8. Setting
    // captureOnEnable takes no picture by itself, as the flag is read only in OnEnable.
    static const TypeInfo type =
        TypeBuilder<C>("Engine.UIEffects.CapturedImageEffect")
            .Base<UI::RawImage>()
            .Creatable()
            .SerializedProperty("blurRadius", &C::BlurRadius, &C::SetBlurRadius)
            .SerializedProperty("iterations", &C::Iterations, &C::SetIterations)
            .SerializedProperty("downsample", &C::Downsample, &C::SetDownsample)
            .SerializedProperty("captureOnEnable", &C::CaptureOnEnable, &C::SetCaptureOnEnable)
            .Property("HasCapture", &C::HasCapture)
            .Method("Capture", &C::Capture)
            .Method("Release", &C::Release)
            .Build();
    return type;
}

// Overrides the raw image's version, so an object held through a base pointer still reports its
// own type.
const TypeInfo& CapturedImageEffect::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform::Effects

namespace Platform::Effects {

// The pointers refer to function-local statics, so they stay valid after the vector is gone.
// Classes with a StaticType method are listed through it, while the burst and the enums go through
// TypeOf.
std::vector<const TypeInfo*> EffectsScriptTypes() {
    return {
        &TrailRenderer::StaticType(),   &ParticleSystem::StaticType(), &ParticleSystemRenderer::StaticType(),
        &TypeOf<ParticleBurst>(),       &TypeOf<ParticleShape>(),      &TypeOf<ParticleSimulationSpace>(),
        &TypeOf<ParticleStopBehavior>()};
}

}  // namespace Platform::Effects
