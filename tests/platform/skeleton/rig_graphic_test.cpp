// The skeleton components in a running engine: built from scene files, played on the engine clock,
// frozen, cleared and initialised again, drawn as image quads from one texture or as parts over several,
// and followed by a bone follower; bad settings are logged, never fatal.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/transform.h"
#include "platform/skeleton/rig_bone_follower.h"
#include "platform/skeleton/rig_graphic.h"
#include "platform/skeleton/rig_multi_graphic.h"
#include "platform/skeleton/rig_types.h"
#include "platform/ui/ui_fixture.h"
#include "rig_test_data.h"

namespace RigGraphicTests {

using namespace UiTest;
using namespace Platform::Rigs;

// Runs the skeleton components inside the test engine. The constructor registers the component
// types, loads the shared skeleton as "hero" and names the sprites its attachments ask for. Each
// test then builds a small scene from text, steps the engine and inspects the component, its
// animation state or its mesh. The gold arm alone lies on a texture of its own while the other
// sprites share the atlas, which is what lets a skin change split a skeleton over two textures.
class RigGraphicTest : public UiFixture {
  protected:
    RigGraphicTest() {
        RegisterRigTypes();
        RigData::Load(RigTests::SKELETON, "hero");
        atlas = Texture2D::Create(64, 64);
        Name("arm_png", Sprite::Create(atlas, {0, 0, 40, 10}, {0.5f, 0.5f}));
        Name("fist", Sprite::Create(atlas, {0, 16, 8, 8}, {0.5f, 0.5f}));
        Name("open", Sprite::Create(atlas, {0, 32, 12, 12}, {0.5f, 0.5f}));
        Name("gold_arm_png", Sprite::Create(Texture2D::Create(40, 10), {0, 0, 40, 10}, {0.5f, 0.5f}));
    }

    // Attachments find their sprite by its asset name, so these names have to match the images in
    // the skeleton data.
    void Name(const std::string& name, Sprite* sprite) {
        engine->Assets().Register(name, sprite->shared_from_this());
    }

    // A canvas with one skeleton component of the given type and fields, from a scene file.
    GameObject* Scene(const std::string& type, const std::string& fields) {
        // The fields are pasted as they are between the braces of the component's JSON, so callers
        // pass a list of members without the braces.
        return LoadScene(R"({"name": "Root", "components": [{"type": "Engine.Canvas"}], "children": [
            {"name": "Hero", "components": [{"type": ")" +
                         type + R"(", "fields": {)" + fields + "}}]}]}");
    }

    Texture2D* atlas = nullptr;
};

TEST_F(RigGraphicTest, PlaysItsStartingAnimationOnTheEngineClockWithItsTimeScale) {
    Scene(
        "Engine.Rigs.RigGraphic",
        R"("skeletonDataAsset": "hero", "startingAnimation": "walk", "startingLoop": true, "timeScale": 2)");
    auto* rig = GameObject::Find("Root/Hero")->GetComponent<RigGraphic>();
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(rig->IsValid());
    std::vector<int> completes;
    int frame = 0;
    rig->AnimationState().OnComplete().Add([&](const auto&) { completes.push_back(frame); });
    // The listener holds a reference to frame, so the loop must count in that same variable for it
    // to record the right number.
    for (frame = 1; frame <= 60; ++frame) {
        Frame();
    }
    // At twice the speed the one-second walk completes every 30 frames instead of every 60.
    EXPECT_EQ(completes, (std::vector<int>{30, 60}));
    EXPECT_EQ(rig->AnimationState().GetCurrent(0)->AnimationName(), "walk");
}

