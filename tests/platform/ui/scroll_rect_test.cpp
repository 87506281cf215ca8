// A scroll view driven by injected drags on the manual clock: the content follows the pointer, glides on
// with inertia at the deceleration rate, resists being pulled past its edge and springs back, stops at the
// edge when clamped, and reports its normalized position.
#include <cmath>
#include <vector>

#include "platform/engine/time.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "ui_fixture.h"

namespace UiTest {
namespace {

constexpr double kDt = 1.0 / 60.0;

class ScrollRectTest : public UiFixture {
  protected:
    // A 200 x 200 view at the screen's centre (screen y 200 to 400) over a 200 x 1000 content whose top
    // lies on the view's top: the content's y runs from 100 (at the top) to 900 (at the bottom).
    ScrollRectTest() {
        GameObject* viewObject = Child(MakeCanvas()->GetGameObject(), "View", {200, 200});
        viewObject->AddComponent<Image>();
        view = viewObject->AddComponent<ScrollRect>();
        view->SetHorizontal(false);
        GameObject* contentObject = Child(viewObject, "Content", {200, 1000}, {0, 100});
        content = RectOf(contentObject);
        content->SetPivot({0.5f, 1});
        view->SetContent(content);
        Frame();
    }

    float Y() const { return content->AnchoredPosition().y; }

    // Presses at (400, y0), moves past the threshold and then by `step` a frame for `frames` frames.
    void DragBy(float step, int frames, bool release = true) {
        InputSource::PointerDown({400, 300});
        InputSource::PointerMove({400, 300 + (step > 0 ? 15.0f : -15.0f)});
        Frame();
        float y = 300 + (step > 0 ? 15.0f : -15.0f);
        for (int i = 0; i < frames; ++i) {
            y += step;
            InputSource::PointerMove({400, y});
            Frame();
        }
        if (release) {
            InputSource::PointerUp({400, y});
            Frame();
        }
    }

    ScrollRect* view = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, TheContentFollowsTheDrag) {
    view->SetInertia(false);
    DragBy(10, 5, false);
    EXPECT_FLOAT_EQ(Y(), 150);
    EXPECT_TRUE(view->Dragging());
    InputSource::PointerUp({400, 365});
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(Y(), 150);
    EXPECT_FALSE(view->Dragging());
}

TEST_F(ScrollRectTest, InertiaGlidesOnAtTheDecelerationRateAndStops) {
    DragBy(10, 6);
    const float speed = view->Velocity().y;
    ASSERT_GT(speed, 100);
    std::vector<float> speeds;
    std::vector<float> steps;
    for (int i = 0; i < 3; ++i) {
        const float before = Y();
        Frame();
        speeds.push_back(view->Velocity().y);
        steps.push_back(Y() - before);
    }
    const float perFrame = static_cast<float>(std::pow(0.135, kDt));
    EXPECT_NEAR(speeds[0] / speed, perFrame, 1e-4);
    EXPECT_NEAR(speeds[1] / speeds[0], perFrame, 1e-4);
    EXPECT_NEAR(steps[2], speeds[2] * kDt, 1e-3);
    // A slower deceleration rate stops it sooner; any rate stops it in the end.
    for (int i = 0; i < 600 && view->Velocity().y != 0; ++i) {
        Frame();
    }
    EXPECT_EQ(view->Velocity().y, 0);
    const float rest = Y();
    Frame();
    EXPECT_FLOAT_EQ(Y(), rest);
}

TEST_F(ScrollRectTest, InertiaRunsOnUnscaledTime) {
    DragBy(10, 6);
    Time::SetTimeScale(0);
    const float before = Y();
    Frame();
    EXPECT_GT(Y(), before);
    Time::SetTimeScale(1);
}

TEST_F(ScrollRectTest, PullingPastTheEdgeResistsAndSpringsBack) {
    view->SetInertia(false);
    // Pull the content down by 100 units past its top edge: it moves only the rubber band's share.
    InputSource::PointerDown({400, 300});
    InputSource::PointerMove({400, 285});
    Frame();
    InputSource::PointerMove({400, 185});
    Frame();
    const float rubber = (1 - 1 / (100 * 0.55f / 200 + 1)) * 200;
    EXPECT_NEAR(Y(), 100 - 100 + 100 - rubber, 1e-3);
    InputSource::PointerUp({400, 185});
    Frame();
    float previous = Y();
    for (int i = 0; i < 60; ++i) {
        Frame();
        EXPECT_GE(Y(), previous - 1e-4) << i;
        EXPECT_LE(Y(), 100 + 1e-4) << i;
        previous = Y();
    }
    EXPECT_NEAR(Y(), 100, 0.5);
}

TEST_F(ScrollRectTest, AClampedViewStopsAtTheEdge) {
    view->SetMovementType(ScrollRect::MovementType::Clamped);
    view->SetInertia(false);
    DragBy(-10, 10);
    EXPECT_FLOAT_EQ(Y(), 100);
    view->SetMovementType(ScrollRect::MovementType::Unrestricted);
    DragBy(-10, 10);
    EXPECT_FLOAT_EQ(Y(), 0);
}

TEST_F(ScrollRectTest, TheNormalizedPositionRunsFromBottomToTop) {
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 1);
    view->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(Y(), 900);
    view->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(Y(), 500);
    std::vector<float> heard;
    view->OnValueChanged().Add([&heard](Vector2 p) { heard.push_back(p.y); });
    // The wheel turned up brings what lies above into view.
    view->SetScrollSensitivity(20);
    InputSource::Scroll({400, 300}, {0, 1});
    Frame();
    EXPECT_FLOAT_EQ(Y(), 480);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0], 0.525f, 1e-5);
}

}  // namespace
}  // namespace UiTest
