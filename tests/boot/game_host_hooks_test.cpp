// The game host's script hooks against a real domain: when they are called, what they are called with,
// and that a failing script is logged without stopping the host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "boot/my_game_manager.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_info.h"

using Framework::GLuaEnv;
using Framework::Core::MyGameManager;
using Platform::LogType;
using testing::HasSubstr;

namespace LuaTest {
namespace {

constexpr const char* EventModule = R"lua(
local M = { updates = 0, late = 0, fixed = 0, lastDt = -1, lastUnscaled = -1 }
function M.Update(dt, unscaled)
    M.updates = M.updates + 1
    M.lastDt, M.lastUnscaled = dt, unscaled
    if M.failUpdate then error("update broke") end
end
function M.LateUpdate() M.late = M.late + 1 end
function M.FixedUpdate(step) M.fixed = M.fixed + 1 M.step = step end
return M
)lua";

// Requiring the event module here is what puts it into package.loaded, where Event() looks for it.
// OnApplicationPause stores its argument before it may raise.
constexpr const char* MainModule = R"lua(
require("Common.Tools.event")
GameMain = { started = 0, levels = 0 }
function GameMain.Start() GameMain.started = GameMain.started + 1 end
function GameMain.OnApplicationPause(paused) GameMain.paused = paused if GameMain.failPause then error("pause broke") end end
function GameMain.OnLevelWasLoaded() GameMain.levels = GameMain.levels + 1 end
)lua";

// Serves the two script modules above from memory and starts a fresh domain for each test.
// Starting the game is left to the tests, so they can swap or remove Common.Main first.
class GameHostHooksTest : public LuaEnvTest {
  protected:
    GameHostHooksTest() {
        Platform::TypeRegistry::Register(MyGameManager::StaticType());
        AddModule("Common.Tools.event", EventModule);
        AddModule("Common.Main", MainModule);
    }
    void SetUp() override {
        StartEnv();
        host = MyGameManager::Instance();
    }
    // Reads package.loaded instead of calling require, so a look at a counter cannot load the
    // module itself. The value comes back as text, hence the stod and stoi in the tests.
    std::string Event(const std::string& field) {
        return Eval("return package.loaded['Common.Tools.event']." + field);
    }

    MyGameManager* host = nullptr;
};

TEST_F(GameHostHooksTest, HooksRunOnlyAfterTheGameStartsAndGetTheFrameTimes) {
    Frame();
    EXPECT_EQ(Eval("return GameMain"), "");  // not even required yet
    host->StartGame();
    EXPECT_TRUE(host->HasGameStart);
    EXPECT_EQ(Eval("return GameMain.started"), "1");
    Frame();
    Frame();
    EXPECT_EQ(Event("updates"), "2");
    EXPECT_EQ(Event("late"), "2");
    EXPECT_NEAR(std::stod(Event("lastDt")), 1.0 / 60.0, 1e-6);
    EXPECT_NEAR(std::stod(Event("lastUnscaled")), 1.0 / 60.0, 1e-6);
    // 0.1 s holds five fixed steps of 0.02 s; asking for at least four leaves room for rounding in
    // the accumulated time.
    engine->Step(0.1);
    EXPECT_GE(std::stoi(Event("fixed")), 4);
    EXPECT_NEAR(std::stod(Event("step")), 0.02, 1e-6);
}

TEST_F(GameHostHooksTest, AFailingUpdateIsLoggedOncePerFrameAndKeepsBeingCalled) {
    host->StartGame();
    // The module table exists only once StartGame has loaded Common.Main, so the flag has to be
    // set after it.
    Eval("package.loaded['Common.Tools.event'].failUpdate = true");
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
    }
    // Three frames give three errors: the host neither drops the hook after a failure nor logs it
    // twice.
    const std::vector<std::string> errors = log.Messages(LogType::Error);
    ASSERT_EQ(errors.size(), 3u);
    for (const std::string& error : errors) {
        EXPECT_THAT(error,
                    testing::StartsWith("zLua Update exception : Common/Tools/event.lua:6: update broke\n"
                                        "stack traceback:"));
    }
    EXPECT_EQ(Event("updates"), "3");
    EXPECT_EQ(Event("late"), "3");  // the other hooks go on
}

