// The motion and effect facilities as downloaded scripts drive them, through the real binding and the
// type manifest: a skeleton's animation state with listeners, the clip player, particle systems, trails,
// cameras and layers, and the spline package's enumerations (its spline class stays hidden).
#include <string>

#include <gtest/gtest.h>

#include "app/z_lua_type_manifest.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/animation/animation.h"
#include "platform/animation/animation_types.h"
#include "platform/effects/effects_types.h"
#include "platform/effects/particle_system.h"
#include "platform/effects/trail_renderer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen_metrics.h"
#include "platform/skeleton/rig_graphic.h"
#include "platform/skeleton/rig_types.h"
#include "platform/splines/spline_types.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_types.h"

namespace MotionTypesScriptTests {

using namespace Platform;

// One animation of 0.25 s with an event at 0.1 s. The key in the timeline has no number of its
// own, so the 3 that the script reads comes from the definition under "events".
constexpr const char* SKELETON = R"({"bones": [{"name": "root"}],
    "animations": {"wave": {"duration": 0.25, "events": [{"time": 0.1, "name": "beat"}]}},
    "events": {"beat": {"int": 3}}})";

class MotionTypesScriptTest : public LuaTest::LuaEnvTest {
  protected:
    // Types are registered and the type source is set before the environment starts. The scene is
    // then built on the host side, and scripts reach it by path: SetParent is what makes
    // 'Canvas/Hero' and 'Canvas/Sparks' valid.
    void SetUp() override {
        UI::RegisterUiTypes();
        RegisterAnimationTypes();
        Rigs::RegisterRigTypes();
        Splines::RegisterSplineTypes();
        Effects::RegisterEffectsTypes();
        // The display size is set through a static call and so is shared by the whole test
        // program; TearDown resets it.
        ScreenMetrics::ConfigureDisplay(800, 600);
        ZLua::ZLuaBinding::SetTypeSource(ZLuaTypeManifest::TypeSource());
        StartEnv();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<UI::Canvas>();
        GameObject* hero = GameObject::Create("Hero");
        hero->SetParent(canvas);
        auto* rig = hero->AddComponent<Rigs::RigGraphic>();
        // The skeleton data is assigned before Initialize, so the component has its bones and
        // animations when it is set up.
        rig->SetSkeletonDataAsset(Rigs::RigData::Load(SKELETON, "hero"));
        rig->Initialize(true);
        // The clip's last key is at 0.1 s, which is its whole length; the clip test steps just
        // past that.
        auto* player = hero->AddComponent<Animation>();
        player->AddClip(
            AnimationClip::Load(R"({"curves": [{"property": "localScale.x", "keys": [[0, 0], [0.1, 1]]}]})",
                                "pop"),
            "pop");
        GameObject* sparks = GameObject::Create("Sparks");
        sparks->SetParent(canvas);
        sparks->AddComponent<Effects::ParticleSystem>();
        sparks->AddComponent<Effects::TrailRenderer>();
        Frame();
    }
    void TearDown() override {
        ZLua::ZLuaBinding::SetTypeSource(nullptr);
        ScreenMetrics::Reset();
    }
};

