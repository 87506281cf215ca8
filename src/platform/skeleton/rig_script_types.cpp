// The script descriptions of the skeleton runtime's data, skeleton, animation state, track entries and
// their events ("Engine.Rigs.*").
#include <memory>
#include <string>

#include "platform/engine/type_builder.h"
#include "platform/math/vector2.h"
#include "platform/skeleton/rig_animation_state.h"
#include "platform/skeleton/rig_data.h"
#include "platform/skeleton/rig_skeleton.h"
#include "platform/skeleton/rig_track_entry.h"

namespace Platform::Rigs {

// Names and numbers are written out by hand, so an enumerator added to RigEventType also needs an
// entry here.
const TypeInfo& DescribeType(std::type_identity<RigEventType>) {
    // A function-local static is built on the first call and shared by later ones, so the returned
    // reference stays the same. The other descriptions here rely on this too.
    static const TypeInfo type = DescribeEnum<RigEventType>(
        "Engine.Rigs.RigEventType",
        {{"Start", 0}, {"Interrupt", 1}, {"End", 2}, {"Complete", 3}, {"Event", 4}});
    return type;
}

// Scripts see the string names, not the members': intValue is "Int" to them. Renaming a member
// leaves scripts alone, while changing a string here breaks those that use it.
const TypeInfo& DescribeType(std::type_identity<RigEvent>) {
    using E = RigEvent;
    static const TypeInfo type = TypeBuilder<E>("Engine.Rigs.RigEvent")
                                     .Struct()
                                     .ScriptField("Name", &E::name)
                                     .ScriptField("Time", &E::time)
                                     .ScriptField("Int", &E::intValue)
                                     .ScriptField("Float", &E::floatValue)
                                     .ScriptField("String", &E::stringValue)
                                     .Build();
    return type;
}

// The argument list after the event type has to repeat the one RigEntryEvent passes to its
// ScriptEvent base: the entry alone.
const TypeInfo& DescribeType(std::type_identity<RigEntryEvent>) {
    static const TypeInfo type =
        DescribeScriptEvent<RigEntryEvent, std::shared_ptr<RigTrackEntry>>("Engine.Rigs.RigEntryEvent");
    return type;
}

// Differs from the entry event by a second argument, the RigEvent that fired, in the same order as
// in the ScriptEvent base.
const TypeInfo& DescribeType(std::type_identity<RigKeyedEvent>) {
    static const TypeInfo type = DescribeScriptEvent<RigKeyedEvent, std::shared_ptr<RigTrackEntry>, RigEvent>(
        "Engine.Rigs.RigKeyedEvent");
    return type;
}

namespace {

// An event member handed out under the shared ownership of the object that holds it.
template <typename Owner, typename E>
std::shared_ptr<E> Share(const Owner& owner, E& (Owner::*member)()) {
    // The property getters receive a const object, but the event accessors are non-const because
    // adding a listener changes the event.
    auto& self = const_cast<Owner&>(owner);
    // The aliasing constructor points at the event but counts references on its owner, so a script
    // that keeps only an entry's "Start" event keeps the whole entry alive. The owner must already
    // be held by a shared_ptr, or shared_from_this throws.
    return std::shared_ptr<E>(self.shared_from_this(), &(self.*member)());
}

}  // namespace

// Scripts get the data read-only: each property has a getter alone. HasAnimation reduces the
// looked-up pointer to a bool, so no animation object is handed out here.
const TypeInfo& RigData::StaticType() {
    using D = RigData;
    static const TypeInfo type =
        TypeBuilder<D>("Engine.Rigs.RigData")
            .Base<Object>()
            .Asset()
            .Property("AnimationNames", &D::AnimationNames)
            .Property("SkinNames", &D::SkinNames)
            .Property("DefaultMix", &D::DefaultMix)
            .Method("GetAnimationDuration",
                    [](const D& d, std::string name) { return d.AnimationDuration(name); })
            .Method("HasAnimation",
                    [](const D& d, std::string name) { return d.FindAnimation(name) != nullptr; })
            .Build();
    return type;
}

const TypeInfo& RigData::GetTypeInfo() const {
    return StaticType();
}

// A property given two accessors can be written, one given a single accessor only read. Writes
// pass through the entry's setters, which filter them: after setting Alpha to 1.5 a script reads
// 1, and a TimeScale of -1 leaves the old one. "Animation" yields a name, "<empty>" for an entry
// without an animation.
const TypeInfo& RigTrackEntry::StaticType() {
    using T = RigTrackEntry;
    // The five events go through Share because they are members of the entry: a script gets the
    // entry's own event, not a copy, and listeners added to it are the ones the entry holds.
    static const TypeInfo type =
        TypeBuilder<T>("Engine.Rigs.RigTrackEntry")
            .Property("TrackIndex", &T::TrackIndex)
            .Property("Animation", &T::AnimationName)
            .Property("AnimationDuration", &T::AnimationDuration)
            .Property("Loop", &T::Loop, &T::SetLoop)
            .Property("TimeScale", &T::TimeScale, &T::SetTimeScale)
            .Property("Alpha", &T::Alpha, &T::SetAlpha)
            .Property("Delay", &T::Delay, &T::SetDelay)
            .Property("MixDuration", &T::MixDuration, &T::SetMixDuration)
            .Property("MixTime", &T::MixTime)
            .Property("TrackTime", &T::TrackTime)
            .Property("AnimationTime", &T::AnimationTime)
            .Property("IsComplete", &T::IsComplete)
            .Property("HasEnded", &T::HasEnded)
            .Property("Start", [](const T& t) { return Share(t, &T::OnStart); })
            .Property("Interrupt", [](const T& t) { return Share(t, &T::OnInterrupt); })
            .Property("End", [](const T& t) { return Share(t, &T::OnEnd); })
            .Property("Complete", [](const T& t) { return Share(t, &T::OnComplete); })
            .Property("Event", [](const T& t) { return Share(t, &T::OnEvent); })
            .Build();
    return type;
}

// The lambdas fix the parameter list scripts see, with names arriving as std::string. Argument
// order differs between the two queueing calls: AddAnimation takes the loop flag and then the
// delay, AddEmptyAnimation the mix duration and then the delay.
const TypeInfo& RigAnimationState::StaticType() {
    using S = RigAnimationState;
    // These events carry the same names as those on RigTrackEntry but belong to the state, so a
    // listener is added here or there depending on which of the two objects the script asks.
    static const TypeInfo type =
        TypeBuilder<S>("Engine.Rigs.RigAnimationState")
            .Property("TimeScale", &S::TimeScale, &S::SetTimeScale)
            .Property("DefaultMix", &S::DefaultMix, &S::SetDefaultMix)
            .Property("TrackCount", &S::TrackCount)
            .Method("SetAnimation", [](S& s, int track, std::string name,
                                       bool loop) { return s.SetAnimation(track, name, loop); })
            .Method("AddAnimation", [](S& s, int track, std::string name, bool loop,
                                       float delay) { return s.AddAnimation(track, name, loop, delay); })
            .Method("SetEmptyAnimation", &S::SetEmptyAnimation)
            .Method("AddEmptyAnimation", [](S& s, int track, float mix,
                                            float delay) { return s.AddEmptyAnimation(track, mix, delay); })
            .Method("GetCurrent", &S::GetCurrent)
            .Method("ClearTrack", &S::ClearTrack)
            .Method("ClearTracks", &S::ClearTracks)
            .Method("Update", [](S& s, float delta) { s.Update(delta); })
            .Method("SetMix", [](S& s, std::string from, std::string to,
                                 float duration) { s.SetMix(from, to, duration); })
            .Property("Start", [](const S& s) { return Share(s, &S::OnStart); })
            .Property("Interrupt", [](const S& s) { return Share(s, &S::OnInterrupt); })
            .Property("End", [](const S& s) { return Share(s, &S::OnEnd); })
            .Property("Complete", [](const S& s) { return Share(s, &S::OnComplete); })
            .Property("Event", [](const S& s) { return Share(s, &S::OnEvent); })
            .Build();
    return type;
}

// World positions are cached: after SetToSetupPose or SetBonesToSetupPose a script has to call
// UpdateWorldTransform before GetBonePosition and GetBoneRotation reflect the change.
const TypeInfo& RigSkeleton::StaticType() {
    using K = RigSkeleton;
    // Index lookups become bools, a negative index meaning absent, and "Skin" is an empty string
    // when no skin is set. "SetAttachment" is the variant that takes a slot name and leaves the
    // slot alone when the attachment is unknown.
    static const TypeInfo type =
        TypeBuilder<K>("Engine.Rigs.RigSkeleton")
            .Property("Skin",
                      [](const K& k) { return k.Skin() != nullptr ? k.Skin()->Name() : std::string(); })
            .Property("Color", &K::GetColor, &K::SetColor)
            .Property("BoneCount", [](const K& k) { return static_cast<int>(k.BoneCount()); })
            .Property("SlotCount", [](const K& k) { return static_cast<int>(k.SlotCount()); })
            .Method("SetSkin", [](K& k, std::string name) { return k.SetSkin(name); })
            .Method("SetAttachment", [](K& k, std::string slot,
                                        std::string attachment) { return k.SetAttachment(slot, attachment); })
            .Method("SetToSetupPose", &K::SetToSetupPose)
            .Method("SetBonesToSetupPose", &K::SetBonesToSetupPose)
            .Method("SetSlotsToSetupPose", &K::SetSlotsToSetupPose)
            .Method("UpdateWorldTransform", &K::UpdateWorldTransform)
            .Method("HasBone", [](const K& k, std::string name) { return k.FindBone(name) >= 0; })
            .Method("HasSlot", [](const K& k, std::string name) { return k.FindSlot(name) >= 0; })
            .Method("GetBonePosition", &K::BonePosition)
            .Method("GetBoneRotation", &K::BoneRotation)
            .Build();
    return type;
}

}  // namespace Platform::Rigs
