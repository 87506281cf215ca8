// Aspect fitting: an element scaled uniformly to cover its parent or the screen in width, height or both,
// never below its own size except for Both over a parent, and centred on the screen in full-screen mode.
#include "widgets/layout/game_aspect_ratio_fitter.h"
#include "platform/ui/ui_fixture.h"
#include "widgets/widget_types.h"

namespace WidgetsTest {
namespace {

using namespace Platform;
using Zub::UI::GameAspectRatioFitter;
using Mode = GameAspectRatioFitter::FitMode;
using Target = GameAspectRatioFitter::FitTarget;

// Builds elements under a parent of a chosen size and counts the ScaleChange signals of the
// fitters it makes.
class AspectFitterTest : public UiTest::UiFixture {
  protected:
    AspectFitterTest() { Framework::Widgets::RegisterWidgetTypes(); }

    // The parent sits off centre, at {100, 50}, so centring on the screen has a real distance to
    // correct. The listener is added before UpdateScale, so a signal from that first call is
    // counted too.
    GameAspectRatioFitter* Fit(Vector2 own, Vector2 parentSize, Mode mode, Target target, float factor = 1) {
        GameObject* parent = Child(MakeCanvas()->GetGameObject(), "Parent", parentSize, {100, 50});
        GameObject* element = Child(parent, "Element", own);
        auto* fitter = element->AddComponent<GameAspectRatioFitter>();
        fitter->_fitMode = mode;
        fitter->_fitTarget = target;
        fitter->_scaleFactor = factor;
        fitter->ScaleChange.Add([this] { ++scaleChanges; });
        fitter->UpdateScale();
        return fitter;
    }
    float ScaleOf(const GameAspectRatioFitter* fitter) const {
        return fitter->GetGameObject()->GetTransform()->LocalScale().x;
    }
    int scaleChanges = 0;
};

TEST_F(AspectFitterTest, TheScaleCoversTheTargetAsTheModeAsks) {
    struct Case {
        const char* what;
        Vector2 own, parent;
        Mode mode;
        Target target;
        float factor, scale;
    };
    // Width and Height divide the target's side by the element's own: 300 / 100 = 3 and 100 / 40 =
    // 2.5. Both takes the larger ratio, as in max(800 / 200, 600 / 100) = 6. A ratio below 1, such
    // as 50 / 100, is raised to 1, except for Both over a parent, where max(100 / 200, 50 / 200) =
    // 0.5 stands. The factor multiplies the result: 3 * 0.5 = 1.5.
    const Case cases[] = {
        {"width into a wider parent", {100, 40}, {300, 40}, Mode::Width, Target::Parent, 1, 3},
        {"width into a narrower parent", {100, 40}, {50, 40}, Mode::Width, Target::Parent, 1, 1},
        {"height", {100, 40}, {100, 100}, Mode::Height, Target::Parent, 1, 2.5f},
        {"both, the larger ratio", {200, 100}, {100, 100}, Mode::Both, Target::Parent, 1, 1},
        {"both may shrink over a parent", {200, 200}, {100, 50}, Mode::Both, Target::Parent, 1, 0.5f},
        {"times the factor", {100, 40}, {300, 40}, Mode::Width, Target::Parent, 0.5f, 1.5f},
        {"both over the 800 x 600 screen", {200, 100}, {10, 10}, Mode::Both, Target::FullScreen, 1, 6},
        {"both never shrinks on the screen", {1600, 1600}, {10, 10}, Mode::Both, Target::FullScreen, 1, 1},
    };
    for (const Case& c : cases) {
        const GameAspectRatioFitter* fitter = Fit(c.own, c.parent, c.mode, c.target, c.factor);
        EXPECT_FLOAT_EQ(ScaleOf(fitter), c.scale) << c.what;
        EXPECT_EQ(fitter->GetGameObject()->GetTransform()->LocalScale(), (Vector3{c.scale, c.scale, c.scale}))
            << c.what;
    }
}

TEST_F(AspectFitterTest, FullScreenCentresTheElementOnTheScreenAndSaysSo) {
    GameAspectRatioFitter* fitter = Fit({200, 100}, {10, 10}, Mode::Both, Target::FullScreen);
    EXPECT_EQ(scaleChanges, 1);
    const Vector3 world = fitter->GetGameObject()->GetTransform()->Position();
    // The centre of the 800 x 600 screen is {400, 300}, whatever offset the parent has.
    EXPECT_NEAR(world.x, 400, 1e-3);
    EXPECT_NEAR(world.y, 300, 1e-3);
}

TEST_F(AspectFitterTest, NothingHappensWithoutARectangularParentOrWithASizeOfZero) {
    // This object has no parent at all, so there is no target to measure and no signal is sent.
    GameObject* lone = GameObject::Create("Lone");
    lone->AddComponent<UI::RectTransform>();
    auto* fitter = lone->AddComponent<GameAspectRatioFitter>();
    fitter->ScaleChange.Add([this] { ++scaleChanges; });
    fitter->UpdateScale();
    EXPECT_EQ(scaleChanges, 0);
    // The width ratio alone would give 300 / 100 = 3, but a height of zero stops the update even
    // in Width mode.
    const GameAspectRatioFitter* flat = Fit({100, 0}, {300, 40}, Mode::Width, Target::Parent);
    EXPECT_FLOAT_EQ(ScaleOf(flat), 1);
    EXPECT_EQ(scaleChanges, 0);
}

TEST_F(AspectFitterTest, ItFollowsItsOwnSizeAndANewParent) {
    GameAspectRatioFitter* fitter = Fit({100, 40}, {300, 40}, Mode::Width, Target::Parent);
    Frame();  // laid out once
    RectOf(fitter->GetGameObject())->SetSizeDelta({150, 40});
    Frame();
    // The wider element needs less scaling: 300 / 150 = 2. No call to UpdateScale is made; the
    // change of size triggers it.
    EXPECT_FLOAT_EQ(ScaleOf(fitter), 2);
    GameObject* wide = Child(MakeCanvas("Other")->GetGameObject(), "Wide", {600, 40});
    fitter->GetGameObject()->SetParent(wide);
    Frame();
    // The new parent is 600 wide and the element still 150, so the scale becomes 600 / 150 = 4.
    EXPECT_FLOAT_EQ(ScaleOf(fitter), 4);
}

}  // namespace
}  // namespace WidgetsTest
