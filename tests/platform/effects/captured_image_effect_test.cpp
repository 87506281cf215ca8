// The captured-screen blur image: a capture of the interface as the cameras draw it, without what sits on
// a layer they leave out, shrunk and blurred for real, and released with its texture.
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/effects/box_blur.h"
#include "platform/effects/captured_image_effect.h"
#include "platform/effects/effects_types.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_fixture.h"

namespace CapturedImageEffectTests {

using namespace UiTest;
using Platform::Effects::BoxBlur;
using Platform::Effects::CapturedImageEffect;

class CapturedImageEffectTest : public UiFixture {
  protected:
    CapturedImageEffectTest() {
        Platform::Effects::RegisterEffectsTypes();
        Canvas* canvas = MakeCanvas();
        // The left half of the screen white, the right half black (the cleared background).
        Child(canvas->GetGameObject(), "White", {400, 600}, {-200, 0})->AddComponent<Image>();
        popup = Child(canvas->GetGameObject(), "Popup", {800, 600});
        popup->AddComponent<Canvas>();
        blur = Child(popup, "Blur", {800, 600})->AddComponent<CapturedImageEffect>();
        blur->SetDownsample(1);
        blur->SetBlurRadius(4);
        blur->SetIterations(3);
        auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->SetCullingMask(~(1 << 20));
        Frame();
    }

    GameObject* popup;
    CapturedImageEffect* blur;
};

TEST_F(CapturedImageEffectTest, CapturesTheScreenWithoutTheHiddenLayerAndBlursItsEdges) {
    popup->SetLayer(20);
    blur->Capture();
    popup->SetLayer(0);
    ASSERT_TRUE(blur->HasCapture());
    const Texture2D* texture = blur->Texture();
    ASSERT_EQ(texture->Width(), 800);
    // Far from the edge the halves keep their colours; at the edge (x = 400) they blend.
    EXPECT_NEAR(texture->GetPixel(100, 300).r, 1, 0.01);
    EXPECT_NEAR(texture->GetPixel(700, 300).r, 0, 0.01);
    EXPECT_NEAR(texture->GetPixel(400, 300).r, 0.5, 0.15);
    EXPECT_GT(texture->GetPixel(396, 300).r, 0.55);
    EXPECT_LT(texture->GetPixel(396, 300).r, 0.99);
}

TEST_F(CapturedImageEffectTest, ShrinksByItsFactorAndReleasesTheTextureItMade) {
    blur->SetDownsample(4);
    popup->SetLayer(20);
    blur->Capture();
    popup->SetLayer(0);
    const Ref<Texture2D> texture(blur->Texture());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 200);
    EXPECT_EQ(texture->Height(), 150);
    blur->Capture();  // a second capture replaces the first
    Frame();
    EXPECT_FALSE(texture);  // destroyed
    const Ref<Texture2D> second(blur->Texture());
    blur->Release();
    EXPECT_FALSE(blur->HasCapture());
    EXPECT_EQ(blur->Texture(), nullptr);
    Frame();
    EXPECT_FALSE(second);
}

TEST(BoxBlurTest, SpreadsAPointEvenlyAndKeepsFlatAreasAsTheyAre) {
    Render::Framebuffer image(21, 21);
    image.Clear({0, 0, 0, 0});
    image.Fill({10, 10, 1, 1}, {255, 255, 255, 255});
    BoxBlur::Blur(image, 2, 1);
    // One pass of a 5 x 5 box: the point's energy spread over 25 pixels.
    EXPECT_EQ(image.Row(10)[10 * 4 + 3], 10);
    EXPECT_EQ(image.Row(8)[12 * 4 + 3], 10);
    EXPECT_EQ(image.Row(7)[10 * 4 + 3], 0);
    Render::Framebuffer flat(8, 8);
    flat.Clear({40, 80, 120, 255});
    BoxBlur::Blur(flat, 3, 3);
    EXPECT_EQ(flat.Pixel(0, 7), (Color32{40, 80, 120, 255}));
    EXPECT_EQ(BoxBlur::Shrink(flat, 3).Width(), 3);
}

}  // namespace CapturedImageEffectTests
