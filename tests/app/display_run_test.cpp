// The real program draws its screen: screenshots at frames and every N frames of the sample's update
// screen, the same frames in a window on a virtual display (read back from the window) and with SDL's
// offscreen driver, and the display options it refuses.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/render/image_codec.h"
#include "platform/render/render_fixtures.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using Platform::Render::Bitmap;
using testing::HasSubstr;

struct RunResult {
    int status;
    std::string output;
};

// reelshell on the sample package (whose CDN is not there: the update screen stays up), under `wrapper`.
RunResult Reelshell(const TestSupport::TempDir& dir, std::vector<std::string> args,
                    std::vector<std::string> env = {}, std::vector<std::string> wrapper = {}) {
    std::vector<std::string> all = std::move(wrapper);
    all.insert(all.end(),
               {REELSHELL_BINARY, "--package", REELSHELL_SAMPLE_PACKAGE, "--data", (dir / "data").string()});
    all.insert(all.end(), args.begin(), args.end());
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    TestSupport::ChildProcess child({.args = all, .env = env, .outputFile = dir / "out.txt"});
    const std::optional<int> status = child.Wait(std::chrono::seconds(90));
    return {status.value_or(-1), child.Output()};
}

Bitmap Picture(const std::filesystem::path& path) {
    const auto decoded = Platform::Render::ImageCodec::DecodeFile(path);
    EXPECT_TRUE(decoded) << decoded.message;
    return decoded.value;
}

const uint8_t* Pixel(const Bitmap& b, int x, int y) {
    return b.Row(y) + static_cast<size_t>(x) * 4;
}

TEST(DisplayRunTest, TheUpdateScreenIsWrittenAtTheFramesAsked) {
    TestSupport::TempDir dir;
    const RunResult run =
        Reelshell(dir, {"--frames", "20", "--screenshot-at", "5:" + (dir / "at5.png").string(),
                        "--screenshot-at", "12:" + (dir / "nested" / "at12.png").string(),
                        "--screenshots-every", "10", (dir / "every").string()});
    EXPECT_EQ(run.status, 3) << run.output;  // no CDN: the game does not start
    for (const auto& path : {dir / "at5.png", dir / "nested" / "at12.png", dir / "every" / "frame-000010.png",
                             dir / "every" / "frame-000020.png"}) {
        ASSERT_TRUE(std::filesystem::exists(path)) << path << "\n" << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "every" / "frame-000015.png"));
    // Turned to portrait by the display adapter; the night sky above, the panel's lilac frame below.
    const Bitmap shot = Picture(dir / "at5.png");
    ASSERT_EQ(shot.width, 720);
    ASSERT_EQ(shot.height, 1280);
    const uint8_t* sky = Pixel(shot, 4, 4);
    EXPECT_GT(sky[2], sky[1]);
    EXPECT_EQ(sky[3], 255);
    const uint8_t* frame = Pixel(shot, 360, 1280 - 140 - 240 + 1);
    EXPECT_GT(frame[2], 200) << static_cast<int>(frame[0]) << " " << static_cast<int>(frame[1]);
    EXPECT_THAT(run.output, HasSubstr("reelshell: display: "));
    EXPECT_THAT(run.output, testing::Not(HasSubstr("[ERROR]")));
}

// What the window shows is what a headless run draws: the screenshot is read back from the window.
void ExpectTheWindowShowsTheHeadlessFrame(std::vector<std::string> env, std::vector<std::string> wrapper) {
    TestSupport::TempDir dir;
    const RunResult headless =
        Reelshell(dir, {"--frames", "4", "--screenshot-at", "3:" + (dir / "headless.png").string()});
    const RunResult windowed =
        Reelshell(dir, {"--frames", "4", "--window", "--screenshot-at", "3:" + (dir / "window.png").string()},
                  std::move(env), std::move(wrapper));
    ASSERT_EQ(windowed.status, 3) << windowed.output;
    EXPECT_THAT(windowed.output, HasSubstr("(720x1280, from the window)"));
    const Bitmap fromWindow = Picture(dir / "window.png");
    const Bitmap drawn = Picture(dir / "headless.png");
    EXPECT_EQ(RenderFixtures::MaxDifference(fromWindow, drawn), 0) << headless.output;
}

TEST(DisplayRunTest, TheWindowShowsTheSameFramesUnderXvfb) {
    const std::string display = std::to_string(300 + ::getpid() % 20000);
    ExpectTheWindowShowsTheHeadlessFrame(
        {}, {"/usr/bin/xvfb-run", "-a", "-n", display, "-s", "-screen 0 1280x1400x24"});
}

TEST(DisplayRunTest, TheWindowShowsTheSameFramesWithTheOffscreenDriver) {
    ExpectTheWindowShowsTheHeadlessFrame({"SDL_VIDEODRIVER=offscreen"}, {});
}

TEST(DisplayRunTest, DisplayOptionsThatCannotBeHadStopTheProgramWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--screenshot-at", "0:x.png"}, {}, "--screenshot-at takes FRAME:PATH"},
        {{"--screenshot-at", "5"}, {}, "--screenshot-at takes FRAME:PATH"},
        {{"--screenshot-at", "5:"}, {}, "--screenshot-at takes FRAME:PATH"},
        {{"--screenshots-every", "0", "dir"}, {}, "--screenshots-every takes N"},
        {{"--screenshots-every", "5"}, {}, "--screenshots-every takes N"},
        {{"--window"}, {"SDL_VIDEODRIVER=no-such-driver"}, "cannot open a window: "},
    };
    for (const Case& c : cases) {
        TestSupport::TempDir dir;
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--frames", "1"});
        const RunResult run = Reelshell(dir, args, c.env);
        EXPECT_EQ(run.status, 2) << c.says << "\n" << run.output;
        EXPECT_THAT(run.output, HasSubstr(c.says));
    }
}

}  // namespace
