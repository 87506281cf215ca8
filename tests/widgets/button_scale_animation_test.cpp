// Press feedback on the manual clock, driven by real pointer input through the raycaster: the shrink and
// the return take their durations, the pointer leaving releases, a button hidden while pressed snaps back,
// a scale changed by someone else becomes the new base, and a button destroyed mid-press is harmless.
#include <cmath>

#include "platform/engine/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_fixture.h"
#include "widgets/resets/button_scale_animation.h"
#include "widgets/widget_types.h"

namespace ButtonScaleTests {
namespace {

using namespace UiTest;
using Zub::UI::ButtonScaleAnimation;

constexpr double STEP = 0.005;  // 200 frames a second: durations resolve to a frame or so

class ButtonScaleTest : public UiFixture {
  protected:
    ButtonScaleTest() {
        Framework::Widgets::RegisterWidgetTypes();
        Canvas* canvas = MakeCanvas();
        button = Child(canvas->GetGameObject(), "Spin", {200, 100});
        button->AddComponent<Image>();
        press = button->AddComponent<ButtonScaleAnimation>();
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine->Step(STEP);
        }
    }
    float Scale() const { return button->GetTransform()->LocalScale().x; }
    void Down() {
        InputSource::PointerDown({400, 300});
        Step();
    }
    void Up() {
        InputSource::PointerUp({400, 300});
        Step();
    }
    // Frames from now until the scale comes within 0.001 of `target`; -1 when it does not within a second.
    int FramesUntil(float target) {
        for (int frame = 1; frame <= 200; ++frame) {
            Step();
            if (std::abs(Scale() - target) < 0.001f) {
                return frame;
            }
        }
        return -1;
    }

    GameObject* button;
    ButtonScaleAnimation* press;
};

TEST_F(ButtonScaleTest, APressShrinksOverTheDownDurationAndAReleaseReturnsOverTheUpDuration) {
    Down();
    EXPECT_TRUE(press->Pressed());
    // 0.08 s down at 200 frames a second, the pressing frame included.
    const int down = FramesUntil(0.9f) + 1;
    EXPECT_NEAR(down, 16, 2);
    EXPECT_FLOAT_EQ(press->baseScale.x, 1);
    Up();
    EXPECT_FALSE(press->Pressed());
    const int up = FramesUntil(1) + 1;
    EXPECT_NEAR(up, 30, 2);
    Step(10);
    EXPECT_FLOAT_EQ(Scale(), 1);
}

TEST_F(ButtonScaleTest, AQuickTapTurnsBackFromWhereItGotTo) {
    Down();
    Step(3);
    const float reached = Scale();
    EXPECT_LT(reached, 1);
    EXPECT_GT(reached, 0.9f);
    Up();
    EXPECT_GE(Scale(), reached);
    EXPECT_GT(FramesUntil(1), 0);
    EXPECT_GT(Scale(), 0.999f);
}

TEST_F(ButtonScaleTest, ThePointerLeavingWhilePressedReleases) {
    Down();
    Step(20);
    EXPECT_NEAR(Scale(), 0.9f, 0.001f);
    InputSource::PointerMove({50, 50});
    Step();
    EXPECT_FALSE(press->Pressed());
    EXPECT_GT(FramesUntil(1), 0);
    // A release elsewhere afterwards changes nothing.
    InputSource::PointerUp({50, 50});
    Step();
    EXPECT_FLOAT_EQ(Scale(), 1);
}

TEST_F(ButtonScaleTest, HiddenWhilePressedItSnapsBackToItsBaseAndPressesAgainWhenShown) {
    button->GetTransform()->SetLocalScale({1.5f, 1.5f, 1});
    Down();
    Step(6);
    EXPECT_LT(Scale(), 1.5f);
    button->SetActive(false);
    EXPECT_FLOAT_EQ(Scale(), 1.5f);
    EXPECT_FALSE(press->Pressed());
    EXPECT_FALSE(press->ScaleTween().IsPlaying());
    Step(40);
    EXPECT_FLOAT_EQ(Scale(), 1.5f);
    button->SetActive(true);
    InputSource::PointerUp({400, 300});
    Step();
    Down();
    EXPECT_GT(FramesUntil(1.35f), 0);
}

TEST_F(ButtonScaleTest, AScaleChangedBetweenPressesBecomesTheNewBase) {
    Down();
    Up();
    Step(60);
    button->GetTransform()->SetLocalScale({2, 2, 1});
    Down();
    EXPECT_FLOAT_EQ(press->baseScale.x, 2);
    EXPECT_GT(FramesUntil(1.8f), 0);
    Up();
    EXPECT_GT(FramesUntil(2), 0);
    // Unchanged since, the base and its tween are kept.
    const auto id = press->ScaleTween().Id();
    Step(40);
    Down();
    EXPECT_EQ(press->ScaleTween().Id(), id);
}

TEST_F(ButtonScaleTest, DisablingTheComponentAloneSnapsBackAndDestroyingTheButtonMidPressIsHarmless) {
    Down();
    Step(4);
    press->SetEnabled(false);
    EXPECT_FLOAT_EQ(Scale(), 1);
    Up();
    press->SetEnabled(true);
    Down();
    Step(4);
    const auto tween = press->ScaleTween();
    Object::Destroy(button);
    Step(5);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
}

}  // namespace
}  // namespace ButtonScaleTests
