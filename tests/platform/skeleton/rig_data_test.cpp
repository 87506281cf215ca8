// Reading skeleton data: what the JSON form gives (setup pose, skins, events, durations, mixes) and how
// malformed or inconsistent documents are refused or partly left out with a log line naming the asset.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/skeleton/rig_data.h"
#include "platform/skeleton/rig_skeleton.h"
#include "rig_test_data.h"
#include "support/log_capture.h"

namespace RigDataTests {

using namespace Platform::Rigs;
using Platform::LogType;

// Checks what RigData::Parse makes of skeleton documents and how RigSkeleton uses the result. The
// first tests read the shared sample data: its contents, the way a skin falls back to the default
// one, and how a bone's transform carries down to its children. The last two tests separate two
// kinds of bad input. A malformed or inconsistent document gives null and a single error, while a
// timeline or event that refers to something undefined is left out with a warning and the rest is
// kept.
TEST(RigDataTest, ReadsTheSetupPoseSkinsEventsDurationsAndMixes) {
    const auto data = RigTests::Data();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Name(), "hero.json");
    ASSERT_EQ(data->Bones().size(), 2u);
    EXPECT_EQ(data->Bones()[1].parent, 0);
    EXPECT_FLOAT_EQ(data->Bones()[1].x, 10);
    EXPECT_EQ(data->SkinNames(), (std::vector<std::string>{"default", "gold"}));
    EXPECT_FLOAT_EQ(data->Slots()[1].color.a, 128.0f / 255.0f);
    // An authored duration, one taken from the last key, and a zero one.
    EXPECT_FLOAT_EQ(data->AnimationDuration("walk"), 1);
    EXPECT_FLOAT_EQ(data->AnimationDuration("jump"), 0.5f);
    EXPECT_FLOAT_EQ(data->AnimationDuration("still"), 0);
    // An unknown name gives -1 rather than 0, since 0 is a real duration, as "still" shows.
    EXPECT_FLOAT_EQ(data->AnimationDuration("fly"), -1);
    const auto& events = data->FindAnimation("walk")->Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].intValue, 1);  // the definition's value
    EXPECT_EQ(events[1].stringValue, "right");
    EXPECT_FLOAT_EQ(events[2].floatValue, 0.5f);
    EXPECT_FLOAT_EQ(data->MixDuration(data->FindAnimation("walk"), data->FindAnimation("jump")), 0.2f);
    // Mixes have a direction: walk to jump is authored, the way back is not, and -1 tells that
    // apart from a mix of zero length.
    EXPECT_FLOAT_EQ(data->MixDuration(data->FindAnimation("jump"), data->FindAnimation("walk")), -1);
    // An attachment without an image takes its own name as the sprite's.
    EXPECT_EQ(data->DefaultSkin()->Find(1, "fist")->image, "fist");
}

TEST(RigDataTest, SkinsShowTheirOwnAttachmentsAndFallBackToTheDefaultSkin) {
    RigSkeleton skeleton(RigTests::Data());
    EXPECT_EQ(skeleton.SlotAttachment(0)->image, "arm_png");
    ASSERT_TRUE(skeleton.SetSkin("gold"));
    EXPECT_EQ(skeleton.SlotAttachment(0)->image, "gold_arm_png");
    EXPECT_EQ(skeleton.SlotAttachment(1)->name, "fist");  // only the default skin has it
    EXPECT_FALSE(skeleton.SetSkin("silver"));
    // The refused skin changed nothing; gold is still worn.
    EXPECT_EQ(skeleton.Skin()->Name(), "gold");
    EXPECT_TRUE(skeleton.SetAttachment("hand", "open"));
    EXPECT_FALSE(skeleton.SetAttachment("hand", "claw"));
    EXPECT_FALSE(skeleton.SetAttachment("tail", "open"));
    // Neither the unknown attachment nor the unknown slot disturbed what the hand shows.
    EXPECT_EQ(skeleton.SlotAttachment(1)->name, "open");
    EXPECT_TRUE(skeleton.SetAttachment("hand", ""));
    EXPECT_EQ(skeleton.SlotAttachment(1), nullptr);
}