// One missing module leaves two error lines, one about the script file and one from the failed
// require. The started flag is set all the same, so the next frame runs with no hooks to find.
TEST_F(GameHostHooksTest, AMissingMainModuleIsLoggedAndTheGameStillCountsAsStarted) {
    RemoveModule("Common.Main");
    host->StartGame();
    EXPECT_TRUE(host->HasGameStart);
    EXPECT_EQ(
        log.Count(LogType::Error, "zLua require 'Common.Main' exception : module 'Common.Main' not found"),
        1u);
    EXPECT_EQ(log.Count(LogType::Error, "Load lua script failed : Common/Main.lua"), 1u);
    Frame();  // no hooks to call, nothing else to log
    EXPECT_EQ(log.Count(LogType::Error), 2u);
}

TEST_F(GameHostHooksTest, AGameWithoutStartStillGetsItsFrameHooks) {
    // Replaces the fixture's module; this works because nothing loads Common.Main before
    // StartGame.
    AddModule("Common.Main", "require('Common.Tools.event') GameMain = {}");
    host->StartGame();
    Frame();
    EXPECT_EQ(Event("updates"), "1");
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

// An error in the pause hook arrives as a LogType::Exception entry, unlike one in Update, which is
// logged as an Error with its own prefix.
TEST_F(GameHostHooksTest, UnguardedHooksReachTheEngineLogAndTheHostGoesOn) {
    host->StartGame();
    engine->SetApplicationPaused(true);
    EXPECT_EQ(Eval("return GameMain.paused"), "true");
    // Set between the two calls, so pausing succeeds and only the resume raises.
    Eval("GameMain.failPause = true");
    engine->SetApplicationPaused(false);
    EXPECT_EQ(log.Count(LogType::Exception, "pause broke"), 1u);
    Frame();
    EXPECT_EQ(Event("updates"), "1");
}

TEST_F(GameHostHooksTest, SceneLoadsCollectScriptGarbageAndCallTheLevelHook) {
    Platform::SceneManager::RegisterSceneText("Lobby", R"({"objects": []})");
    host->StartGame();
    // With the automatic collector stopped, the finalizer can run only through an explicit
    // collection, which the scene load has to bring. The table is garbage at once, as nothing
    // refers to it.
    Eval("collectgarbage('stop'); setmetatable({}, {__gc = function() GameMain.collected = true end})");
    ASSERT_TRUE(engine->LoadSceneNow("Lobby"));
    EXPECT_EQ(Eval("return GameMain.collected"), "true");
    EXPECT_EQ(Eval("return GameMain.levels"), "1");
    // An additive load leaves the level count at 1: the hook belongs to single loads.
    ASSERT_TRUE(engine->LoadSceneNow("Lobby", Platform::LoadSceneMode::Additive));
    EXPECT_EQ(Eval("return GameMain.levels"), "1");
}

TEST_F(GameHostHooksTest, CachedHooksFollowTheDomainAcrossAReset) {
    host->StartGame();
    Frame();
    // What the reboot does between stopping the hooks and the next game start.
    host->HasGameStart = false;
    // The reset is a routine, so it has to be run to its end before the new domain can start. The
    // hooks are switched off first, so that no frame in between calls into the domain being
    // replaced.
    ASSERT_TRUE(RunToEnd(GLuaEnv::Reset()));
    StartEnv();
    host->StartGame();
    Frame();
    // The new domain's module counts from zero: the host did not call a stale function.
    EXPECT_EQ(Event("updates"), "1");
    EXPECT_EQ(log.Count(LogType::Error), 0u);
    EXPECT_EQ(log.Count(LogType::Exception), 0u);
}

}  // namespace
}  // namespace LuaTest
