// The popup backdrop and the fade shortcuts against the real renderer and tween library: a dimmed or
// blurred backdrop whose blur is a capture without the window (which gets its layer back, also when the
// backdrop is hidden), and fades of skeletons, UI effects and percentage texts that die with their
// targets.
#include "platform/camera/camera.h"
#include "platform/effects/captured_image_effect.h"
#include "platform/effects/effects_types.h"
#include "platform/skeleton/rig_graphic.h"
#include "platform/skeleton/rig_types.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_effect.h"
#include "platform/ui/ui_fixture.h"
#include "widgets/resets/engine_extension_methods.h"
#include "widgets/resets/popup_mask_controller.h"
#include "widgets/widget_types.h"

namespace PopupAndFadesTests {
namespace {

using namespace UiTest;
using Platform::Effects::CapturedImageEffect;
using Zub::UI::PopupMaskController;

// Runs the popup mask and the fade shortcuts frame by frame and reads the results off the
// components they change. The mask fixture puts a window over a game picture and leaves the
// backdrop inactive; a test picks the mode and then activates it, since showing sets the alphas
// and takes the capture, and hiding cleans up. The fade tests start tweens on live components,
// step the engine at 60 frames a second and use the count of playing tweens to tell whether one
// outlived its end or its target.
class PopupMaskTest : public UiFixture {
  protected:
    PopupMaskTest() {
        Framework::Widgets::RegisterWidgetTypes();
        Platform::Effects::RegisterEffectsTypes();
        Canvas* canvas = MakeCanvas();
        // The game behind: white on the left half; the window: a red panel over it.
        Child(canvas->GetGameObject(), "Game", {400, 600}, {-200, 0})->AddComponent<Image>();
        window = Child(canvas->GetGameObject(), "Window", {800, 600});
        window->SetLayer(5);
        backdrop = Child(window, "Backdrop", {800, 600});
        // Inactive before the mask is added, so the references below are in place and a test can
        // still choose the mode before the first show.
        backdrop->SetActive(false);
        dim = Child(backdrop, "Dim", {800, 600})->AddComponent<Image>();
        blur = Child(backdrop, "Blur", {800, 600})->AddComponent<CapturedImageEffect>();
        // A factor of 1 keeps the capture at screen size, so the tests can read it at screen
        // positions such as (700, 300).
        blur->SetDownsample(1);
        Image* panel = Child(window, "Panel", {400, 600}, {-200, 0})->AddComponent<Image>();
        panel->SetColor({1, 0, 0, 1});
        mask = backdrop->AddComponent<PopupMaskController>();
        mask->_dimImage.Reset(dim);
        mask->_blurBg.Reset(blur);
        auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
        // The mask has each bit set but the one for HideLayer, so a window moved to that layer
        // drops out of what this camera draws.
        camera->SetCullingMask(~(1 << PopupMaskController::HideLayer));
        Frame();
    }

