// The frame presented: screenshots at given frames, every N frames and when scripts ask (inside the data
// directory only), a window that shows the frame, hands its pointer input to the interface and quits when
// closed; frames are drawn only while something looks at them.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "display_fixture.h"
#include "platform/display/screen_capture.h"
#include "platform/engine/application.h"
#include "platform/render/image_codec.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace DisplayTest {
namespace {

// Runs the display with three kinds of options and counts what it draws, writes and passes on.
// These options ask for frames 3 and 5 by name and every fourth frame into a directory, so eight
// frames give four files: 3, 4, 5 and 8. The other fixtures use default options, where a frame is
// drawn only when a script asks for a screenshot, and a window, where queued SDL events come back
// as clicks or a quit.
Display::DisplayOptions Shots(const std::filesystem::path& dir) {
    Display::DisplayOptions options;
    options.screenshotsAt = {{3, (dir / "third.png").string()}, {5, (dir / "shots" / "fifth.png").string()}};
    options.screenshotsEvery = 4;
    options.screenshotsDir = (dir / "every").string();
    return options;
}

class ScreenshotTest : public DisplayFixture {
  protected:
    ScreenshotTest() : DisplayFixture(64, 48) {
        // The options need the fixture's directory, which does not exist until the base class is
        // built, so the display is installed a second time here.
        Reinstall(Shots(dir.Path()));
        Canvas* canvas = MakeCanvas();
        // On the 64 x 48 screen the centred box covers 22 to 42 across and 14 to 34 down, so the
        // centre pixel read by the test lies well inside it.
        image = Child(canvas->GetGameObject(), "Box", {20, 20})->AddComponent<Image>();
        image->SetColor({1, 0, 0, 1});
    }
    Render::Bitmap Read(const std::filesystem::path& path) {
        return Render::ImageCodec::DecodeFile(path).value;
    }
    Image* image = nullptr;
};

TEST_F(ScreenshotTest, FramesAreWrittenWhereAndWhenAskedAndOnlyThoseDrawn) {
    for (int frame = 1; frame <= 8; ++frame) {
        Frame();
        if (frame == 3) {
            // Set after frame 3 has been written, so the third picture must still be red and the
            // fifth blue.
            image->SetColor({0, 0, 1, 1});  // drawn from frame 4 on
        }
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "third.png"));
    // The test never creates "shots" or "every"; writing a screenshot has to make its directories.
    EXPECT_TRUE(std::filesystem::exists(dir / "shots" / "fifth.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "every" / "frame-000004.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "every" / "frame-000008.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "every" / "frame-000006.png"));
    const Render::Bitmap third = Read(dir / "third.png");
    const Render::Bitmap fifth = Read(dir / "shots" / "fifth.png");
    ASSERT_EQ(third.width, 64);
    // Four bytes a pixel: byte 128 of row 24 is pixel (32, 24), with red at index 0 and blue at
    // index 2.
    const auto centre = [](const Render::Bitmap& b) { return b.Row(24) + 32 * 4; };
    EXPECT_EQ(centre(third)[0], 255);
    EXPECT_EQ(centre(fifth)[2], 255);
    EXPECT_EQ(centre(fifth)[0], 0);
    EXPECT_EQ(display->GetTiming().screenshots, 4u);
    EXPECT_EQ(log.Count(LogType::Log, "Screenshot "), 4u);
}

TEST_F(ScreenshotTest, AScreenshotThatCannotBeWrittenIsLoggedAndTheFramesGoOn) {
    // Must be in place before frame 3, so that the write fails there.
    std::filesystem::create_directories(dir / "third.png");  // a directory where the file should go
    for (int frame = 1; frame <= 4; ++frame) {
        Frame();
    }
    EXPECT_EQ(log.Count(LogType::Error, "Screenshot not written: " + (dir / "third.png").string()), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir / "every" / "frame-000004.png"));
}

class QuietDisplayTest : public DisplayFixture {};

TEST_F(QuietDisplayTest, NothingIsDrawnWhileNothingLooksAndScriptsWriteOnlyInsideTheDataDirectory) {
    Child(MakeCanvas()->GetGameObject(), "Box", {20, 20})->AddComponent<Image>();
    Frame();
    Frame();
    EXPECT_EQ(display->GetTiming().framesDrawn, 0u);
    Application::SetPaths(dir.Str(), dir.Str());
    // An absolute path, two that climb out of the directory (one by way of a subdirectory), one
    // with a leading dot that would stay inside, and an empty one. Each must return false and log
    // one error, five in all.
    for (const char* refused : {"/etc/shot.png", "../shot.png", "screens/../../shot.png", "./shot.png", ""}) {
        EXPECT_FALSE(Display::ScreenCapture::CaptureScreenshot(refused)) << refused;
    }
    EXPECT_EQ(log.Count(LogType::Error, "ScreenCapture: refused "), 5u);
    // The call only accepts the request: the file is there after the next Frame, which is the one
    // frame drawn. The frame after that draws nothing again.
    EXPECT_TRUE(Display::ScreenCapture::CaptureScreenshot("screens/shot.png"));
    Frame();
    EXPECT_TRUE(std::filesystem::exists(dir / "screens" / "shot.png"));
    EXPECT_EQ(display->GetTiming().framesDrawn, 1u);
    Frame();
    EXPECT_EQ(display->GetTiming().framesDrawn, 1u);
}

// The window with SDL's dummy driver, which needs no display.
class WindowTest : public DisplayFixture {
  protected:
    // Static because it runs to make the base class's argument, before this object exists. The
    // driver must be set before the display opens its window.
    static Display::DisplayOptions WithWindow() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Display::DisplayOptions options;
        options.window = true;
        return options;
    }
    WindowTest() : DisplayFixture(64, 48, WithWindow()) {}
    ~WindowTest() override { unsetenv("SDL_VIDEODRIVER"); }

    // Fills the button part of the event, which presses and releases share. SDL copies the event
    // into its queue, so a local one will do.
    static void Push(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
};

TEST_F(WindowTest, TheWindowShowsTheFrameClicksReachTheInterfaceAndClosingQuits) {
    ASSERT_TRUE(display->HasWindow());
    GameObject* go = Child(MakeCanvas()->GetGameObject(), "Ok", {32, 24});
    go->AddComponent<Image>()->SetColor({0, 1, 0, 1});
    int clicks = 0;
    go->AddComponent<Button>()->OnClick().Add([&clicks] { ++clicks; });
    Frame();
    EXPECT_EQ(display->Window()->ReadPixels().rgba, display->Renderer().Frame().ToBitmap().rgba);
    // A click in the middle of the window (y counted from its top).
    Push(SDL_MOUSEBUTTONDOWN, 32, 24);
    // Press and release are queued together and two frames run to take them in; they must add up
    // to exactly one click.
    Push(SDL_MOUSEBUTTONUP, 32, 24);
    Frame();
    Frame();
    EXPECT_EQ(clicks, 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Frame();
    // Either sign of quitting is accepted.
    EXPECT_TRUE(Application::IsQuitting() || engine->QuitRequested());
}

}  // namespace
}  // namespace DisplayTest
