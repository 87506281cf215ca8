// Saves under the content folder of a running game: what the next frames run after a save, in both watch
// modes, and what a broken, renamed or removed file does. Real files and inotify, the real boot and script
// domain, frames on a manual clock.
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/content_watch.h"
#include "content_game_support.h"
#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/zlua_native.h"

using App::ContentWatch;
using App::WatchMode;
using Platform::LogType;
using testing::HasSubstr;
using testing::StartsWith;

namespace AppTest {
namespace {

// Start keeps the event table it was given, and Probe compares it with the one now in
// package.loaded. A reload that swapped the table instead of filling it would add " (another
// table)" to the answer. Flag is required only so that it counts as a loaded module.
constexpr const char* kMain = R"lua(
local event = require("Common.Tools.event")
local flag = require("Common.Flag")
GameMain = {}
function GameMain.Start() GameMain.kept = event end
function GameMain.Probe()
    return event.Describe() .. (GameMain.kept == package.loaded["Common.Tools.event"] and "" or " (another table)")
end
return GameMain
)lua";

// Version `v` counts `step` per frame, so the frames tell which Update ran.
std::string EventSource(const std::string& version, int step, const std::string& extra = "") {
    // With version "v2" and step 10, Describe gives "v2:0" at first and "v2:10" after one Update.
    // The colon ends the version, so a search for "v1:" does not match "v10:". The extra text
    // lands just before the return, where it can still add functions to the event table.
    return "local event = {frames = 0, version = '" + version + "'}\n" +
           "function event.Update() event.frames = event.frames + " + std::to_string(step) + " end\n" +
           "function event.Describe() return event.version .. ':' .. event.frames .. (event.note or '') "
           "end\n" +
           extra + "return event\n";
}

class ContentWatchTest : public ContentGameTest {
  protected:
    // The files are written before the watch opens, so they belong to the starting state and are
    // not taken as saves. One frame then runs with the watch in place, and v1 must still answer
    // before a test changes anything.
    void Start(WatchMode mode) {
        Write("Lua/Common/Main.lua", kMain);
        Write("Lua/Common/Tools/event.lua", EventSource("v1", 1));
        Write("Lua/Common/Flag.lua", "return true");
        Write("BootSkin/launch.prefab", "{}");
        ASSERT_TRUE(StartGame());
        std::string error;
        watch = ContentWatch::Open(folders, mode, error);
        ASSERT_TRUE(watch) << error;
        // Saves are picked up between frames, so a frame runs wholly on old code or wholly on new.
        betweenFrames = [this] { watch->Pump(); };
        GameFrame();
        ASSERT_THAT(Probe(), StartsWith("v1:"));
        // Later checks count domain resets from here, as the boot may have made some of its own.
        generation = Framework::GLuaEnv::ResetGeneration();
    }

    // Frames until the game runs `prefix`, within 200 ms of frames at 60 per second.
    int FramesUntilProbe(const std::string& prefix) {
        return FramesUntil([&] { return Probe().starts_with(prefix); }, 12);
    }

