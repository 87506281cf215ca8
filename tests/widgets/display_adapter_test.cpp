// The display adapter on a UI root: the device's aspect coefficient, the forced portrait that turns a
// landscape screen (sides swapped, so the reference matches), the safe area measured into insets and
// layer padding, a safe area beyond the screen retried, and the screen-change events.
#include <tuple>
#include <vector>

#include "platform/engine/application.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_fixture.h"
#include "widgets/layout/display_adapter.h"
#include "widgets/widget_types.h"

namespace WidgetsTest {
namespace {

using namespace Platform;
using namespace Platform::UI;
using Zub::UI::DisplayAdapter;

// Builds a fresh UI root for a test and records what the adapter reports. Tests configure the
// screen before calling MakeRoot, because the adapter measures it while the root is being set up.
class DisplayAdapterTest : public UiTest::UiFixture {
  protected:
    DisplayAdapterTest() { Framework::Widgets::RegisterWidgetTypes(); }

    // A UI root with a scaler, a stretched layer padded to the safe area, and the adapter.
    DisplayAdapter* MakeRoot() {
        GameObject* root = MakeCanvas("UIRoot")->GetGameObject();
        scaler = root->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        // A match of 1 makes the canvas scale follow the height alone, so the expected scale is
        // screen height over reference height.
        scaler->SetMatchWidthOrHeight(1);
        layer = Child(root, "Layer", {0, 0});
        // With the anchors stretched over the whole root, the layer's offsets are exactly the
        // padding applied to it.
        RectOf(layer)->SetAnchorMin({0, 0});
        RectOf(layer)->SetAnchorMax({1, 1});
        auto* adapter = root->AddComponent<DisplayAdapter>();
        adapter->safeAreaLayers.emplace_back(RectOf(layer));
        // The listeners are attached before the first frame, so an event raised during setup would
        // be recorded as well.
        adapter->ScreenChanged.Add([this](Vector2Int from, Vector2Int to, bool flipped) {
            changes.emplace_back(from, to, flipped);
        });
        adapter->RectTransformDimensionsChange.Add([this] { ++dimensionChanges; });
        Frame();
        return adapter;
    }