    GameObject* window;
    GameObject* backdrop;
    Image* dim;
    CapturedImageEffect* blur;
    PopupMaskController* mask;
};

TEST_F(PopupMaskTest, DimModeShowsTheDimImageAndHidesTheBlurWithoutCapturing) {
    backdrop->SetActive(true);
    EXPECT_FLOAT_EQ(dim->RendererAlpha(), 1);
    EXPECT_FLOAT_EQ(blur->RendererAlpha(), 0);
    EXPECT_FALSE(blur->HasCapture());
    EXPECT_EQ(window->GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(window->Layer(), 5);
}

TEST_F(PopupMaskTest, BlurModeCapturesTheScreenWithoutTheWindowAndPutsTheWindowBack) {
    mask->mode = PopupMaskController::MaskMode::Blur;
    backdrop->SetActive(true);
    // The dim image stays on together with the blur, but at 0.35 where dim mode uses 1.
    EXPECT_FLOAT_EQ(dim->RendererAlpha(), 0.35f);
    EXPECT_FLOAT_EQ(blur->RendererAlpha(), 1);
    ASSERT_TRUE(blur->HasCapture());
    // The game's white, not the window's red panel over it.
    EXPECT_NEAR(blur->Texture()->GetPixel(100, 300).g, 1, 0.01);
    // Neither the game nor the red panel reaches the right half, since both are 400 wide around
    // -200, so there is no red here.
    EXPECT_NEAR(blur->Texture()->GetPixel(700, 300).r, 0, 0.01);
    EXPECT_EQ(window->Layer(), 5);
    EXPECT_EQ(mask->_prevLayer, -1);
    ASSERT_NE(window->GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(mask->_canvas.Get(), window->GetComponent<Canvas>());
    EXPECT_NE(window->GetComponent<GraphicRaycaster>(), nullptr);
    backdrop->SetActive(false);
    EXPECT_FALSE(blur->HasCapture());
    // Shown again, the recorded canvas is used rather than another added.
    backdrop->SetActive(true);
    size_t canvases = 0;
    for (const auto& component : window->Components()) {
        // GetComponent would hand back a single canvas even if there were two, so the whole
        // component list is counted.
        canvases += dynamic_cast<Canvas*>(component.get()) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(canvases, 1u);
}

TEST_F(PopupMaskTest, TheWindowGetsItsLayerBackWhenTheBackdropIsHiddenBetweenHideAndRestore) {
    // A layer change left in place (as by a capture that failed part way) is undone on hiding.
    mask->_prevLayer = 5;
    window->SetLayer(PopupMaskController::HideLayer);
    backdrop->SetActive(true);  // Dim mode: no capture, so the window stays hidden until...
    EXPECT_EQ(window->Layer(), PopupMaskController::HideLayer);
    // Hiding puts back the layer kept in _prevLayer, here 5, and then clears the record to -1.
    backdrop->SetActive(false);
    EXPECT_EQ(window->Layer(), 5);
    EXPECT_EQ(mask->_prevLayer, -1);
}

TEST_F(PopupMaskTest, MissingGraphicsAndAMissingWindowAreSkipped) {
    mask->mode = PopupMaskController::MaskMode::Blur;
    mask->_blurBg.Reset(nullptr);
    mask->_dimImage.Reset(nullptr);
    backdrop->SetActive(true);
    // Blur mode without a blur image takes no capture, so no canvas is added to the window either.
    EXPECT_EQ(window->GetComponent<Canvas>(), nullptr);
    backdrop->SetActive(false);
    // A backdrop without a parent captures without hiding anything.
    GameObject* lone = GameObject::Create("Lone");
    lone->SetActive(false);
    auto* loneBlur = lone->AddComponent<CapturedImageEffect>();
    auto* loneMask = lone->AddComponent<PopupMaskController>();
    loneMask->mode = PopupMaskController::MaskMode::Blur;
    loneMask->_blurBg.Reset(loneBlur);
    lone->SetActive(true);
    EXPECT_TRUE(loneBlur->HasCapture());
    Object::Destroy(lone);
    Frame();
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
}

class FadeTest : public UiFixture {
  protected:
    FadeTest() {
        Framework::Widgets::RegisterWidgetTypes();
        Platform::Rigs::RegisterRigTypes();
        canvas = MakeCanvas();
    }
    // A tween of 0.5 s spans 30 of these steps and one of 1 s spans 60.
    void Frames(int count) { engine->StepFrames(count, 1.0 / 60); }
    Canvas* canvas;
};

TEST_F(FadeTest, TheShortcutsFadeTheirTargetsOverTheirDurations) {
    GameObject* banner = Child(canvas->GetGameObject(), "Banner", {200, 50});
    auto* rig = banner->AddComponent<Platform::Rigs::RigGraphic>();
    // Three different colour channels, so a fade that touched more than alpha would show in the
    // checks on g and b.
    rig->SetColor({0.2f, 0.4f, 0.6f, 1});
    EngineExtensionMethods::DOFade(rig, 0, 0.5f, Platform::Motion::Ease::Linear);
    GameObject* grey = Child(canvas->GetGameObject(), "Grey", {10, 10});
    grey->AddComponent<Image>();
    auto* effect = grey->AddComponent<UIEffect>();
    effect->SetEffectFactor(0);
    EngineExtensionMethods::DOGreyFade(effect, 1, 0.5f);
    // Runs beside the grey fade on the same effect; one drives the factor, the other the colour,
    // so neither replaces the other.
    EngineExtensionMethods::DOColorFade(effect, {1, 0, 0, 1}, 0.5f);
    auto* text = Child(canvas->GetGameObject(), "Percent", {100, 30})->AddComponent<Text>();
    text->SetText("0%");
    EngineExtensionMethods::DOValue(text, 75, 0.5f);
    // 16 of 30 frames is about 0.53 of the way, which leaves a linear alpha near 0.47, inside the
    // 0.05 allowed around 0.5.
    Frames(16);
    EXPECT_NEAR(rig->GetColor().a, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(rig->GetColor().g, 0.4f);
    EXPECT_GT(effect->EffectFactor(), 0.3f);
    EXPECT_LT(effect->EffectFactor(), 1);
    // 36 frames in total, 0.6 s, so the 0.5 s tweens have ended and the exact end values can be
    // compared.
    Frames(20);
    EXPECT_FLOAT_EQ(rig->GetColor().a, 0);
    EXPECT_FLOAT_EQ(rig->GetColor().b, 0.6f);
    EXPECT_FLOAT_EQ(effect->EffectFactor(), 1);
    EXPECT_EQ(effect->EffectColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(text->GetText(), "75%");
    EXPECT_EQ(Platform::Motion::Tweens::TotalPlayingTweens(), 0);
}

TEST_F(FadeTest, ATargetDestroyedMidFadeTakesItsTweenAlongAndNoTargetIsRefused) {
    GameObject* banner = Child(canvas->GetGameObject(), "Banner", {200, 50});
    auto* rig = banner->AddComponent<Platform::Rigs::RigGraphic>();
    EngineExtensionMethods::DOFade(rig, 0, 1, Platform::Motion::Ease::OutQuad);
    auto* text = Child(canvas->GetGameObject(), "Percent", {100, 30})->AddComponent<Text>();
    EngineExtensionMethods::DOValue(text, 100, 1);
    Frames(10);
    EXPECT_EQ(Platform::Motion::Tweens::TotalPlayingTweens(), 2);
    Object::Destroy(banner);
    Object::Destroy(text->GetGameObject());
    Frames(2);
    EXPECT_EQ(Platform::Motion::Tweens::TotalPlayingTweens(), 0);
    // Runs past the 1 s the tweens would have lasted, so an error from a late write to a dead
    // target would show in the check at the end.
    Frames(60);
    EngineExtensionMethods::DOFade(nullptr, 1, 1, Platform::Motion::Ease::Linear);
    EngineExtensionMethods::DOGreyFade(nullptr, 1, 1);
    EngineExtensionMethods::DOColorFade(nullptr, {}, 1);
    EngineExtensionMethods::DOValue(nullptr, 1, 1);
    // One warning for each of the four null calls; none of them starts a tween.
    EXPECT_EQ(log.Count(LogType::Warning, "no object to animate"), 4u);
    EXPECT_EQ(Platform::Motion::Tweens::TotalPlayingTweens(), 0);
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
}

}  // namespace
}  // namespace PopupAndFadesTests
