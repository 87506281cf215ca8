// The developer's loop with the real reelshell program, as a person uses it: a new game that runs at once,
// a save that reloads the running game, the console on standard input and through attach, and the refusals
// of bad options.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "interactive_child_support.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using testing::HasSubstr;

namespace AppTest {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The longest wait for any one step. It only bounds a hang; the waits for output are meant to end
// as soon as the text appears.
constexpr seconds LIMIT{30};

// Returns the file's text with the first occurrence of `from` replaced and leaves the file itself
// alone, so the caller decides when the save happens. If `from` is absent, the test is marked
// failed and the text comes back unchanged.
std::string ReplaceIn(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = TestSupport::ReadFile(file);
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

class DevLoopRunTest : public testing::Test {
  protected:
    // Each test plays on its own game, made by the real new-game command in a fresh temporary
    // folder. If that fails, the assertion stops the test and shows what the command printed.
    void SetUp() override {
        ASSERT_EQ(TestSupport::ChildProcess::Run({.args = {REELSHELL_BINARY, "new-game", game.string()},
                                                  .outputFile = dir / "new-game.txt"},
                                                 LIMIT),
                  0)
            << TestSupport::ReadFile(dir / "new-game.txt");
    }

    // The extra options go last. The bad-options test relies on an option being last when it names
    // its case in failure messages.
    std::vector<std::string> GameArgs(std::vector<std::string> more) const {
        std::vector<std::string> args = {
            REELSHELL_BINARY,        "--package", (game / "package").string(), "--data",
            (dir / "data").string(), "--content", (game / "content").string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // Must stay declared before `game`, whose initial value is built from it.
    TestSupport::TempDir dir;
    fs::path game = dir / "mygame";
};

TEST_F(DevLoopRunTest, ANewGameRunsFromItsContentAtOnceAndIsNeverWrittenOverAnother) {
    for (const char* file : {"README.md", "layout.json", ".luarc.json", "content/Lua/Common/Main.lua",
                             "content/Lua/Common/Tools/event.lua", "package/deploy.json",
                             "package/Scenes/Boot.json", "types/Framework.lua", "types/zlua.lua"}) {
        EXPECT_TRUE(fs::is_regular_file(game / file)) << file;
    }
    // 150 frames at 240 a second take a little over half a second, and are enough to pass the
    // message the new game prints at frame 120.
    const int status = TestSupport::ChildProcess::Run(
        {.args = GameArgs({"--frames", "150", "--fps", "240"}), .outputFile = dir / "run.txt"}, LIMIT);
    const std::string output = TestSupport::ReadFile(dir / "run.txt");
    EXPECT_EQ(status, 0) << output;
    EXPECT_THAT(output, HasSubstr("game: started: hello from a new reelshell game"));
    EXPECT_THAT(output, HasSubstr("game: frame 120, hello from a new reelshell game"));
    EXPECT_THAT(output, HasSubstr("game: quit after 150 frames"));
    EXPECT_EQ(output.find("[ERROR]"), std::string::npos) << output;

    // A second new-game into the same folder must exit with 1 and say why, rather than write over
    // the first game.
    EXPECT_EQ(
        TestSupport::ChildProcess::Run(
            {.args = {REELSHELL_BINARY, "new-game", game.string()}, .outputFile = dir / "again.txt"}, LIMIT),
        1);
    EXPECT_THAT(TestSupport::ReadFile(dir / "again.txt"), HasSubstr("exists and is not empty"));
}

TEST_F(DevLoopRunTest, ASaveReloadsTheRunningGameAndABrokenOneIsReportedWhileItRunsOn) {
    InteractiveChild run(GameArgs({"--watch", "--fps", "240"}), dir / "watch.txt");
    // The save has to wait for this line. Written earlier, the new text could be picked up by the
    // first start and no reload would be tested.
    ASSERT_TRUE(run.WaitForOutput("game: started: hello from a new reelshell game", LIMIT)) << run.Output();
    const fs::path main = game / "content/Lua/Common/Main.lua";
    // Prepared before the clock starts, so the measured time covers only the write, the noticing
    // and the restart.
    const std::string changed = ReplaceIn(main, "hello from a new reelshell game", "hello, changed");
    const auto saved = std::chrono::steady_clock::now();
    TestSupport::WriteFile(main, changed);
    ASSERT_TRUE(run.WaitForOutput("game: started: hello, changed", LIMIT)) << run.Output();
    const auto reloadMs =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - saved).count();
    // Recorded in the test report as a figure to follow, not checked against a target; only LIMIT
    // bounds it.
    RecordProperty("save_to_new_code_ms", static_cast<int>(reloadMs));

    // The added line is not valid Lua, so the reload must fail, name the file and leave the game
    // on the code of the previous save.
    TestSupport::WriteFile(main, changed + "\nthis is not lua\n");
    ASSERT_TRUE(run.WaitForOutput("the game keeps running the old code", LIMIT)) << run.Output();
    EXPECT_THAT(run.Output(), HasSubstr("content: Lua/Common/Main.lua:"));
    // SIGTERM is an orderly way out: the game still prints its quit line and exits with 0, which
    // also shows that it outlived the broken save.
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(LIMIT), 0);
    EXPECT_THAT(run.Output(), HasSubstr("game: quit after"));
}

TEST_F(DevLoopRunTest, TheConsoleOnStandardInputRunsInTheGameAndCtrlCStopsOnlyTheChunk) {
    InteractiveChild run(GameArgs({"--console", "--fps", "240"}), dir / "console.txt");
    ASSERT_TRUE(run.WaitForOutput("game: started", LIMIT)) << run.Output();
    // Both values come from the running game: its main table, and the frame counter of the module
    // it has already loaded. Several results are printed with a tab between them.
    run.Write("GameMain.Start ~= nil, require('Common.Tools.event').frame > 0\n");
    ASSERT_TRUE(run.WaitForOutput("true\ttrue\n", LIMIT)) << run.Output();
    run.Write("error('console mistake')\n");
    ASSERT_TRUE(run.WaitForOutput("console:1: console mistake", LIMIT)) << run.Output();
    // The chunk reports itself before it starts to spin, so that SIGINT is sent only once it is
    // running. The flush is needed because the loop never ends and buffered text would stay
    // unseen.
    run.Write("io.stdout:write('looping\\n') io.stdout:flush() while true do end\n");
    ASSERT_TRUE(run.WaitForOutput("looping\n", LIMIT)) << run.Output();
    run.Signal(SIGINT);
    ASSERT_TRUE(run.WaitForOutput("console: interrupted", LIMIT)) << run.Output();
    // An answer after the interrupt shows that SIGINT ended the chunk and not the game. The text
    // sent does not contain 42, so only a computed result can satisfy the wait.
    run.Write("6 * 7\n");
    ASSERT_TRUE(run.WaitForOutput("42\n", LIMIT)) << run.Output();
    // The end of the input quits the game as Ctrl-D does.
    run.CloseInput();
    EXPECT_EQ(run.Wait(LIMIT), 0) << run.Output();
    EXPECT_THAT(run.Output(), HasSubstr("console: end of input; the game quits"));
    EXPECT_THAT(run.Output(), HasSubstr("game: quit after"));
}

TEST_F(DevLoopRunTest, AttachReachesTheConsoleSocketOfARunningGame) {
    const std::string socket = (dir / "game.sock").string();
    InteractiveChild run(GameArgs({"--console-socket", socket, "--fps", "240"}), dir / "game.txt");
    // The socket file is looked at only after this line, since before it the game may not have
    // created the file yet.
    ASSERT_TRUE(run.WaitForOutput("console: listening on " + socket, LIMIT)) << run.Output();
    // The mask keeps the nine read, write and execute bits, so this demands exactly 0600: the
    // owner may connect, and neither group nor others have any access.
    EXPECT_EQ(fs::status(socket).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    InteractiveChild attach({REELSHELL_BINARY, "attach", socket}, dir / "attach.txt");
    attach.Write("Framework.AppInfo.Identifier\n");
    ASSERT_TRUE(attach.WaitForOutput("\"com.example.mygame\"", LIMIT)) << attach.Output();
    // Closing the input ends only attach, with status 0. The game goes on until the SIGTERM below,
    // unlike a game whose own standard input serves as the console.
    attach.CloseInput();
    EXPECT_EQ(attach.Wait(LIMIT), 0);
    EXPECT_THAT(attach.Output(), HasSubstr("reelshell console: Lua in the running game."));

    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(LIMIT), 0);
    EXPECT_FALSE(fs::exists(socket)) << "the socket file goes with the game";
    // With no game behind the path, attach exits with 1, the status of a failed command; the wrong
    // usages in the next test give 2.
    EXPECT_EQ(TestSupport::ChildProcess::Run(
                  {.args = {REELSHELL_BINARY, "attach", socket}, .outputFile = dir / "late.txt"}, LIMIT),
              1);
    EXPECT_THAT(TestSupport::ReadFile(dir / "late.txt"), HasSubstr("cannot reach the console at"));
}

TEST_F(DevLoopRunTest, BadDeveloperOptionsAreRefusedAndABadSocketPathLeavesTheGameRunning) {
    // Status 2 means that the options were refused. The last case differs: its socket path is an
    // ordinary file, so the game complains, goes without that console, plays its 20 frames and
    // exits with 0.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{REELSHELL_BINARY, "--package", (game / "package").string(), "--content",
          (dir / "missing").string()},
         2,
         "the content folder " + (dir / "missing").string() + " does not exist"},
        {{REELSHELL_BINARY, "--watch"}, 2, "--watch needs --content"},
        {{REELSHELL_BINARY, "--watch=fast"}, 2, "--watch takes no value but \"modules\""},
        {{REELSHELL_BINARY, "--console-socket"}, 2, "--console-socket needs a value"},
        {{REELSHELL_BINARY, "api", "--lua-annotations"}, 2, "usage: reelshell api"},
        {{REELSHELL_BINARY, "new-game"}, 2, "usage: reelshell new-game DIR"},
        {GameArgs({"--console-socket", (game / "README.md").string(), "--frames", "20", "--fps", "240"}), 0,
         "is not a console socket of this user; it is left alone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const int status =
            TestSupport::ChildProcess::Run({.args = c.args, .outputFile = dir / "bad.txt"}, LIMIT);
        EXPECT_EQ(status, c.status);
        EXPECT_THAT(TestSupport::ReadFile(dir / "bad.txt"), HasSubstr(c.says));
    }
    // The README was given as the socket path above. Its heading is still there, so the game
    // neither removed nor replaced a file that is not its socket.
    EXPECT_THAT(TestSupport::ReadFile(game / "README.md"), HasSubstr("# A reelshell game"));
}

}  // namespace
}  // namespace AppTest
