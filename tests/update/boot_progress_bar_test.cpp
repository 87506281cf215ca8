/*
 * Checks how the boot bar's fill follows its target over frames run by hand. The fixture puts an
 * image and a bar on one object, and the tests set a target with SetValue, run frames, then read
 * the image's fill together with the bar's needChange and delta. needChange is the shared signal:
 * SetValue raises it and the bar drops it once it has settled, which is what RunUntilSettled waits
 * for. UIUpdate is a singleton that the bar reports completion to, so it is released both before
 * and after each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/boot_progress_bar.h"
#include "platform/engine/game_object.h"
#include "platform/ui/image.h"
#include "support/engine_fixture.h"
#include "update/ui_update.h"

using namespace Platform;
using Framework::BootProgressBar;
using Framework::UIUpdate;

namespace {

class BootProgressBarTest : public TestSupport::EngineTest {
  protected:
    BootProgressBarTest() {
        UIUpdate::Release();
        GameObject* go = GameObject::Create("loading");
        image = go->AddComponent<UI::Image>();
        // A fill other than zero, set before the bar is added, so that the later check for 0 shows
        // the bar reset it.
        image->SetFillAmount(0.8f);
        bar = go->AddComponent<BootProgressBar>();
    }
    ~BootProgressBarTest() override { UIUpdate::Release(); }

    // Runs frames until the bar settles (at most `limit`); the number of frames it moved in.
    int RunUntilSettled(int limit = 5000) {
        // The count includes the last frame, the one that clears needChange. A bar that never
        // settles ends the loop at `limit`, so the caller sees that number instead of a hang.
        int moving = 0;
        while (bar->needChange && moving < limit) {
            Frame();
            ++moving;
        }
        return moving;
    }

    UI::Image* image = nullptr;
    BootProgressBar* bar = nullptr;
};

TEST_F(BootProgressBarTest, StartsFromZeroWhenEnabledAndFindsItsImage) {
    EXPECT_EQ(bar->slider.Get(), image);
    EXPECT_EQ(image->FillAmount(), 0.0f);
    EXPECT_EQ(bar->targetValue, 0.0f);
    EXPECT_FALSE(bar->needChange);

    bar->SetValue(0.5f);
    Frame();
    bar->SetEnabled(false);
    bar->SetEnabled(true);
    EXPECT_EQ(image->FillAmount(), 0.0f);
    EXPECT_EQ(bar->targetValue, 0.0f);
    EXPECT_FALSE(bar->needChange);
}

TEST_F(BootProgressBarTest, TargetOnlyRisesWithinRangeAndIsClampedOutsideIt) {
    struct Step {
        float value;
        float target;
    };
    // Read in order, since each expectation depends on the target left by the row before: 0.3
    // leaves 0.6 standing, 2.0 is cut to 1.0, 0.9 cannot lower that, but -1.0 drops it to 0, after
    // which 0.2 counts as a rise again.
    const std::vector<Step> steps = {{0.6f, 0.6f}, {0.3f, 0.6f},  {0.7f, 0.7f}, {2.0f, 1.0f},
                                     {0.9f, 1.0f}, {-1.0f, 0.0f}, {0.2f, 0.2f}};
    for (const Step& step : steps) {
        // Cleared by hand so that the check below proves each call raises it, even one that leaves
        // the target unchanged.
        bar->needChange = false;
        bar->SetValue(step.value);
        EXPECT_EQ(bar->targetValue, step.target) << step.value;
        EXPECT_TRUE(bar->needChange) << step.value;
    }
}

TEST_F(BootProgressBarTest, ADroppedTargetStopsTheBarWhereItIs) {
    bar->SetValue(0.6f);
    for (int i = 0; i < 100; ++i) {
        Frame();
    }
    const float reached = image->FillAmount();
    EXPECT_NEAR(reached, 100 * 0.0005f, 1e-4f);
    // The target falls to 0 while the fill stands near 0.05. The next frame finds the fill already
    // past the target and settles without moving back.
    bar->SetValue(-1.0f);
    Frame();
    EXPECT_FALSE(bar->needChange);
    Frame();
    EXPECT_EQ(image->FillAmount(), reached);
}

TEST_F(BootProgressBarTest, BelowOneTheBarCreepsAndNeverMarksLoadingDone) {
    bar->SetValue(0.02f);
    const int frames = RunUntilSettled();
    EXPECT_EQ(bar->delta, 0.0005f);
    EXPECT_NEAR(frames, 41, 1);  // 40 steps of 0.0005, then the frame that sees the target
    EXPECT_GE(image->FillAmount(), 0.02f);
    EXPECT_LT(image->FillAmount(), 0.02f + 0.0005f + 1e-6f);
    EXPECT_FALSE(UIUpdate::instance().IsLoadingDone());
}

TEST_F(BootProgressBarTest, AtATargetOfOneTheBarRunsFastAndMarksLoadingDone) {
    bar->SetValue(0.5f);
    RunUntilSettled();
    // A nonzero status beforehand, so that the 0 expected at the end shows that completion cleared
    // it.
    UIUpdate::instance().SetGameAbnormalStatus(1);
    bar->SetValue(1.0f);
    Frame();
    EXPECT_EQ(bar->delta, 0.01f);
    // The first run may end one 0.0005 step past 0.5, and the first fast frame adds 0.01, giving
    // about 0.5105. The remaining 0.49 takes roughly 50 more frames.
    EXPECT_NEAR(image->FillAmount(), 0.5f + 0.0005f + 0.01f, 1e-4f);
    const int frames = RunUntilSettled();
    EXPECT_NEAR(frames, 50, 1);
    EXPECT_EQ(image->FillAmount(), 1.0f);
    EXPECT_TRUE(UIUpdate::instance().IsLoadingDone());
    EXPECT_EQ(UIUpdate::instance().AbnormalStatus(), 0);
}

TEST_F(BootProgressBarTest, WithoutAnImageTheBarDoesNothing) {
    auto* lone = GameObject::Create("lone")->AddComponent<BootProgressBar>();
    lone->SetValue(1.0f);
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    // Still raised after five frames: with no image to fill, the request is neither carried out
    // nor dropped.
    EXPECT_TRUE(lone->needChange);
    EXPECT_EQ(lone->FillAmount(), 0.0f);
}

}  // namespace
