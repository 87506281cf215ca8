// The clip animation player on the manual clock: clips read from JSON (also out of a bundle), curves,
// playing to the end, wrapping, cross-fades mixing by weight, sampling at a normalised time, and clips
// that are malformed or not there.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/animation/animation.h"
#include "platform/animation/animation_types.h"
#include "platform/bundles/asset_bundle.h"
#include "platform/bundles/bundle_writer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_fixture.h"

namespace AnimationTests {

using namespace UiTest;

// Names no length, so the clip runs to its last key at 0.3 s. The first two curves drive the
// object holding the player, while the two with a path drive the child called "Panel": the image's
// colour alpha and the canvas group's alpha. The group ends at 0.75, so a test can tell its curve
// apart from those that end at 1.
constexpr const char* OPEN = R"({"wrapMode": "Once", "curves": [
    {"property": "localScale.x", "keys": [[0, 0.5], [0.3, 1]]},
    {"property": "localScale.y", "keys": [[0, 0.5], [0.3, 1]]},
    {"path": "Panel", "property": "color.a", "keys": [[0, 0], [0.3, 1]]},
    {"path": "Panel", "property": "alpha", "keys": [[0, 0.25], [0.3, 0.75]]}]})";

class AnimationTest : public UiFixture {
  protected:
    // Types are registered before any component is added. The panel has to be a direct child of
    // the window, named "Panel", because that is how the curves in OPEN address it. Three clips
    // are added in all, a count that the test of missing clips relies on.
    AnimationTest() {
        RegisterAnimationTypes();
        window = GameObject::Create("Window");
        GameObject* panel = GameObject::Create("Panel");
        panel->SetParent(window);
        image = panel->AddComponent<Image>();
        group = panel->AddComponent<CanvasGroup>();
        player = window->AddComponent<Animation>();
        player->AddClip(AnimationClip::Load(OPEN, "open"), "open");
        player->AddClip(Constant("left", 0), "left");
        player->AddClip(Constant("right", 100), "right");
    }

    // A looping clip that holds localPosition.x at `x`.
    static AnimationClip* Constant(const std::string& name, float x) {
        // The only key is at time 0, so the length is given outright instead of following from the
        // keys. std::to_string writes a plain decimal, 100 becoming "100.000000", which JSON
        // accepts as a number.
        return AnimationClip::Load(
            R"({"length": 1, "wrapMode": "Loop", "curves": [{"property": "localPosition.x",
            "keys": [[0, )" +
                std::to_string(x) + "]]}]}",
            name);
    }

    float ScaleX() const { return window->GetTransform()->LocalScale().x; }
    float X() const { return window->GetTransform()->LocalPosition().x; }

    GameObject* window;
    Image* image;
    CanvasGroup* group;
    Animation* player;
};

TEST_F(AnimationTest, PlayingShowsTheFirstFrameAtOnceAndStopsOnTheLastFrameOnTheFrameItEnds) {
    ASSERT_TRUE(player->Play("open"));
    EXPECT_FLOAT_EQ(ScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0);
    // Seventeen frames stay just short of the end: 17/60 s is about 0.283 of the clip's 0.3 s.
    for (int frame = 1; frame < 18; ++frame) {
        Frame();
        ASSERT_TRUE(player->IsPlaying("open")) << frame;
    }
    // The scale runs linearly from 0.5 to 1, so after 17 of 18 frames it is about 0.9722.
    EXPECT_NEAR(ScaleX(), 0.5 + 0.5 * 17 / 18.0, 1e-4);
    Frame();  // 18 frames of 1/60 s make the clip's 0.3 s
    EXPECT_FALSE(player->IsPlaying("open"));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(ScaleX(), 1);
    EXPECT_FLOAT_EQ(image->GetColor().a, 1);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.75f);
    // A frame after the clip has stopped must leave the last values in place, not put back those
    // from before it played.
    Frame();
    EXPECT_FLOAT_EQ(ScaleX(), 1);
}