TEST_F(MotionTypesScriptTest, ScriptsPlaySkeletonAnimationsAndHearTheirEvents) {
    // `heard` is a global because a later Eval reads it after the frames have run. The listeners
    // are added before SetAnimation, so nothing the animation reports can be missed.
    EXPECT_EQ(Eval(R"lua(
        heard = {}
        local rig = Engine.GameObject.Find('Canvas/Hero'):GetComponent('RigGraphic')
        local state = rig.AnimationState
        state.Complete:AddListener(function(entry) heard[#heard + 1] = 'complete ' .. entry.Animation end)
        state.Event:AddListener(function(entry, e) heard[#heard + 1] = e.Name .. ' ' .. e.Int end)
        local entry = state:SetAnimation(0, 'wave', false)
        entry.TimeScale = 2
        return string.format('%s %s %s', entry.Animation, tostring(entry.Loop),
                             tostring(rig.skeletonDataAsset:GetAnimationDuration('wave')))
    )lua"),
              "wave false 0.25");
    // Eight frames are the fewest that finish the animation: 8/60 s at double speed is 0.267 s of
    // its 0.25, while seven would reach only 0.233.
    engine->StepFrames(8, 1.0 / 60);  // 0.133 s at twice the speed
    // The event at 0.1 s must be heard before the completion, and each exactly once, since the
    // animation does not loop.
    EXPECT_EQ(Eval("return table.concat(heard, ',')"), "beat 3,complete wave");
    // Playing to the end must not leave the component frozen.
    EXPECT_EQ(
        Eval("return tostring(Engine.GameObject.Find('Canvas/Hero'):GetComponent('RigGraphic').freeze)"),
        "false");
}

TEST_F(MotionTypesScriptTest, ScriptsPlayClipsParticlesAndTrailsAndSetLayers) {
    // Stopping with the clear behavior removes what was there, so the count of 3 comes from Emit
    // alone, which works while the system is not playing. The trail's time is a float, so Lua
    // prints -1.0, and a negative value is kept as given. The layer named UI has the number 5.
    EXPECT_EQ(Eval(R"lua(
        local hero = Engine.GameObject.Find('Canvas/Hero')
        local anim = hero:GetComponent('Animation')
        anim:Play('pop')
        local playing = anim:IsPlaying('pop')
        local sparks = Engine.GameObject.Find('Canvas/Sparks')
        local ps = sparks:GetComponent('ParticleSystem')
        ps:Stop(true, Engine.ParticleSystemStopBehavior.StopEmittingAndClear)
        ps:Emit(3)
        local trail = sparks:GetComponent('TrailRenderer')
        trail.time = -1
        trail.sortingOrder = 1001
        hero.layer = Engine.LayerMask.NameToLayer('UI')
        return string.format('%s %s %d %s %d %d', tostring(playing), tostring(ps.isPlaying), ps.particleCount,
                             tostring(trail.time), trail.sortingOrder, hero.layer)
    )lua"),
              "true false 3 -1.0 1001 5");
    // Seven frames are 0.117 s, just past the clip's 0.1 s, so a clip that does not loop has
    // stopped.
    engine->StepFrames(7, 1.0 / 60);
    EXPECT_EQ(
        Eval("return tostring(Engine.GameObject.Find('Canvas/Hero'):GetComponent('Animation').isPlaying)"),
        "false");
}

TEST_F(MotionTypesScriptTest, TheManifestOffersTheFacilitiesAndHidesTheSplineClass) {
    // The source is asked directly here, so a missing name shows as a null type and not as a
    // script error.
    const auto source = ZLuaTypeManifest::TypeSource();
    for (const char* name : {"Engine.Animation",
                             "Engine.AnimationClip",
                             "Engine.AnimationState",
                             "Engine.WrapMode",
                             "Engine.PlayMode",
                             "Engine.Camera",
                             "Engine.CameraClearFlags",
                             "Engine.LayerMask",
                             "Engine.TrailRenderer",
                             "Engine.ParticleSystem",
                             "Engine.ParticleSystemRenderer",
                             "Engine.Rigs.RigGraphic",
                             "Engine.Rigs.RigMultiGraphic",
                             "Engine.Rigs.RigAnimationState",
                             "Engine.Rigs.RigTrackEntry",
                             "Engine.Rigs.RigBoneFollower",
                             "Engine.Splines.SplineMode",
                             "Engine.Splines.TravelMode",
                             "Engine.Splines.LookAtMode",
                             "Engine.Splines.UpdateMode"}) {
        EXPECT_NE(source->Find(name), nullptr) << name;
    }
    // These two must stay unknown to scripts, although the enumerations of the spline package are
    // offered.
    EXPECT_EQ(source->Find("Engine.Splines.SplinePath"), nullptr);
    EXPECT_EQ(source->Find("Engine.UIEffects.CapturedImageEffect"), nullptr);
    // The hidden class is indexed inside a function so that pcall catches the error. tostring uses
    // only its first argument, so pcall's message is dropped and "false" remains; the 2 is how the
    // enumeration value PingPong prints.
    EXPECT_EQ(Eval("return tostring(Engine.Splines.TravelMode.PingPong) .. ' ' .. "
                   "tostring(pcall(function() return Engine.Splines.SplinePath end))"),
              "2 false");
}

}  // namespace MotionTypesScriptTests
