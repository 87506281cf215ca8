// What a blurred popup backdrop looks like, against a golden picture: the game behind the popup blurred and
// dimmed, with the popup's own panel sharp on top and left out of the blur, painted by the software
// rasterizer on a small screen.
#include "platform/camera/camera.h"
#include "platform/effects/captured_image_effect.h"
#include "platform/effects/draw_list_painter.h"
#include "platform/effects/effects_types.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_fixture.h"
#include "support/golden_image.h"
#include "widgets/resets/popup_mask_controller.h"
#include "widgets/widget_types.h"

namespace PopupBackdropDrawingTests {
namespace {

using namespace UiTest;
using Zub::UI::PopupMaskController;

class PopupBackdropDrawingTest : public UiFixture {
  protected:
    PopupBackdropDrawingTest() {
        Framework::Widgets::RegisterWidgetTypes();
        Platform::Effects::RegisterEffectsTypes();
        ScreenMetrics::ConfigureDisplay(160, 120);
        canvas = MakeCanvas();
        GameObject::Create("Camera")->AddComponent<Camera>()->SetCullingMask(
            ~(1 << PopupMaskController::HideLayer));
    }

    Render::Bitmap Paint() { return painter.PaintScreen({20, 24, 40, 255}).ToBitmap(); }

    Canvas* canvas;
    Platform::Effects::DrawListPainter painter;
};

TEST_F(PopupBackdropDrawingTest, TheGameBehindIsBlurredAndDimmedAndThePanelStaysSharp) {
    // The game: a white band and a gold square.
    Child(canvas->GetGameObject(), "Band", {160, 30}, {0, 30})->AddComponent<Image>();
    Child(canvas->GetGameObject(), "Coin", {30, 30}, {-45, -25})
        ->AddComponent<Image>()
        ->SetColor({1, 0.8f, 0.2f, 1});
    GameObject* window = Child(canvas->GetGameObject(), "Window", {160, 120});
    GameObject* backdrop = Child(window, "Backdrop", {160, 120});
    backdrop->SetActive(false);
    auto* blur = Child(backdrop, "Blur", {160, 120})->AddComponent<Platform::Effects::CapturedImageEffect>();
    blur->SetDownsample(2);
    blur->SetBlurRadius(3);
    Image* dim = Child(backdrop, "Dim", {160, 120})->AddComponent<Image>();
    dim->SetColor({0, 0, 0, 1});
    Child(window, "Panel", {70, 50}, {30, -20})->AddComponent<Image>()->SetColor({0.2f, 0.5f, 1, 1});
    auto* mask = backdrop->AddComponent<PopupMaskController>();
    mask->mode = PopupMaskController::MaskMode::Blur;
    mask->_dimImage.Reset(dim);
    mask->_blurBg.Reset(blur);
    Frame();
    backdrop->SetActive(true);
    Frame();
    EXPECT_TRUE(TestSupport::MatchesGolden(Paint(), "widgets/golden/popup_blur.png"));
}

}  // namespace
}  // namespace PopupBackdropDrawingTests
