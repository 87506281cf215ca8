#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/render/png_presenter.h"
#include "platform/render/rasterizer.h"
#include "platform/render/render_fixtures.h"
#include "platform/render/sdl_window_presenter.h"
#include "platform/render/texture.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace {

using namespace Platform;
using namespace Platform::Render;
using namespace RenderFixtures;

// An opaque frame with a picture in it, as the renderer leaves one.
Framebuffer SampleFrame(int width, int height) {
    const Texture texture(Pattern(16, 12, false, 31));
    DrawList list;
    list.Begin(&texture);
    list.AddQuad(Rect{3, 2, static_cast<float>(width) - 9, static_cast<float>(height) - 5}, Rect{0, 0, 1, 1},
                 Color32{255, 255, 255, 255});
    Framebuffer frame(width, height);
    frame.Clear(Color32{20, 30, 40, 255});
    Rasterizer().Draw(list, frame);
    return frame;
}

TEST(PngPresenterTest, WritesFramesThatAnIndependentDecoderReadsBack) {
    TestSupport::TempDir dir;
    const Framebuffer frame = SampleFrame(72, 40);
    const std::filesystem::path path = dir / "screens" / "frame_0050.png";
    const auto written = PngPresenter::Write(frame, path);
    ASSERT_TRUE(written) << written.message;
    EXPECT_EQ(written.value, std::filesystem::file_size(path));
    ASSERT_EQ(RunTool({PYTHON, PngReference().string(), "decode", path.string(), (dir / "back.raw").string()},
                      dir / "python.log"),
              0)
        << TestSupport::ReadFile(dir / "python.log");
    EXPECT_EQ(ReadRaw(dir / "back.raw", 72, 40).rgba, frame.ToBitmap().rgba);
    // Written again over itself, and nothing but the picture is left in the directory.
    ASSERT_TRUE(PngPresenter::Write(frame, path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "screens"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(PngPresenterTest, ReportsPlacesThatCannotBeWritten) {
    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir / "file", "not a directory");
    std::filesystem::create_directories(dir / "taken.png");
    const Framebuffer frame = SampleFrame(8, 8);
    // Below a file, and over a directory.
    for (const std::filesystem::path& path : {dir / "file" / "shot.png", dir / "taken.png"}) {
        const auto written = PngPresenter::Write(frame, path);
        EXPECT_EQ(written.failure, ImageFailure::WriteFailed) << written.message;
        EXPECT_EQ(written.message.rfind(path.string() + ": ", 0), 0u) << written.message;
    }
    EXPECT_EQ(TestSupport::ReadFile(dir / "file"), "not a directory");
    EXPECT_EQ(PngPresenter::Write(Framebuffer(), dir / "empty.png").failure, ImageFailure::InvalidImage);
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

// Sets SDL's video driver for one window and puts the old setting back.
class VideoDriver {
  public:
    explicit VideoDriver(const char* name) {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) {
            old_ = old;
            had_ = true;
        }
        setenv("SDL_VIDEODRIVER", name, 1);
    }
    ~VideoDriver() {
        if (had_) {
            setenv("SDL_VIDEODRIVER", old_.c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
    }
    VideoDriver(const VideoDriver&) = delete;
    VideoDriver& operator=(const VideoDriver&) = delete;

  private:
    std::string old_;
    bool had_ = false;
};

// Shows a frame in a window of its own size and in a wider one, reads each back, and hands on input.
void ShowReadAndClick(const char* driver) {
    const Framebuffer frame = SampleFrame(64, 48);
    std::string error;
    {
        auto window = SdlWindowPresenter::Open({.title = "test", .width = 64, .height = 48}, &error);
        ASSERT_NE(window, nullptr) << error;
        EXPECT_EQ(window->VideoDriver(), driver);
        ASSERT_TRUE(window->Present(frame)) << window->LastError();
        const Bitmap shown = window->ReadPixels();
        EXPECT_EQ(shown.rgba, frame.ToBitmap().rgba);

        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 40;
        click.button.y = 10;
        SDL_PushEvent(&click);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        std::vector<WindowEvent> events;
        window->PollEvents(events);
        bool down = false;
        bool closed = false;
        for (const WindowEvent& e : events) {
            if (e.kind == WindowEvent::Kind::PointerDown) {
                down = true;
                EXPECT_FLOAT_EQ(e.position.x, 40.5f);
                EXPECT_FLOAT_EQ(e.position.y, 48 - 10.5f);
            }
            closed = closed || e.kind == WindowEvent::Kind::Close;
        }
        EXPECT_TRUE(down);
        EXPECT_TRUE(closed);
    }
    // Twice as wide: the frame in the middle at its own size, black bars beside it.
    auto wide = SdlWindowPresenter::Open({.title = "test", .width = 128, .height = 48}, &error);
    ASSERT_NE(wide, nullptr) << error;
    ASSERT_TRUE(wide->Present(frame));
    const Bitmap shown = wide->ReadPixels();
    ASSERT_EQ(shown.width, 128);
    const Bitmap expected = frame.ToBitmap();
    for (int y = 0; y < 48; ++y) {
        EXPECT_EQ(shown.Row(y)[0], 0);
        EXPECT_EQ(shown.Row(y)[127 * 4], 0);
        EXPECT_TRUE(std::equal(expected.Row(y), expected.Row(y) + expected.Stride(), shown.Row(y) + 32 * 4))
            << y;
    }
}

TEST(SdlWindowPresenterTest, ShowsFramesHeadless) {
    VideoDriver use("dummy");
    ShowReadAndClick("dummy");
}

// Run by the tests below in a process of its own (on a virtual display, or with the offscreen driver);
// skipped otherwise.
TEST(SdlWindowPresenterTest, ShowsFramesInAChildProcess) {
    const char* driver = std::getenv("REELSHELL_TEST_SDL_DRIVER");
    if (driver == nullptr) {
        GTEST_SKIP() << "started by ShowsFramesUnderXvfb and ShowsFramesWithTheOffscreenDriver";
    }
    VideoDriver use(driver);
    ShowReadAndClick(driver);
}

// Runs the test above in a child with `driver`, under `wrapper` (xvfb-run) when given. The drivers that
// load X11 or EGL leave allocations of those libraries behind at exit, which a sanitizer build would count
// as leaks of this program; the child does not look for leaks.
void RunInChild(const char* driver, const std::vector<std::string>& extraEnv) {
    TestSupport::TempDir dir;
    std::vector<std::string> args;
    args.push_back(std::filesystem::read_symlink("/proc/self/exe").string());
    args.push_back("--gtest_filter=SdlWindowPresenterTest.ShowsFramesInAChildProcess");
    std::vector<std::string> env = {std::string("REELSHELL_TEST_SDL_DRIVER=") + driver,
                                    "ASAN_OPTIONS=detect_leaks=0"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    const int status = TestSupport::ChildProcess::Run(
        {.args = args, .env = env, .outputFile = dir / "child.log"}, std::chrono::seconds(60));
    const std::string log = TestSupport::ReadFile(dir / "child.log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("[  PASSED  ] 1 test."), std::string::npos) << log;
    EXPECT_EQ(log.find("SKIPPED"), std::string::npos) << log;
}

TEST(SdlWindowPresenterTest, ShowsFramesWithTheOffscreenDriver) {
    RunInChild("offscreen", {});
}

// On an X server of the test's own, which picks its display itself: tests that start together never share
// one.
TEST(SdlWindowPresenterTest, ShowsFramesUnderXvfb) {
    TestSupport::TempDir dir;
    const TestSupport::VirtualDisplay display(dir.Path());
    ASSERT_FALSE(display.Display().empty()) << display.Log();
    RunInChild("x11", {"DISPLAY=" + display.Display()});
}

TEST(SdlWindowPresenterTest, ReportsWhenThereIsNoDisplay) {
    VideoDriver use("no-such-driver");
    std::string error;
    EXPECT_EQ(SdlWindowPresenter::Open({}, &error), nullptr);
    EXPECT_NE(error.find("cannot start SDL video"), std::string::npos) << error;
}

}  // namespace
