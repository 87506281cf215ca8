// What the display shows while a camera has image effects: the window and the screenshots get the
// post-processed frame, the drawn frame still repaints only what changed, and when the last effect stops
// the plain frame is shown again at once.
#include <cstdlib>
#include <filesystem>

#include "display_fixture.h"
#include "platform/camera/camera.h"
#include "platform/camera/image_effect.h"
#include "platform/ui/image.h"

namespace PostProcessTests {
namespace {

using namespace Platform;
using namespace Platform::UI;

// Turns every colour into its opposite.
class Invert final : public ImageEffect {
  public:
    void OnRenderImage(const Render::Framebuffer& source, Render::Framebuffer& destination) override {
        destination = source;
        for (int y = 0; y < destination.Height(); ++y) {
            uint8_t* row = destination.Row(y);
            for (int x = 0; x < destination.Width() * 4; ++x) {
                if (x % 4 != 3) {
                    row[x] = static_cast<uint8_t>(255 - row[x]);
                }
            }
        }
        ++calls;
    }
    int calls = 0;
};

class PostProcessTest : public DisplayTest::DisplayFixture {
  protected:
    static Display::DisplayOptions WithWindow() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Display::DisplayOptions options;
        options.window = true;
        return options;
    }
    PostProcessTest() : DisplayFixture(64, 48, WithWindow()) {
        Canvas* canvas = MakeCanvas();
        Child(canvas->GetGameObject(), "Back", {64, 48})
            ->AddComponent<Image>()
            ->SetColor({0.2f, 0.4f, 0.6f, 1});
        dot = Child(MakeCanvas("Top", 1)->GetGameObject(), "Dot", {4, 4})->AddComponent<Image>();
        dot->SetColor({1, 0, 0, 1});
        invert = GameObject::Create("Camera")->AddComponent<Invert>();
        invert->GetGameObject()->AddComponent<Camera>();
    }
    ~PostProcessTest() override { unsetenv("SDL_VIDEODRIVER"); }

    Color32 Window(int x, int y) {
        const Render::Bitmap pixels = display->Window()->ReadPixels();
        const uint8_t* p = pixels.Row(y) + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    Image* dot;
    Invert* invert;
};

TEST_F(PostProcessTest, TheWindowAndScreenshotsShowTheEffectsAndTheFrameStillRepaintsOnlyWhatChanged) {
    ASSERT_TRUE(display->HasWindow());
    Frame();
    EXPECT_EQ(invert->calls, 1);
    const Color32 drawn = display->Renderer().Frame().Pixel(2, 2);
    EXPECT_EQ(Window(2, 2).r, 255 - drawn.r);
    EXPECT_EQ(Window(32, 24).r, 0);  // the red dot, inverted
    EXPECT_EQ(display->Window()->ReadPixels().rgba, display->Shown().ToBitmap().rgba);

    dot->SetColor({0, 1, 0, 1});
    Frame();
    EXPECT_LE(display->Renderer().GetStats().lastPixels, 64);  // the dot's square, not the screen
    EXPECT_EQ(Window(32, 24).g, 0);
    EXPECT_EQ(Window(32, 24).r, 255);
    Frame();  // nothing drawn, the effect still runs and is shown
    EXPECT_EQ(invert->calls, 3);
    EXPECT_EQ(display->GetTiming().framesPostProcessed, 3u);

    const std::filesystem::path shot = dir / "inverted.png";
    display->RequestScreenshot(shot.string());
    Frame();
    const Render::Bitmap written = Render::ImageCodec::DecodeFile(shot).value;
    ASSERT_EQ(written.width, 64);
    EXPECT_EQ(written.Row(24)[32 * 4 + 0], 255);

    invert->SetEnabled(false);  // nothing repainted, yet the plain frame must come back
    Frame();
    EXPECT_EQ(&display->Shown(), &display->Renderer().Frame());
    EXPECT_EQ(Window(32, 24).g, 255);
    EXPECT_EQ(Window(2, 2).r, drawn.r);
    Frame();
    EXPECT_EQ(invert->calls, 4);
    EXPECT_EQ(display->GetTiming().framesPostProcessed, 4u);
}

TEST_F(PostProcessTest, AnEffectOnADisabledCameraDoesNotRun) {
    invert->GetGameObject()->GetComponent<Camera>()->SetEnabled(false);
    Frame();
    Frame();
    EXPECT_EQ(invert->calls, 0);
    EXPECT_EQ(display->GetTiming().framesPostProcessed, 0u);
    EXPECT_EQ(display->Window()->ReadPixels().rgba, display->Renderer().Frame().ToBitmap().rgba);
}

}  // namespace
}  // namespace PostProcessTests