TEST_F(RigGraphicTest, CompletionsLandOnTheirFrameThoughTheClockCountsWholeMicroseconds) {
    // Thirty frames of 1/30 s are 999,990 us on the engine's clock, ten short of the one-second loop.
    Scene("Engine.Rigs.RigGraphic",
          R"("skeletonDataAsset": "hero", "startingAnimation": "walk", "startingLoop": true)");
    auto* rig = GameObject::Find("Root/Hero")->GetComponent<RigGraphic>();
    std::vector<int> completes;
    int frame = 0;
    rig->AnimationState().OnComplete().Add([&](const auto&) { completes.push_back(frame); });
    for (frame = 1; frame <= 90; ++frame) {
        engine->Step(1.0 / 30);
    }
    // A strict comparison with the loop's length would find ten microseconds missing on frame 30
    // and complete one frame late.
    EXPECT_EQ(completes, (std::vector<int>{30, 60, 90}));
}

TEST_F(RigGraphicTest, AFrozenSkeletonHoldsItsPoseUntilUnfrozenOrUpdatedByHand) {
    Scene("Engine.Rigs.RigGraphic",
          R"("skeletonDataAsset": "hero", "startingAnimation": "walk", "freeze": true)");
    auto* rig = GameObject::Find("Root/Hero")->GetComponent<RigGraphic>();
    engine->StepFrames(10, 0.1);
    // A full second has passed on the engine's clock, yet the entry has not moved.
    EXPECT_DOUBLE_EQ(rig->AnimationState().GetCurrent(0)->TrackTime(), 0);
    // Freezing stops only the engine's own updates; a direct call still advances the animation.
    rig->Update(0.25f);
    EXPECT_DOUBLE_EQ(rig->AnimationState().GetCurrent(0)->TrackTime(), 0.25);
    rig->SetFreeze(false);
    engine->Step(0.1);
    // 0.25 from the call by hand plus 0.1 from the engine: the second spent frozen is not caught
    // up.
    EXPECT_NEAR(rig->AnimationState().GetCurrent(0)->TrackTime(), 0.35, 1e-9);
}

TEST_F(RigGraphicTest, ClearingAndInitialisingAgainRestartsTheStartingAnimationAndKeepsTheStateListeners) {
    Scene("Engine.Rigs.RigGraphic", R"("skeletonDataAsset": "hero", "startingAnimation": "wave")");
    auto* rig = GameObject::Find("Root/Hero")->GetComponent<RigGraphic>();
    std::vector<std::string> log;
    // Added after the scene has started wave, so that first start is not in the log.
    rig->AnimationState().OnStart().Add([&](const auto& e) { log.push_back("start " + e->AnimationName()); });
    rig->AnimationState().OnEnd().Add([&](const auto& e) { log.push_back("end " + e->AnimationName()); });
    engine->StepFrames(3, 0.05);
    // Ends the playing entry, which is the "end wave" line, and leaves the component invalid until
    // it is initialised again.
    rig->Clear();
    EXPECT_FALSE(rig->IsValid());
    EXPECT_TRUE(rig->Initialize(true));
    // The new start reaches listeners added before Clear, so code that subscribed once need not do
    // so again.
    EXPECT_EQ(log, (std::vector<std::string>{"end wave", "start wave"}));
    EXPECT_DOUBLE_EQ(rig->AnimationState().GetCurrent(0)->TrackTime(), 0);
}

TEST_F(RigGraphicTest, WithoutDataItLogsAndDrawsNothingAndInitialisesOnceDataArrives) {
    Scene("Engine.Rigs.RigGraphic", R"("skeletonDataAsset": null, "startingAnimation": "walk")");
    auto* rig = GameObject::Find("Root/Hero")->GetComponent<RigGraphic>();
    EXPECT_TRUE(rig->Initialize(true) == false);
    // One line in all, although the scene was loaded without data and Initialize was then called
    // as well.
    EXPECT_EQ(log.Count(LogType::Error, "RigGraphic on Root/Hero: no skeleton data"), 1u);
    Frame();
    EXPECT_TRUE(rig->MeshVertices().empty());
    // No call to Initialize follows: the next frame picks up the data and starts the animation
    // named in the scene.
    rig->SetSkeletonDataAsset(engine->Assets().Find<RigData>("hero"));
    Frame();
    EXPECT_TRUE(rig->IsValid());
    EXPECT_EQ(rig->AnimationState().GetCurrent(0)->AnimationName(), "walk");
}