// Six frames bring the clip to 0.1 s, and the second Play leaves that time alone. Twenty more
// carry it to about 0.43 s, past its end, so the third Play starts from 0 and shows the first
// frame without waiting for a step.
TEST_F(AnimationTest, PlayingAgainRestartsAFinishedClipButNotOneStillPlaying) {
    player->Play("open");
    engine->StepFrames(6, 1.0 / 60);
    player->Play("open");
    EXPECT_NEAR(player->GetState("open")->Time(), 0.1, 1e-5);
    engine->StepFrames(20, 1.0 / 60);
    player->Play("open");
    EXPECT_DOUBLE_EQ(player->GetState("open")->Time(), 0);
    EXPECT_FLOAT_EQ(ScaleX(), 0.5f);
}

TEST_F(AnimationTest, PlayingOneClipStopsTheOthersAndWrapModesDecideWhatComesAfterTheEnd) {
    player->Play("left");
    player->Play("open");
    EXPECT_FALSE(player->IsPlaying("left"));
    struct Case {
        WrapMode mode;
        double at;  // seconds played
        float scale;
        bool playing;
    };
    // At 0.45 s Loop is 0.15 s into its second round and PingPong is 0.15 s into its way back;
    // both are halfway, giving 0.75. The case at 0.55 s tells them apart: PingPong is then 0.05 s
    // from the start, about 0.583, where Loop would show about 0.917. ClampForever and Once both
    // hold 1, but only the former still counts as playing.
    for (const Case c : {Case{WrapMode::Loop, 0.45, 0.75f, true}, Case{WrapMode::PingPong, 0.45, 0.75f, true},
                         Case{WrapMode::PingPong, 0.55, 0.5f + 0.5f * 0.05f / 0.3f, true},
                         Case{WrapMode::ClampForever, 0.45, 1, true}, Case{WrapMode::Once, 0.45, 1, false}}) {
        // Without this, a clip still playing from the case before would keep its time, since Play
        // does not restart it.
        player->Stop();
        player->GetState("open")->SetWrapMode(c.mode);
        player->Play("open");
        player->Advance(c.at);
        EXPECT_NEAR(ScaleX(), c.scale, 1e-4) << static_cast<int>(c.mode) << " at " << c.at;
        EXPECT_EQ(player->IsPlaying("open"), c.playing) << static_cast<int>(c.mode);
    }
}

// Both clips hold a constant position, so only the weights can move X. Fifteen frames are 0.25 s,
// half of the 0.5 s fade: 0 * 0.5 + 100 * 0.5 = 50. When the fade is complete, the clip that lost
// its weight no longer counts as playing.
TEST_F(AnimationTest, ACrossFadeMixesByWeightAndStopsTheClipFadedOut) {
    player->Play("left");
    ASSERT_TRUE(player->CrossFade("right", 0.5f));
    engine->StepFrames(15, 1.0 / 60);
    EXPECT_NEAR(X(), 50, 0.01);
    EXPECT_TRUE(player->IsPlaying("left"));
    engine->StepFrames(15, 1.0 / 60);
    EXPECT_NEAR(X(), 100, 1e-3);
    EXPECT_FALSE(player->IsPlaying("left"));
    EXPECT_TRUE(player->IsPlaying("right"));
}

TEST_F(AnimationTest, AClipIsSampledAtANormalisedTimeWithoutPlaying) {
    ASSERT_TRUE(player->SampleAt("open", 0.5f));
    EXPECT_FLOAT_EQ(ScaleX(), 0.75f);
    EXPECT_FALSE(player->IsPlaying());
    auto state = player->GetState("open");
    // Normalised time is a share of the clip's length: 0.25 * 0.3 s = 0.075 s.
    state->SetNormalizedTime(0.25);
    EXPECT_NEAR(state->Time(), 0.075, 1e-6);
}

