// The headless screen: orientation switches swap the sides, automatic rotation follows the device within
// the allowed sides, and the safe area turns with the device, notch and all.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "platform/engine/screen_metrics.h"

namespace {

using Platform::DeviceOrientation;
using Platform::Rect;
using Platform::ScreenMetrics;
using Platform::ScreenOrientation;

class ScreenMetricsTest : public ::testing::Test {
  protected:
    ~ScreenMetricsTest() override { ScreenMetrics::Reset(); }
};

TEST_F(ScreenMetricsTest, TurningBetweenPortraitAndLandscapeSwapsTheSides) {
    // The default screen is landscape; forcing portrait must give a portrait screen, not a flag on a
    // landscape one.
    ASSERT_EQ(ScreenMetrics::Width(), 1280);
    ScreenMetrics::SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(ScreenMetrics::Width(), 720);
    EXPECT_EQ(ScreenMetrics::Height(), 1280);
    // Within one family nothing swaps.
    ScreenMetrics::SetOrientation(ScreenOrientation::PortraitUpsideDown);
    EXPECT_EQ(ScreenMetrics::Width(), 720);
    ScreenMetrics::SetOrientation(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(ScreenMetrics::Width(), 1280);
    EXPECT_EQ(ScreenMetrics::Height(), 720);
    ScreenMetrics::SetOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(ScreenMetrics::Width(), 1280);
}

TEST_F(ScreenMetricsTest, AConfiguredDisplayTakesItsOrientationFromItsShape) {
    ScreenMetrics::ConfigureDisplay(720, 1280);
    EXPECT_EQ(ScreenMetrics::Orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(ScreenMetrics::Device(), DeviceOrientation::Portrait);
    ScreenMetrics::ConfigureDisplay(2400, 1080);
    EXPECT_EQ(ScreenMetrics::Orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_THROW(ScreenMetrics::ConfigureDisplay(0, 100), System::ArgumentOutOfRangeException);
    EXPECT_THROW(ScreenMetrics::ConfigureDisplay(100, ScreenMetrics::MAX_SIDE + 1),
                 System::ArgumentOutOfRangeException);
    EXPECT_EQ(ScreenMetrics::Width(), 2400);
}

TEST_F(ScreenMetricsTest, AutomaticRotationFollowsTheDeviceAmongTheAllowedSides) {
    ScreenMetrics::ConfigureDisplay(1080, 2400);
    ScreenMetrics::SetAutorotateTo(ScreenOrientation::Portrait, false);
    ScreenMetrics::SetAutorotateTo(ScreenOrientation::PortraitUpsideDown, false);
    ScreenMetrics::SetOrientation(ScreenOrientation::AutoRotation);
    // Still held upright, which is not allowed: the screen stays as it is.
    EXPECT_EQ(ScreenMetrics::Orientation(), ScreenOrientation::Portrait);
    ScreenMetrics::SetDeviceOrientation(DeviceOrientation::LandscapeRight);
    EXPECT_EQ(ScreenMetrics::Orientation(), ScreenOrientation::LandscapeRight);
    EXPECT_EQ(ScreenMetrics::Width(), 2400);
    ScreenMetrics::SetDeviceOrientation(DeviceOrientation::Portrait);
    EXPECT_EQ(ScreenMetrics::Orientation(), ScreenOrientation::LandscapeRight);
    ScreenMetrics::SetDeviceOrientation(DeviceOrientation::FaceUp);
    EXPECT_EQ(ScreenMetrics::Orientation(), ScreenOrientation::LandscapeRight);
    // A fixed orientation ends the automatic rotation.
    ScreenMetrics::SetOrientation(ScreenOrientation::Portrait);
    ScreenMetrics::SetDeviceOrientation(DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(ScreenMetrics::Orientation(), ScreenOrientation::Portrait);
    EXPECT_FALSE(ScreenMetrics::IsAutoRotation());
}

TEST_F(ScreenMetricsTest, TheSafeAreaTurnsWithTheDevice) {
    // A portrait phone with an 80-pixel notch at the top and a 40-pixel bar at the bottom.
    ScreenMetrics::ConfigureDisplay(1080, 2400);
    ScreenMetrics::SetSafeArea({0, 40, 1080, 2280});
    struct Case {
        ScreenOrientation orientation;
        Rect safe;
    };
    const std::vector<Case> cases = {
        // Turned on its left side, the notch is on the left and the bar on the right.
        {ScreenOrientation::LandscapeLeft, {80, 0, 2280, 1080}},
        {ScreenOrientation::LandscapeRight, {40, 0, 2280, 1080}},
        {ScreenOrientation::PortraitUpsideDown, {0, 80, 1080, 2280}},
        {ScreenOrientation::Portrait, {0, 40, 1080, 2280}},
    };
    for (const Case& c : cases) {
        ScreenMetrics::SetOrientation(c.orientation);
        EXPECT_EQ(ScreenMetrics::SafeArea(), c.safe) << static_cast<int>(c.orientation);
    }
    // Set while in landscape, read back in portrait.
    ScreenMetrics::SetOrientation(ScreenOrientation::LandscapeLeft);
    ScreenMetrics::SetSafeArea({100, 0, 2300, 1080});
    ScreenMetrics::SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(ScreenMetrics::SafeArea(), (Rect{0, 0, 1080, 2300}));
}

TEST_F(ScreenMetricsTest, RefusesAnUnusableSafeAreaAndKeepsTheLastOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ScreenMetrics::SetSafeArea({10, 0, 1270, 720});
    const uint64_t version = ScreenMetrics::Version();
    EXPECT_THROW(ScreenMetrics::SetSafeArea({nan, 0, 100, 100}), System::ArgumentOutOfRangeException);
    EXPECT_THROW(ScreenMetrics::SetSafeArea({0, 0, -1, 100}), System::ArgumentOutOfRangeException);
    EXPECT_EQ(ScreenMetrics::SafeArea(), (Rect{10, 0, 1270, 720}));
    EXPECT_EQ(ScreenMetrics::Version(), version);
    // One that reaches past the screen while the platform catches up is taken as it is.
    ScreenMetrics::SetSafeArea({0, 0, 1282, 720});
    EXPECT_EQ(ScreenMetrics::SafeArea().width, 1282);
    EXPECT_GT(ScreenMetrics::Version(), version);
}

}  // namespace
