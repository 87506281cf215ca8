// The script and scene-file descriptions of the skeleton components: the graphic, its multi-object
// variant, their parts and the bone follower ("Engine.Rigs.*"). Their serialized fields are what scene
// files and templates write; AnimationState and Skeleton are what scripts drive.
#include <memory>
#include <string>

#include "platform/engine/type_builder.h"
#include "platform/skeleton/rig_bone_follower.h"
#include "platform/skeleton/rig_graphic.h"
#include "platform/skeleton/rig_multi_graphic.h"
#include "platform/skeleton/rig_part_graphic.h"
#include "platform/skeleton/rig_script_types.h"

namespace Platform::Rigs {
namespace {

// The fields and operations both skeleton components have.
template <typename C>
TypeBuilder<C>& DescribeRigMembers(TypeBuilder<C>& b) {
    // The getters cast const away because they reach the settings through the same Settings() call
    // the setters write through; they only copy a field out and change nothing. The chain works on
    // the caller's builder and returns it by reference, so a caller can add members of its own
    // before it calls Build.
    return b
        .SerializedProperty(
            "skeletonDataAsset", [](const C& c) { return Ref<RigData>(c.SkeletonDataAsset()); },
            [](C& c, Ref<RigData> d) { c.SetSkeletonDataAsset(d.Get()); })
        .SerializedProperty(
            "initialSkinName", [](const C& c) { return const_cast<C&>(c).Settings().initialSkinName; },
            [](C& c, std::string s) { c.Settings().initialSkinName = std::move(s); })
        .SerializedProperty(
            "startingAnimation", [](const C& c) { return const_cast<C&>(c).Settings().startingAnimation; },
            [](C& c, std::string s) { c.Settings().startingAnimation = std::move(s); })
        .SerializedProperty(
            "startingLoop", [](const C& c) { return const_cast<C&>(c).Settings().startingLoop; },
            [](C& c, bool loop) { c.Settings().startingLoop = loop; })
        .SerializedProperty("timeScale", &C::TimeScale, &C::SetTimeScale)
        .SerializedProperty("freeze", &C::Freeze, &C::SetFreeze)
        .SerializedProperty(
            "unscaledTime", [](const C& c) { return const_cast<C&>(c).Settings().unscaledTime; },
            [](C& c, bool unscaled) { c.Settings().unscaledTime = unscaled; })
        .Property("IsValid", &C::IsValid)
        .Property("AnimationState",
                  [](const C& c) {
                      // Shares ownership with the component, so a script that keeps the state does
                      // not end up with a dangling pointer when the component lets go of it.
                      // shared_from_this needs a state already held by a shared_ptr and throws
                      // std::bad_weak_ptr otherwise.
                      return std::shared_ptr<RigAnimationState>(c.AnimationState().shared_from_this());
                  })
        .Property("Skeleton", [](const C& c) { return c.Rig().SharedSkeleton(); })
        .Method("Initialize", [](C& c, bool overwrite) { return c.Initialize(overwrite); })
        .Defaults({false})
        .Method("Clear", &C::Clear)
        .Method("Update", [](C& c, float delta) { c.Update(delta); });
}

}  // namespace

// The description is built on the first call and kept in a function-local static, so later calls
// return the same object and its address can stand for the type, as RigScriptTypes relies on.
const TypeInfo& RigGraphic::StaticType() {
    static const TypeInfo type = [] {
        TypeBuilder<RigGraphic> b("Engine.Rigs.RigGraphic");
        b.Base<UI::MaskableGraphic>().Creatable();
        // The builder is a named variable because DescribeRigMembers takes it by non-const
        // reference, which a temporary could not bind to.
        return DescribeRigMembers(b).Build();
    }();
    return type;
}

const TypeInfo& RigGraphic::GetTypeInfo() const {
    return StaticType();
}

// Based on MonoBehaviour rather than on a maskable graphic as RigGraphic is, so the colour is
// described here beside the shared members. PartCount is given a getter and no setter, so scripts
// can read it but not assign it.
const TypeInfo& RigMultiGraphic::StaticType() {
    static const TypeInfo type = [] {
        TypeBuilder<RigMultiGraphic> b("Engine.Rigs.RigMultiGraphic");
        b.Base<MonoBehaviour>().Creatable();
        // The result of this chain can be dropped: the calls fill b itself, and the Build below
        // sees the shared members as well as the two added here.
        DescribeRigMembers(b)
            .SerializedProperty("color", &RigMultiGraphic::GetColor, &RigMultiGraphic::SetColor)
            .Property("PartCount", &RigMultiGraphic::PartCount);
        return b.Build();
    }();
    return type;
}

const TypeInfo& RigMultiGraphic::GetTypeInfo() const {
    return StaticType();
}

// Unlike the other components described here, a part is not marked Creatable, has no members of
// its own, and is left out of RigScriptTypes.
const TypeInfo& RigPartGraphic::StaticType() {
    static const TypeInfo type =
        TypeBuilder<RigPartGraphic>("Engine.Rigs.RigPartGraphic").Base<UI::MaskableGraphic>().Build();
    return type;
}

const TypeInfo& RigPartGraphic::GetTypeInfo() const {
    return StaticType();
}

// The graphic is held as a Ref in the description but as a raw pointer in the accessors, so the
// two lambdas convert between them. Follow is callable from scripts too: after changing the
// graphic or the bone name, a script can move the object at once instead of waiting for
// LateUpdate.
const TypeInfo& RigBoneFollower::StaticType() {
    using F = RigBoneFollower;
    static const TypeInfo type =
        TypeBuilder<F>("Engine.Rigs.RigBoneFollower")
            .Base<MonoBehaviour>()
            .Creatable()
            .SerializedProperty(
                "skeletonGraphic", [](const F& f) { return Ref<RigGraphic>(f.Graphic()); },
                [](F& f, Ref<RigGraphic> g) { f.SetGraphic(g.Get()); })
            .SerializedProperty("boneName", &F::BoneName,
                                [](F& f, std::string name) { f.SetBoneName(std::move(name)); })
            .SerializedProperty("followBoneRotation", &F::FollowBoneRotation, &F::SetFollowBoneRotation)
            .Method("Follow", &F::Follow)
            .Build();
    return type;
}

const TypeInfo& RigBoneFollower::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform::Rigs

namespace Platform::Rigs {

// Asking for each address builds that description if nothing has used it yet. The component, state
// and data types come with the event types their members pass around, so a type newly exposed
// through one of these descriptions probably belongs here as well.
std::vector<const TypeInfo*> RigScriptTypes() {
    return {&RigGraphic::StaticType(),      &RigMultiGraphic::StaticType(),
            &RigBoneFollower::StaticType(), &RigAnimationState::StaticType(),
            &RigTrackEntry::StaticType(),   &RigSkeleton::StaticType(),
            &RigData::StaticType(),         &TypeOf<RigEvent>(),
            &TypeOf<RigEventType>(),        &TypeOf<RigEntryEvent>(),
            &TypeOf<RigKeyedEvent>()};
}

// The two shapes of listener: one is given just the track entry, the other the entry and the
// RigEvent that was keyed.
std::vector<std::shared_ptr<const CallableSignature>> RigScriptCallables() {
    return {ValueTraits<std::function<void(std::shared_ptr<RigTrackEntry>)>>::Type().signature,
            ValueTraits<std::function<void(std::shared_ptr<RigTrackEntry>, RigEvent)>>::Type().signature};
}

}  // namespace Platform::Rigs