TEST_F(AnimationTest, CurvesWithTangentsFollowTheirHermiteSegments) {
    const ClipCurve curve({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 3, 4, 4}});
    struct Case {
        float time, value;
    };
    // With flat tangents the first segment is 3t² - 2t³, so 0.25 gives 0.1875 - 0.03125 = 0.15625.
    // Halfway through the second, the values 1 and 3 average to 2 and the end tangent of 4 takes
    // off 4 / 8, leaving 1.5. Times before the first key or after the last give that key's value.
    for (const Case c :
         {Case{-1, 0}, Case{0.25f, 0.15625f}, Case{0.5f, 0.5f}, Case{1, 1}, Case{1.5f, 1.5f}, Case{9, 3}}) {
        EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5) << c.time;
    }
    EXPECT_NEAR(ClipCurve::Linear({{0, 10}, {2, 20}}).Evaluate(1.5f), 17.5f, 1e-5);
}

TEST_F(AnimationTest, TheDefaultClipPlaysWhenThePlayerIsEnabledAndDisablingStopsIt) {
    GameObject* go = GameObject::Create("Auto");
    // The object is switched off first so that adding the component does not enable it before its
    // clip is set. The clip is found by the name the fixture loaded it under.
    go->SetActive(false);
    auto* automatic = go->AddComponent<Animation>();
    automatic->SetClip(engine->Assets().Find<AnimationClip>("open"));
    go->SetActive(true);
    EXPECT_TRUE(automatic->IsPlaying("open"));
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalScale().x, 0.5f);
    go->SetActive(false);
    EXPECT_FALSE(automatic->IsPlaying());
}

TEST_F(AnimationTest, ClipsComeAsJsonAssetsOutOfBundles) {
    Platform::Bundles::BundleWriter writer("ui_anim.u");
    writer.AddText("Assets/Anim/open.json", OPEN);
    const auto bytes = writer.Build();
    const std::string path = (dir / "ui_anim.u").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the bundle is opened from the same path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto bundle = Platform::Bundles::AssetBundle::LoadFromFile(path);
    ASSERT_NE(bundle, nullptr);
    const auto asset = bundle->LoadAsset("Assets/Anim/open.json");
    ASSERT_NE(asset, nullptr);
    AnimationClip* clip = AnimationClip::Load(asset->Text(), "bundled_open");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Length(), 0.3f);
    EXPECT_EQ(engine->Assets().Find<AnimationClip>("bundled_open"), clip);
}

TEST_F(AnimationTest, MissingClipsAndMalformedOnesAreLoggedAndChangeNothing) {
    EXPECT_FALSE(player->Play("close"));
    EXPECT_FALSE(player->CrossFade("close", 0.2f));
    EXPECT_EQ(log.Count(LogType::Error, "Animation on Window: no clip named 'close' to play"), 1u);
    player->AddClip(nullptr, "close");
    // A null clip is not added under the name given, so the three from the fixture remain.
    EXPECT_EQ(player->GetClipCount(), 3);
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Each case breaks one rule, and the expected fragment is the part of the message that says
    // which; where it starts with a slash, it is the path to the offending value within the JSON.
    for (const Case c :
         {Case{"{", "invalid JSON"}, Case{"[]", "is not an object"},
          Case{R"({"curves": [{"property": "spin", "keys": [[0, 1]]}]})", "'spin' is not a property"},
          Case{R"({"curves": [{"property": "alpha", "keys": [[0]]}]})", "/curves/0/keys/0 is not"},
          Case{R"({"curves": [{"property": "alpha", "keys": []}]})", "/curves/0/keys is not an array"},
          Case{R"({"curves": [{"property": "alpha", "keys": [[-1, 0]]}]})", "is negative"},
          Case{R"({"length": -2})", "/length is negative"},
          Case{R"({"wrapMode": "Sometimes"})", "/wrapMode is not"}}) {
        // Cleared for each case, so that the counts of one below belong to this clip alone.
        log.Clear();
        EXPECT_EQ(AnimationClip::Parse(c.json, "bad.anim"), nullptr) << c.json;
        EXPECT_EQ(log.Count(LogType::Error, std::string("animation clip bad.anim: ")), 1u) << c.json;
        EXPECT_EQ(log.Count(LogType::Error, c.fragment), 1u) << c.json;
    }
}

}  // namespace AnimationTests