    std::unique_ptr<ContentWatch> watch;
    int32_t generation = 0;
};

// The regex must match the whole answer, so a single digit after "v2:" means fewer than ten
// updates since the new domain began. One reset, one reboot and one log line together show that a
// single save is not handled twice.
TEST_F(ContentWatchTest, ASaveRebootsTheGameIntoTheNewCodeWithin200Milliseconds) {
    Start(WatchMode::Reboot);
    Write("Lua/Common/Tools/event.lua", EventSource("v2", 1));
    const int frames = FramesUntilProbe("v2:");
    ASSERT_GE(frames, 0) << Probe();
    EXPECT_LE(frames, 12);
    GameFrame();
    // A fresh domain: the module's state started again.
    EXPECT_THAT(Probe(), testing::MatchesRegex("v2:[0-9]"));
    EXPECT_EQ(Framework::GLuaEnv::ResetGeneration(), generation + 1);
    EXPECT_EQ(watch->Reboots(), 1);
    EXPECT_EQ(log.Count(LogType::Log, "Lua/Common/Tools/event.lua changed; rebooting the game"), 1u);
}

TEST_F(ContentWatchTest, ABrokenSaveIsReportedWithItsLineAndTheOldCodeRunsOn) {
    Start(WatchMode::Reboot);
    Write("Lua/Common/Tools/event.lua", "local event = {}\nfunction event.Update( end\nreturn event\n");
    // Exactly 4 frames, about 67 ms at 60 per second. The clock is manual, so a different number
    // means the delay between a save and its handling has changed.
    EXPECT_EQ(FramesUntil([this] { return watch->SavesRefused() == 1; }, 12), 4);
    // Twenty more frames with the broken file still in place: it must not be tried or reported
    // again, which the counts of 1 below confirm.
    for (int i = 0; i < 20; ++i) {
        GameFrame();
    }
    EXPECT_THAT(Probe(), StartsWith("v1:"));
    EXPECT_EQ(watch->Reboots(), 0);
    EXPECT_EQ(Framework::GLuaEnv::ResetGeneration(), generation);
    // The syntax error sits on the second line of the saved text, hence the 2 in the expected
    // position.
    const std::string where = "content: Lua/Common/Tools/event.lua:2: ";
    EXPECT_EQ(log.Count(LogType::Error, where), 1u) << testing::PrintToString(log.Messages(LogType::Error));
    EXPECT_EQ(log.Count(LogType::Error,
                        "(in " + folders->Folders().front() + ") -- the game keeps running the old code"),
              1u);

    // Fixed, it goes in.
    Write("Lua/Common/Tools/event.lua", EventSource("v3", 1));
    EXPECT_GE(FramesUntilProbe("v3:"), 0);
}

TEST_F(ContentWatchTest, AFileReplacedByRenameReloadsOnceAndARemovedOneKeepsWhatWasLoaded) {
    Start(WatchMode::Reboot);
    const std::filesystem::path tools = Content() / "Lua/Common/Tools";
    // Imitates editors that save through a side file: the new text goes to another name, a scratch
    // file comes and goes, and a rename puts the text in place. Only the rename touches a file the
    // game uses, so one reboot is expected.
    TestSupport::WriteFile(tools / "event.lua.part", EventSource("v2", 1));
    TestSupport::WriteFile(tools / "4913", "");
    std::filesystem::remove(tools / "4913");
    std::filesystem::rename(tools / "event.lua.part", tools / "event.lua");
    ASSERT_GE(FramesUntilProbe("v2:"), 0);
    // Extra frames give a second, late reboot the chance to show itself.
    for (int i = 0; i < 10; ++i) {
        GameFrame();
    }
    EXPECT_EQ(watch->Reboots(), 1);

    // A removal brings a warning and no reboot, so the game goes on with v2.
    std::filesystem::remove(Content() / "BootSkin/launch.prefab");
    for (int i = 0; i < 10; ++i) {
        GameFrame();
    }
    EXPECT_EQ(watch->Reboots(), 1);
    EXPECT_EQ(log.Count(LogType::Warning, "BootSkin/launch.prefab was removed"), 1u);
    EXPECT_THAT(Probe(), StartsWith("v2:"));
}

TEST_F(ContentWatchTest, InModulesModeTheModuleChangesInPlaceAndTheHostCallsItsNewHooks) {
    Start(WatchMode::Modules);
    Write("Lua/Common/Tools/event.lua",
          EventSource("v2", 10, "function event.on_reload(m) m.note = ' reloaded' end\n"));
    ASSERT_GE(FramesUntil([this] { return watch->ModulesReloaded() == 1; }, 12), 0);
    // Same table for every script that kept it, state started afresh, and the host's Update hook is the
    // new function from the next frame on.
    EXPECT_EQ(Probe(), "v2:0 reloaded");
    GameFrame();
    EXPECT_EQ(Probe(), "v2:10 reloaded");
    EXPECT_EQ(watch->Reboots(), 0);
    EXPECT_EQ(Framework::GLuaEnv::ResetGeneration(), generation);
}

// The first reload, to v0, comes before the baseline so that one-time costs are not taken for a
// leak. Both readings follow three quiet frames and must be equal: one reference lost per reload
// would show as a difference of 50.
TEST_F(ContentWatchTest, FiftyReloadsInPlaceLeakNoReference) {
    Start(WatchMode::Modules);
    const auto settle = [this] {
        for (int i = 0; i < 3; ++i) {
            GameFrame();
        }
        return ZLua::ZLuaNative::Domain().Stats();
    };
    Write("Lua/Common/Tools/event.lua", EventSource("v0", 1));
    ASSERT_GE(FramesUntil([this] { return watch->ModulesReloaded() == 1; }, 12), 0);
    const ZLua::LuaDomainStats before = settle();
    for (int i = 1; i <= 50; ++i) {
        Write("Lua/Common/Tools/event.lua", EventSource("v" + std::to_string(i), 1));
        // The v0 reload already counts as one, so save i brings the total to i + 1, ending at 51.
        // Waiting each time keeps two saves from merging into one reload.
        ASSERT_GE(FramesUntil([this, i] { return watch->ModulesReloaded() == i + 1; }, 12), 0) << i;
    }
    const ZLua::LuaDomainStats after = settle();
    EXPECT_THAT(Probe(), StartsWith("v50:"));
    EXPECT_EQ(after.liveReferences, before.liveReferences);
    EXPECT_EQ(after.registryLength, before.registryLength);
    EXPECT_EQ(watch->Reboots(), 0);
}

TEST_F(ContentWatchTest, InModulesModeWhatCannotChangeInPlaceReboots) {
    Start(WatchMode::Modules);
    // Flag returns a plain boolean, which has no table to refill, and a prefab is no script module
    // at all. Each needs a full reboot even in this mode.
    const struct {
        const char* relative;
        const char* text;
        const char* reason;
    } cases[] = {
        {"Lua/Common/Flag.lua", "return false", "cannot be reloaded in place"},
        {"BootSkin/launch.prefab", "{\"name\": \"launch\"}", "BootSkin/launch.prefab changed"},
    };
    // Both cases run on the same game, so the expected reboot count and generation grow by one per
    // case.
    int reboots = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        Write(c.relative, c.text);
        ++reboots;
        ASSERT_GE(FramesUntil([&] { return watch->Reboots() == reboots; }, 12), 0);
        EXPECT_GE(log.Count(LogType::Log, c.reason), 1u);
        // Waited for separately from the reboot count, since the two need not change in the same
        // frame.
        ASSERT_GE(
            FramesUntil([&] { return Framework::GLuaEnv::ResetGeneration() == generation + reboots; }, 12),
            0);
        // Saves during the reboot wait for the game to be up again.
        ASSERT_GE(FramesUntilProbe("v1:"), 0);
    }
}

}  // namespace
}  // namespace AppTest
