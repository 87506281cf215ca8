// The script and scene-file descriptions of the clip animation player: the player, its clips and clip
// states, and their enumerations ("Engine.Animation", "Engine.AnimationClip", ...).
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_script_types.h"

#include "platform/animation/animation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace Platform {

// The description is built on the first call and the same object is returned from then on, as for
// the other types here.
const TypeInfo& DescribeType(std::type_identity<WrapMode>) {
    // These values repeat the enumeration in animation_enums.h by hand, so a change there needs
    // one here. Once and Clamp share the value 1, so the number alone cannot tell which name was
    // used.
    static const TypeInfo type = DescribeEnum<WrapMode>(
        "Engine.WrapMode",
        {{"Default", 0}, {"Once", 1}, {"Clamp", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<PlayMode>) {
    static const TypeInfo type =
        DescribeEnum<PlayMode>("Engine.PlayMode", {{"StopSameLayer", 0}, {"StopAll", 4}});
    return type;
}

// Length and frame rate have no setter. Setting wrapMode changes the clip itself, and so each
// player that uses it with neither a state's nor its own mode set.
const TypeInfo& AnimationClip::StaticType() {
    using C = AnimationClip;
    // A null object passed to SampleAnimation does nothing, since the clip returns on a null root.
    static const TypeInfo type =
        TypeBuilder<C>("Engine.AnimationClip")
            .Base<Object>()
            .Asset()
            .Property("length", &C::Length)
            .Property("frameRate", &C::FrameRate)
            .Property("wrapMode", &C::GetWrapMode, &C::SetWrapMode)
            .Method("SampleAnimation",
                    [](const C& c, Ref<GameObject> go, float time) { c.SampleAnimation(go.Get(), time); })
            .Build();
    return type;
}

// Virtual, so an object held through its base still reports its own type.
const TypeInfo& AnimationClip::GetTypeInfo() const {
    return StaticType();
}

// Scripts see times as floats, while the player reckons in double. GetState hands states out as
// shared pointers, so a script can keep one after its clip was removed from the player.
const TypeInfo& AnimationState::StaticType() {
    using S = AnimationState;
    static const TypeInfo type =
        TypeBuilder<S>("Engine.AnimationState")
            .Property("name", [](const S& s) { return s.Name(); })
            .Property("clip", [](const S& s) { return Ref<AnimationClip>(s.Clip()); })
            .Property("length", &S::Length)
            .Property(
                "time", [](const S& s) { return static_cast<float>(s.Time()); },
                [](S& s, float t) { s.SetTime(t); })
            .Property(
                "normalizedTime", [](const S& s) { return static_cast<float>(s.NormalizedTime()); },
                [](S& s, float t) { s.SetNormalizedTime(t); })
            .Property("speed", &S::Speed, &S::SetSpeed)
            .Property("weight", &S::Weight, &S::SetWeight)
            .Property("enabled", &S::Enabled, &S::SetEnabled)
            .Property("wrapMode", &S::GetWrapMode, &S::SetWrapMode)
            .Property("layer", &S::Layer, &S::SetLayer)
            .Build();
    return type;
}

// Setting "clips" only stores the list, which Awake turns into states; a clip that comes later has
// to go through AddClip. Setting "clip" also works later, because Play without a name adds the
// default clip when needed.
const TypeInfo& Animation::StaticType() {
    using A = Animation;
    // The lambdas pick one C++ overload each, as Play, Stop, Rewind and IsPlaying have several.
    // Defaults follows CrossFade and fills its last two arguments, a fade of 0.3 and mode 0
    // (StopSameLayer); they repeat the defaults in animation.h and must change with them. The
    // indexer gives the same result as GetState, so a name without a state yields null.
    static const TypeInfo type =
        TypeBuilder<A>("Engine.Animation")
            .Base<Behaviour>()
            .Creatable()
            .SerializedProperty(
                "clip", [](const A& a) { return Ref<AnimationClip>(a.Clip()); },
                [](A& a, Ref<AnimationClip> c) { a.SetClip(c.Get()); })
            .SerializedProperty(
                "clips", &A::Clips,
                [](A& a, std::vector<Ref<AnimationClip>> clips) { a.SetClips(std::move(clips)); })
            .SerializedProperty("playAutomatically", &A::PlayAutomatically, &A::SetPlayAutomatically)
            .SerializedProperty("wrapMode", &A::GetWrapMode, &A::SetWrapMode)
            .Property("isPlaying", [](const A& a) { return a.IsPlaying(); })
            .Method("AddClip",
                    [](A& a, Ref<AnimationClip> clip, std::string name) { a.AddClip(clip.Get(), name); })
            .Method("RemoveClip", [](A& a, std::string name) { a.RemoveClip(name); })
            .Method("GetClipCount", &A::GetClipCount)
            .Method("GetState", [](const A& a, std::string name) { return a.GetState(name); })
            .Method("Play", [](A& a) { return a.Play(); })
            .Method("Play", [](A& a, PlayMode mode) { return a.Play(mode); })
            .Method("Play", [](A& a, std::string name) { return a.Play(name); })
            .Method("Play", [](A& a, std::string name, PlayMode mode) { return a.Play(name, mode); })
            .Method("CrossFade", [](A& a, std::string name, float fade,
                                    PlayMode mode) { return a.CrossFade(name, fade, mode); })
            .Defaults({0.3, static_cast<int64_t>(0)})
            .Method("Stop", [](A& a) { a.Stop(); })
            .Method("Stop", [](A& a, std::string name) { a.Stop(name); })
            .Method("Rewind", [](A& a) { a.Rewind(); })
            .Method("Rewind", [](A& a, std::string name) { a.Rewind(name); })
            .Method("IsPlaying", [](const A& a, std::string name) { return a.IsPlaying(name); })
            .Method("Sample", &A::Sample)
            .Method("SampleAt", [](A& a, std::string name, float t) { return a.SampleAt(name, t); })
            .Indexer([](const A& a, std::string name) { return a.GetState(name); })
            .Build();
    return type;
}

const TypeInfo& Animation::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform

namespace Platform {

// Asking for the list builds the descriptions of the three classes. The pointers lead to
// function-local statics, so the caller must not delete them. A new type of this player has to be
// added here to be part of the list.
std::vector<const TypeInfo*> AnimationScriptTypes() {
    return {&Animation::StaticType(), &AnimationClip::StaticType(), &AnimationState::StaticType(),
            &TypeOf<WrapMode>(), &TypeOf<PlayMode>()};
}

}  // namespace Platform