TEST_F(RigGraphicTest, UnknownSkinsAndAnimationsAreLoggedWithTheObjectAndLeftOut) {
    Scene("Engine.Rigs.RigGraphic",
          R"("skeletonDataAsset": "hero", "initialSkinName": "silver", "startingAnimation": "fly")");
    auto* rig = GameObject::Find("Root/Hero")->GetComponent<RigGraphic>();
    // Neither wrong name stops the component: it falls back to the default skin and leaves track 0
    // empty.
    EXPECT_TRUE(rig->IsValid());
    EXPECT_EQ(log.Count(LogType::Warning, "has no skin 'silver'"), 1u);
    EXPECT_EQ(log.Count(LogType::Error, "has no animation 'fly' to start with"), 1u);
    EXPECT_EQ(rig->AnimationState().GetCurrent(0), nullptr);
    EXPECT_EQ(rig->Skeleton()->Skin()->Name(), "default");
}

TEST_F(RigGraphicTest, DrawsEachShownAttachmentAsAQuadFromItsSpritePlacedByItsBone) {
    Scene("Engine.Rigs.RigGraphic", R"("skeletonDataAsset": "hero")");
    auto* rig = GameObject::Find("Root/Hero")->GetComponent<RigGraphic>();
    Frame();
    // The arm (40 x 10 around the arm bone at x 10) and the fist (8 x 8, 20 further along it).
    const auto& v = rig->MeshVertices();
    // Four vertices for each quad, in slot order: 0 to 3 are the arm, 4 to 7 the fist.
    ASSERT_EQ(v.size(), 8u);
    // The arm is centred on x 10 and 40 wide, so its left edge is 10 - 20 = -10, and half its
    // height of 10 puts the lower edge at -5.
    EXPECT_NEAR(v[0].position.x, -10, 1e-4);
    EXPECT_NEAR(v[0].position.y, -5, 1e-4);
    // The opposite corner of the fist: 10 for the bone, 20 along it and half the fist's width of 8
    // make 34, with 4 for half its height.
    EXPECT_NEAR(v[6].position.x, 34, 1e-4);
    EXPECT_NEAR(v[6].position.y, 4, 1e-4);
    EXPECT_EQ(v[4].color, (Color32{255, 0, 0, 128}));  // the hand slot's colour
    EXPECT_EQ(rig->MainTexture(), atlas->Bitmap());
    // The fist's sprite sits 16 pixels up the 64-pixel atlas.
    EXPECT_FLOAT_EQ(v[4].uv0.y, 0.25f);
    rig->AnimationState().SetAnimation(0, "wave", false);
    // 15 frames are 0.25 s, the whole of wave, so the arm has reached its last key.
    engine->StepFrames(15, 1.0 / 60.0);
    // Turned 40 degrees clockwise about the arm bone: the arm's far end goes down.
    EXPECT_LT(rig->MeshVertices()[2].position.y, 0);
}

