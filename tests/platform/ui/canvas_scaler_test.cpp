// The canvas scaler's factors against hand-computed ones, its refusal of unusable settings, and the root
// canvas following the screen through an orientation flip.
#include <cmath>
#include <optional>
#include <vector>

#include "platform/ui/canvas_scaler.h"
#include "ui_fixture.h"

namespace UiTest {
namespace {

using Mode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::ScreenMatchMode;

// Checks how the scaler turns a screen size, a density and its settings into one factor. The first
// test asks for the factor directly; the others run whole frames, in which the scaler hands the
// factor to the canvas on its own object. There a new scaler setting is compared only after
// Frame(), so the order is set, run a frame, compare. When the settings give no usable factor, the
// canvas is expected to keep the last good one.
class CanvasScalerTest : public UiFixture {};

TEST_F(CanvasScalerTest, ComputesTheFactorOfEachMode) {
    // A match of 0 goes by width and 1 by height; a dpi of 0 stands for a screen that reports no
    // density.
    struct Case {
        const char* name;
        Mode mode;
        Match match;
        float matchWidthOrHeight;
        CanvasScaler::Unit unit;
        Vector2 screen;
        float dpi;
        float factor;
    };
    const auto points = CanvasScaler::Unit::Points;
    // A 1080 x 2400 phone against the 720 x 1280 reference: 1.5 by width, 1.875 by height.
    const std::vector<Case> cases = {
        {"by width", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, points, {1080, 2400}, 0, 1.5f},
        {"by height",
         Mode::ScaleWithScreenSize,
         Match::MatchWidthOrHeight,
         1,
         points,
         {1080, 2400},
         0,
         1.875f},
        {"halfway, logarithmically",
         Mode::ScaleWithScreenSize,
         Match::MatchWidthOrHeight,
         0.5f,
         points,
         {1080, 2400},
         0,
         std::sqrt(1.5f * 1.875f)},
        {"expand", Mode::ScaleWithScreenSize, Match::Expand, 0, points, {1080, 2400}, 0, 1.5f},
        {"shrink", Mode::ScaleWithScreenSize, Match::Shrink, 0, points, {1080, 2400}, 0, 1.875f},
        {"landscape screen by width",
         Mode::ScaleWithScreenSize,
         Match::MatchWidthOrHeight,
         0,
         points,
         {1280, 720},
         0,
         1280.0f / 720.0f},
        {"constant pixels",
         Mode::ConstantPixelSize,
         Match::MatchWidthOrHeight,
         0,
         points,
         {1080, 2400},
         0,
         1},
        {"points at 160 dpi",
         Mode::ConstantPhysicalSize,
         Match::MatchWidthOrHeight,
         0,
         points,
         {1, 1},
         160,
         160.0f / 72.0f},
        {"inches",
         Mode::ConstantPhysicalSize,
         Match::MatchWidthOrHeight,
         0,
         CanvasScaler::Unit::Inches,
         {1, 1},
         160,
         160},
        {"no density: the fallback",
         Mode::ConstantPhysicalSize,
         Match::MatchWidthOrHeight,
         0,
         points,
         {1, 1},
         0,
         96.0f / 72.0f},
    };
    // One scaler serves the whole table and keeps what it was given, so the loop writes all four
    // varying settings for each case, while the reference stays the same throughout.
    auto* scaler = GameObject::Create("Scaler")->AddComponent<CanvasScaler>();
    scaler->SetReferenceResolution({720, 1280});
    for (const Case& c : cases) {
        scaler->SetUiScaleMode(c.mode);
        scaler->SetScreenMatchMode(c.match);
        scaler->SetMatchWidthOrHeight(c.matchWidthOrHeight);
        scaler->SetPhysicalUnit(c.unit);
        const std::optional<float> factor = scaler->ComputeScaleFactor(c.screen, c.dpi);
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(factor) << c.name;
        // Tight enough to tell the logarithmic middle, sqrt(1.5 * 1.875) = 1.677, from the plain
        // average, 1.6875.
        EXPECT_NEAR(*factor, c.factor, 1e-4) << c.name;
    }
}

TEST_F(CanvasScalerTest, AnUnusableSettingKeepsTheLastFactorAndIsLoggedOnce) {
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->GetGameObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(Mode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({400, 300});
    Frame();
    // The fixture's screen is 800 x 600, twice the reference.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    scaler->SetReferenceResolution({0, 300});
    // Two frames with the same bad reference, so that a message repeated each frame would be
    // counted twice.
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    EXPECT_EQ(log.Count(LogType::Error, "CanvasScaler 'Canvas': its settings give no usable scale factor"),
              1u);
    // A negative factor in another mode is refused too: the canvas still has the 2 from the first
    // frame.
    scaler->SetUiScaleMode(Mode::ConstantPixelSize);
    scaler->SetScaleFactor(-3);
    Frame();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    // A script writing the canvas's factor directly gets the same refusal.
    canvas->SetScaleFactor(std::nanf(""));
    // No frame runs in between, so the refusal happens inside the setter.
    EXPECT_EQ(log.Count(LogType::Error, "Canvas 'Canvas': scale factor nan refused"), 1u);
}

TEST_F(CanvasScalerTest, TheRootCanvasFollowsTheScreenThroughAnOrientationFlip) {
    ScreenMetrics::ConfigureDisplay(720, 1280);
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->GetGameObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(Mode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({720, 1280});
    // With no size of its own and anchors in opposite corners, the panel takes the size of the
    // canvas and so shows that size in canvas units.
    GameObject* panel = Child(canvas->GetGameObject(), "Panel", {0, 0});
    RectOf(panel)->SetAnchorMin({0, 0});
    RectOf(panel)->SetAnchorMax({1, 1});
    Frame();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1);
    EXPECT_EQ(RectOf(panel)->GetRect().Size(), (Vector2{720, 1280}));
    // The root canvas is placed in pixels, at the middle of the screen: half of 720 x 1280.
    EXPECT_EQ(RectOf(canvas->GetGameObject())->Position(), (Vector3{360, 640, 0}));

    ScreenMetrics::SetOrientation(ScreenOrientation::LandscapeLeft);
    Frame();
    const float factor = 1280.0f / 720.0f;
    EXPECT_NEAR(canvas->ScaleFactor(), factor, 1e-5);
    EXPECT_NEAR(RectOf(panel)->GetRect().width, 720, 1e-3);
    // The flip makes the screen 1280 x 720. Matched by width, the canvas stays 720 units wide, and
    // its height becomes 720 / 1.778 = 405 units.
    EXPECT_NEAR(RectOf(panel)->GetRect().height, 720 / factor, 1e-3);
    EXPECT_EQ(RectOf(canvas->GetGameObject())->Position(), (Vector3{640, 360, 0}));
}

}  // namespace
}  // namespace UiTest