TEST(RigDataTest, WorldTransformsComposeDownTheBones) {
    RigSkeleton skeleton(RigTests::Data());
    auto& poses = skeleton.MutableBonePoses();
    // The arm sits 10 along the root's x axis. The scale of 2 makes that 20 and the turn of 90
    // degrees then points it up, giving (0, 20). The arm also inherits the turn, which is why its
    // own rotation reads 90.
    poses[0].rotation = 90;
    poses[0].scaleX = 2;
    // Changing a pose does not move the bones by itself; the world transforms read below are
    // worked out here.
    skeleton.UpdateWorldTransform();
    const Platform::Vector2 arm = skeleton.BonePosition("arm");
    EXPECT_NEAR(arm.x, 0, 1e-4);
    EXPECT_NEAR(arm.y, 20, 1e-4);
    EXPECT_NEAR(skeleton.BoneRotation("arm"), 90, 1e-3);
}

TEST(RigDataTest, RefusesMalformedOrInconsistentDocumentsWithALineNamingTheAssetAndThePlace) {
    // A document to refuse and a piece of the message it must cause; many pieces include the path
    // to the offending value, so a refusal for another reason does not pass.
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Most cases are valid JSON that breaks one rule, with the rest kept as small as possible so
    // that no other rule is hit first. The 1e300 is a proper JSON number but too large for a
    // float, and the nested arrays run into the depth limit.
    const Case cases[] = {
        {"", "empty"},
        {"{\"bones\": [", "invalid JSON"},
        {"[1, 2]", "is not an object"},
        {"{}", "/bones is missing"},
        {R"({"bones": []})", "holds 0 bones"},
        {R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}]})", "parent 'c'"},
        {R"({"bones": [{"name": "a"}, {"name": "b"}]})", "has no parent"},
        {R"({"bones": [{"name": "a"}, {"name": "a", "parent": "a"}]})", "repeats the bone name"},
        {R"({"bones": [{"name": "a", "x": "far"}]})", "/bones/0/x is not a number"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "z"}]})", "bone 'z'"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})",
         "is not a colour"},
        {R"({"bones": [{"name": "a"}], "skins": {"default": {"t": {}}}})",
         "names a slot that does not exist"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": -1}}})",
         "/animations/x/duration is negative"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": []}}}}})",
         "has no keys"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"spin": [{}]}}}}})",
         "is not \"rotate\""},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": -1}]}}}}})",
         "time is negative"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"curve": "wobbly"}]}}}}})",
         "curve is not"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {}}, "mixes": [{"from": "x", "to": "y"}]})",
         "animation 'y'"},
        {R"({"bones": [{"name": "a", "x": 1e300}]})", "is out of range"},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", "nested deeper"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the count below covers this document alone.
        TestSupport::LogCapture capture;
        EXPECT_EQ(RigData::Parse(c.json, "bad.json"), nullptr) << c.json;
        const auto errors = capture.Messages(LogType::Error);
        // Exactly one error: parsing stops at the first problem. This is an assertion because the
        // lines below read errors[0], which must exist.
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_NE(errors[0].find("skeleton data bad.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
    }
}

TEST(RigDataTest, LeavesOutTimelinesOfMissingBonesOrSlotsAndUndefinedEventsWithAWarning) {
    TestSupport::LogCapture capture;
    // Each part to be left out has a later key than the one that stays: the ghost bone at 2, the
    // missing slot at 3 and the undefined event at 4, against 1 for bone a. A duration of 1
    // therefore shows that none of them was counted.
    const auto data = RigData::Parse(R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
        "animations": {"x": {"bones": {"ghost": {"rotate": [{"time": 2}]}, "a": {"rotate": [{"time": 1, "angle": 5}]}},
                             "slots": {"nothing": {"color": [{"time": 3}]}},
                             "events": [{"time": 4, "name": "boom"}]}}})",
                                     "partial.json");
    // Unlike the documents in the test above, this one is still usable, so the result is not null.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(capture.Count(LogType::Warning, "partial.json: /animations/x/bones/ghost names a bone"), 1u);
    EXPECT_EQ(capture.Count(LogType::Warning, "/animations/x/slots/nothing names a slot"), 1u);
    EXPECT_EQ(capture.Count(LogType::Warning, "keys the event 'boom', which is not defined"), 1u);
    // The duration comes from what was kept.
    EXPECT_FLOAT_EQ(data->AnimationDuration("x"), 1);
    EXPECT_TRUE(data->FindAnimation("x")->Events().empty());
}

}  // namespace RigDataTests