TEST_F(RigGraphicTest, OneGraphicDrawsOneTextureAndTheMultiObjectVariantDrawsEveryTextureInParts) {
    Scene("Engine.Rigs.RigGraphic", R"("skeletonDataAsset": "hero", "initialSkinName": "gold")");
    auto* rig = GameObject::Find("Root/Hero")->GetComponent<RigGraphic>();
    Frame();
    // A second frame, to show that the warning about the fist is not repeated each time the mesh
    // is built.
    Frame();
    EXPECT_EQ(rig->MeshVertices().size(), 4u);  // the gold arm only: the fist lies on the atlas
    EXPECT_EQ(log.Count(LogType::Warning, "the attachment 'fist' lies on another texture"), 1u);

    // Both scenes use the same names, so the first must go before Root/Hero can be looked up in
    // the second.
    GameObject::Destroy(GameObject::Find("Root"));
    Scene("Engine.Rigs.RigMultiGraphic", R"("skeletonDataAsset": "hero", "initialSkinName": "gold")");
    auto* multi = GameObject::Find("Root/Hero")->GetComponent<RigMultiGraphic>();
    Frame();
    // One part for each texture, in drawing order: the gold arm first, then the fist from the
    // atlas.
    ASSERT_EQ(multi->PartCount(), 2);
    auto* first = GameObject::Find("Root/Hero/Part 0")->GetComponent<RigPartGraphic>();
    auto* second = GameObject::Find("Root/Hero/Part 1")->GetComponent<RigPartGraphic>();
    EXPECT_EQ(first->MeshVertices().size(), 4u);
    EXPECT_EQ(second->MeshVertices().size(), 4u);
    EXPECT_EQ(second->MainTexture(), atlas->Bitmap());
    // Back to one texture: the second part stays, empty.
    multi->Skeleton()->SetSkin("default");
    // The skin was changed on the skeleton directly. A step of zero brings the component up to
    // date without moving the animation.
    multi->Update(0);
    Frame();
    // The count covers the parts in use, not the objects that exist, which is why second can still
    // be read below. With both sprites on the atlas, the first part now holds two quads.
    EXPECT_EQ(multi->PartCount(), 1);
    EXPECT_EQ(first->MeshVertices().size(), 8u);
    EXPECT_TRUE(second->MeshVertices().empty());
}

TEST_F(RigGraphicTest, AMissingSpriteIsLoggedOnceAndLeftOut) {
    // Done before the scene is loaded, so the component never gets to see the sprite.
    engine->Assets().Release(engine->Assets().Find<Sprite>("fist"));
    Scene("Engine.Rigs.RigGraphic",
          R"("skeletonDataAsset": "hero", "startingAnimation": "walk", "startingLoop": true)");
    engine->StepFrames(5, 0.1);
    EXPECT_EQ(GameObject::Find("Root/Hero")->GetComponent<RigGraphic>()->MeshVertices().size(), 4u);
    // Five frames with the sprite missing, but one line; the arm's quad is drawn all the same.
    EXPECT_EQ(log.Count(LogType::Error, "no sprite 'fist' for the attachment 'fist' of the slot 'hand'"), 1u);
}

TEST_F(RigGraphicTest, ABoneFollowerStaysOnItsBone) {
    Scene("Engine.Rigs.RigGraphic", R"("skeletonDataAsset": "hero", "startingAnimation": "jump")");
    GameObject* hero = GameObject::Find("Root/Hero");
    GameObject* hat = GameObject::Create("Hat");
    // The hat is a sibling of the hero and not its child, so it moves only because the follower
    // places it.
    hat->SetParent(GameObject::Find("Root"));
    auto* follower = hat->AddComponent<RigBoneFollower>();
    follower->SetGraphic(hero->GetComponent<RigGraphic>());
    follower->SetBoneName("arm");
    // Half a second is the whole of jump, which leaves the arm bone at (10, 30) in the hero's own
    // space; TransformPoint turns that into the world position the hat must have.
    engine->StepFrames(30, 1.0 / 60.0);
    const Vector3 expected = hero->GetTransform()->TransformPoint({10, 30, 0});
    EXPECT_NEAR(hat->GetTransform()->Position().x, expected.x, 1e-3);
    EXPECT_NEAR(hat->GetTransform()->Position().y, expected.y, 1e-3);
    follower->SetBoneName("tail");
    // Two frames with the unknown bone, to show that the warning comes once and not on each
    // update.
    Frame();
    Frame();
    EXPECT_EQ(log.Count(LogType::Warning, "has no bone 'tail'"), 1u);
}

}  // namespace RigGraphicTests