    CanvasScaler* scaler = nullptr;
    GameObject* layer = nullptr;
    std::vector<std::tuple<Vector2Int, Vector2Int, bool>> changes;
    int dimensionChanges = 0;
};

TEST_F(DisplayAdapterTest, TheAspectCoefficientComparesTheDeviceWithThePortraitReference) {
    struct Case {
        int width, height;
        float coef;
    };
    // The coefficient is the device's width over height divided by that of the reference, 720 /
    // 1280 = 0.5625. For 1080 x 2400 that is 0.45 / 0.5625 = 0.8; the other two screens have the
    // reference's own shape and give 1.
    for (const Case& c : {Case{1080, 2400, 0.8f}, Case{1440, 2560, 1.0f}, Case{720, 1280, 1.0f}}) {
        ScreenMetrics::ConfigureDisplay(c.width, c.height);
        DisplayAdapter* adapter = MakeRoot();
        EXPECT_NEAR(adapter->scaleCoef, c.coef, 1e-5) << c.width << "x" << c.height;
        EXPECT_NEAR(adapter->GetDeviceScaleCoef(), c.coef, 1e-5);
        EXPECT_EQ(scaler->ReferenceResolution(), (Vector2{720, 1280}));
        EXPECT_EQ(log.Count(LogType::Log, "ResetResolution  get screen width " + std::to_string(c.width) +
                                              " height: " + std::to_string(c.height)),
                  1u);
        log.Clear();
        // Removed at once rather than at the end of the frame, so the next screen is measured with
        // no other adapter alive.
        Object::DestroyImmediate(adapter->GetGameObject());
    }
}

// The forced portrait turns the landscape screen: a 720 x 1280 reference on a 720 x 1280 screen.
TEST_F(DisplayAdapterTest, AScreenInLandscapeIsTurnedToPortraitWithItsSidesSwapped) {
    ScreenMetrics::ConfigureDisplay(1280, 720);
    DisplayAdapter* adapter = MakeRoot();
    EXPECT_EQ(ScreenMetrics::Orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(ScreenMetrics::Width(), 720);
    EXPECT_EQ(ScreenMetrics::Height(), 1280);
    EXPECT_TRUE(adapter->portraitMode);
    EXPECT_FLOAT_EQ(adapter->scaleCoef, 1.0f);
    EXPECT_FLOAT_EQ(adapter->CanvasScale(), 1.0f);
    EXPECT_EQ(RectOf(adapter->GetGameObject())->GetRect().Size(), (Vector2{720, 1280}));
    // The watcher started by the turn corrects the layout itself three frames on.
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    // The forced turn at startup is not reported to the listeners, even after the watcher has run.
    EXPECT_TRUE(changes.empty());
}

TEST_F(DisplayAdapterTest, TheSafeAreaGivesInsetsInCanvasUnitsAndPadsTheLayers) {
    ScreenMetrics::ConfigureDisplay(1080, 2400);
    // A notch of 100 pixels at the top, rounded corners of 30 at each side, 80 at the bottom.
    ScreenMetrics::SetSafeArea({30, 80, 1020, 2220});
    // The safe area is x, y, width and height from the bottom left. The top margin is 2400 - (80 +
    // 2220) = 100 and the right one 1080 - (30 + 1020) = 30.
    DisplayAdapter* adapter = MakeRoot();
    // The scale is 1.875, so 100 pixels become about 53.3 canvas units and 30 pixels become 16.
    const float scale = 2400.0f / 1280.0f;
    EXPECT_FLOAT_EQ(adapter->CanvasScale(), scale);
    EXPECT_FLOAT_EQ(adapter->TopInset(), 100 / scale);
    EXPECT_FLOAT_EQ(adapter->LeftInset(), 30 / scale);
    EXPECT_FLOAT_EQ(adapter->RightInset(), 30 / scale);
    EXPECT_FLOAT_EQ(adapter->BottomInset(), 0);  // not the bottom margin of 80
    EXPECT_TRUE(adapter->HasNotch());
    EXPECT_EQ(RectOf(layer)->OffsetMin(), (Vector2{30 / scale, 0}));
    // Offsets from the top right corner point inwards, so the right and top insets appear negated.
    EXPECT_EQ(RectOf(layer)->OffsetMax(), (Vector2{-30 / scale, -100 / scale}));
    // The two safe-screen getters answer in screen pixels, not canvas units, and do keep the
    // bottom margin of 80.
    EXPECT_FLOAT_EQ(adapter->GetSafeScreenPosY(), 80);
    EXPECT_FLOAT_EQ(adapter->GetSafeScreenHeight(), 2220);
}

TEST_F(DisplayAdapterTest, ASafeAreaBeyondTheScreenIsTriedAgainNextFrameAndNotApplied) {
    ScreenMetrics::ConfigureDisplay(1080, 2400);
    DisplayAdapter* adapter = MakeRoot();
    ScreenMetrics::SetSafeArea({0, 0, 1082, 2300});  // two pixels beyond the right edge
    // Pumping by hand delivers the change at once instead of waiting for the next frame.
    adapter->PumpSignal();
    EXPECT_TRUE(adapter->PendingRetry());
    EXPECT_FLOAT_EQ(adapter->TopInset(), 0);
    Frame();
    // The area is still too wide after a frame, so the retry stays pending instead of being given
    // up.
    EXPECT_TRUE(adapter->PendingRetry());
    ScreenMetrics::SetSafeArea({0, 0, 1080, 2300});
    Frame();
    EXPECT_FALSE(adapter->PendingRetry());
    // Now the area fits, and the top margin is 2400 - 2300 = 100 pixels.
    EXPECT_FLOAT_EQ(adapter->TopInset(), 100 / adapter->CanvasScale());
    ASSERT_EQ(changes.size(), 1u);
    // The screen kept its size while the safe area changed, so the one event is not marked as a
    // flip.
    EXPECT_FALSE(std::get<2>(changes[0]));
}

TEST_F(DisplayAdapterTest, TheFirstSignalIsQuietARotationFlipsAndANotchChangeDoesNot) {
    ScreenMetrics::ConfigureDisplay(1080, 2400);
    DisplayAdapter* adapter = MakeRoot();
    EXPECT_TRUE(adapter->SignalReady());
    EXPECT_TRUE(changes.empty());
    ScreenMetrics::SetResolution(2400, 1080);
    Frame();
    ASSERT_FALSE(changes.empty());
    // The tuple holds the old size, the new size and whether the sides were flipped.
    EXPECT_EQ(changes[0], std::make_tuple(Vector2Int{1080, 2400}, Vector2Int{2400, 1080}, true));
    // Raised once, just before the next render of the canvases, however many size signals came.
    EXPECT_EQ(dimensionChanges, 0);
    Frame();
    EXPECT_EQ(dimensionChanges, 1);
    Frame();
    EXPECT_EQ(dimensionChanges, 1);
    // Cleared so that the notch change can be counted on its own.
    changes.clear();
    ScreenMetrics::SetSafeArea({0, 0, 2400, 1000});
    adapter->PumpSignal();
    ASSERT_EQ(changes.size(), 1u);
    // Old and new size are equal here: a change of the safe area alone is reported, with the flip
    // flag off.
    EXPECT_EQ(changes[0], std::make_tuple(Vector2Int{2400, 1080}, Vector2Int{2400, 1080}, false));
    adapter->PumpSignal();  // nothing changed since
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(DisplayAdapterTest, LandscapeTakesTheSideTheDeviceWasLastHeldAndPortraitReturns) {
    ScreenMetrics::ConfigureDisplay(720, 1280);
    DisplayAdapter* adapter = MakeRoot();
    ScreenMetrics::SetDeviceOrientation(DeviceOrientation::LandscapeRight);
    // The adapter samples the device's orientation in a frame, so one must pass before it knows
    // the side.
    Frame();
    EXPECT_EQ(adapter->deviceOrientationL, DeviceOrientation::LandscapeRight);
    adapter->SwitchToLandscape();
    EXPECT_TRUE(adapter->IsLandscape());
    EXPECT_EQ(ScreenMetrics::Orientation(), ScreenOrientation::LandscapeRight);
    EXPECT_TRUE(ScreenMetrics::IsAutoRotation());
    // Auto-rotation stays on but is limited to the landscape sides: both portrait turns are
    // refused, while the opposite landscape is accepted.
    EXPECT_FALSE(ScreenMetrics::AutorotateTo(ScreenOrientation::Portrait));
    EXPECT_FALSE(ScreenMetrics::AutorotateTo(ScreenOrientation::PortraitUpsideDown));
    EXPECT_TRUE(ScreenMetrics::AutorotateTo(ScreenOrientation::LandscapeLeft));
    // The layout is corrected a few frames after the turn, so the reference is checked once three
    // have passed.
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_EQ(scaler->ReferenceResolution(), (Vector2{1280, 720}));
    // The reference is turned along with the screen, so 1280 x 720 is compared with 1280 x 720.
    EXPECT_NEAR(adapter->scaleCoef, 1.0f, 1e-5);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), std::make_tuple(Vector2Int{720, 1280}, Vector2Int{1280, 720}, true));
    adapter->SwitchToPortrait();
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_EQ(ScreenMetrics::Width(), 720);
    EXPECT_EQ(scaler->ReferenceResolution(), (Vector2{720, 1280}));
}

TEST_F(DisplayAdapterTest, QuittingClearsBothEvents) {
    DisplayAdapter* adapter = MakeRoot();
    Application::Quitting().Invoke();
    // The counts include the fixture's own listeners from MakeRoot, so zero means they were
    // removed, not that none had been added.
    EXPECT_EQ(adapter->ScreenChanged.ListenerCount(), 0u);
    EXPECT_EQ(adapter->RectTransformDimensionsChange.ListenerCount(), 0u);
}

}  // namespace
}  // namespace WidgetsTest
