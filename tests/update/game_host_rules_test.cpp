// The game host's rules for script hooks against a real domain, beyond the basic calls: no hook before the
// "StartGame" state has finished, every application event reaching GameMain and missing hooks skipped, a
// broken main module or error handler logged while the host runs on, and a registry that does not grow
// over many game starts.
#include <algorithm>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "boot/my_game_manager.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/engine/application.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_info.h"
#include "platform/http/network_reachability.h"
#include "update/states/start_game.h"
#include "update/update_machine.h"

using Framework::GLuaEnv;
using Framework::Core::MyGameManager;
using Platform::LogType;
using testing::HasSubstr;
using testing::StartsWith;

namespace LuaTest {
namespace {

constexpr const char* CountingEvent = R"lua(
local M = { updates = 0, late = 0, fixed = 0 }
function M.Update() M.updates = M.updates + 1 end
function M.LateUpdate() M.late = M.late + 1 end
function M.FixedUpdate() M.fixed = M.fixed + 1 end
return M
)lua";

constexpr const char* CountingMain = R"lua(
require("Common.Tools.event")
GameMain = { calls = {} }
local function count(name, value)
    GameMain.calls[#GameMain.calls + 1] = value == nil and name or (name .. "=" .. tostring(value))
end
function GameMain.Start() count("Start") end
function GameMain.OnApplicationPause(paused) count("Pause", paused) end
function GameMain.OnApplicationQuit() count("Quit") end
function GameMain.OnLowMemory() count("LowMemory") end
function GameMain.OnLevelWasLoaded() count("Level") end
)lua";

class GameHostRulesTest : public LuaEnvTest {
  protected:
    GameHostRulesTest() {
        Platform::TypeRegistry::Register(MyGameManager::StaticType());
        Platform::SceneManager::RegisterSceneText("Lobby", R"({"objects": []})");
        AddModule("Common.Tools.event", CountingEvent);
        AddModule("Common.Main", CountingMain);
        host = MyGameManager::Instance();
        tick = MyGameManager::OnUpdate().Add([this] { ++ticks; });
    }
    ~GameHostRulesTest() override {
        MyGameManager::OnUpdate().Remove(tick);
        Framework::UpdateMachine::Instance().ResetForTests();
        Framework::StartGame::ResetSteps();
        Platform::Reachability::SetOverride(std::nullopt);
    }

    std::string Event(const std::string& field) {
        return Eval("return package.loaded['Common.Tools.event']." + field);
    }
    std::string Calls() { return Eval("return table.concat(GameMain.calls, ',')"); }
    // What the reboot does between stopping the hooks and the next game start.
    void Restart() {
        host->HasGameStart = false;
        ASSERT_TRUE(RunToEnd(GLuaEnv::Reset()));
        StartEnv();
        host->StartGame();
    }

    MyGameManager* host = nullptr;
    int ticks = 0;
    Platform::EventHandle tick = 0;
};

Platform::Routine WaitFrames(int frames, int& waited) {
    for (int i = 0; i < frames; ++i) {
        co_await Platform::NextFrame{};
        ++waited;
    }
}

TEST_F(GameHostRulesTest, NoHookRunsBeforeTheStartGameStateHasFinished) {
    // The scripts are loaded and their hooks resolvable, as after a reboot; only the state's end starts them.
    StartEnv();
    Eval("require('Common.Main')");
    int styleFrames = 0;
    Framework::StartGame::Steps steps = Framework::StartGame::DefaultSteps();
    steps.LoadTextStyles = [&styleFrames] { return WaitFrames(3, styleFrames); };
    Framework::StartGame::SetSteps(std::move(steps));
    Platform::Reachability::SetOverride(Platform::NetworkReachability::NotReachable);
    Framework::UpdateMachine& machine = Framework::UpdateMachine::Instance();
    machine.ResetForTests();
    machine.Start(host);
    machine.ChangeState(Framework::UpdateMachine::StartGameName);
    int frames = 0;
    while (!machine.IsFinished() && frames < 10) {
        ASSERT_FALSE(host->HasGameStart);
        engine->SetApplicationPaused(true);
        engine->SetApplicationPaused(false);
        engine->RaiseLowMemory();
        engine->Step(0.05);  // physics steps are due in every frame
        ++frames;
    }
    ASSERT_TRUE(machine.IsFinished());
    EXPECT_EQ(styleFrames, 3);
    EXPECT_TRUE(host->HasGameStart);
    // The state ended in the routine phase of the last frame, after that frame's updates.
    EXPECT_EQ(Event("updates"), "0");
    EXPECT_EQ(Event("fixed"), "0");
    EXPECT_EQ(Calls(), "Start");
    Frame();
    EXPECT_EQ(Event("updates"), "1");
    EXPECT_EQ(ticks, frames + 1);  // the host's own per-frame callbacks ran all along
}

TEST_F(GameHostRulesTest, EveryApplicationEventReachesGameMain) {
    StartEnv();
    host->StartGame();
    engine->SetApplicationPaused(true);
    engine->SetApplicationPaused(false);
    engine->RaiseLowMemory();
    ASSERT_TRUE(engine->LoadSceneNow("Lobby"));
    ASSERT_TRUE(engine->LoadSceneNow("Lobby", Platform::LoadSceneMode::Additive));  // not a level change
    Frame();
    Platform::Application::Quit();
    EXPECT_EQ(Calls(), "Start,Pause=true,Pause=false,LowMemory,Level,Quit");
    EXPECT_EQ(Event("updates"), "1");
    EXPECT_EQ(Event("late"), "1");
    EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Exception), 0u);
}

TEST_F(GameHostRulesTest, MissingHooksAreSkippedAndThePresentOnesStillRun) {
    struct Case {
        const char* name;
        const char* event;
        const char* main;
    };
    const Case cases[] = {
        {"only Update",
         "local M = { updates = 0 } function M.Update() M.updates = M.updates + 1 end return M",
         "require('Common.Tools.event') GameMain = {}"},
        {"hooks that are not functions",
         "local M = { updates = 0, LateUpdate = 5, FixedUpdate = 'no' } "
         "function M.Update() M.updates = M.updates + 1 end return M",
         "require('Common.Tools.event') GameMain = { Start = true, OnApplicationPause = {}, OnLowMemory = 1 "
         "}"},
        {"no GameMain table",
         "local M = { updates = 0 } function M.Update() M.updates = M.updates + 1 end return M",
         "require('Common.Tools.event')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddModule("Common.Tools.event", c.event);
        AddModule("Common.Main", c.main);
        Restart();
        engine->Step(0.1);
        engine->SetApplicationPaused(true);
        engine->SetApplicationPaused(false);
        engine->RaiseLowMemory();
        ASSERT_TRUE(engine->LoadSceneNow("Lobby"));
        Frame();
        EXPECT_EQ(Event("updates"), "2");
        EXPECT_TRUE(host->HasGameStart);
    }
    Platform::Application::Quit();
    EXPECT_THAT(log.Messages(LogType::Error), testing::IsEmpty());
    EXPECT_EQ(log.Count(LogType::Exception), 0u);
}

TEST_F(GameHostRulesTest, AScriptThatRemovesTheErrorHandlerIsLoggedEveryFrameUntilTheNextStart) {
    AddModule("Common.Tools.event", R"lua(
local M = { updates = 0 }
function M.Update()
    M.updates = M.updates + 1
    if M.updates == 2 then __zluaErrorHandler = nil end
end
function M.LateUpdate() end
return M
)lua");
    StartEnv();
    host->StartGame();
    for (int frame = 0; frame < 5; ++frame) {
        Frame();
    }
    const std::string missing = "Lua global '__zluaErrorHandler' is not available.";
    EXPECT_EQ(log.Count(LogType::Error, "zLua Update exception : " + missing), 3u);
    EXPECT_EQ(log.Count(LogType::Error, "zLua LateUpdate exception : " + missing), 4u);
    EXPECT_EQ(ticks, 5);
    // The next start builds a fresh domain with its handler: the hooks work again (and break again at 2).
    log.Clear();
    Restart();
    Frame();
    EXPECT_EQ(Event("updates"), "1");
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

// A main module that cannot be loaded: the require is logged once and the game still counts as started.
struct BadMain {
    const char* name;
    ZLua::LuaModuleSource source;
    const char* message;
};

class BadMainModuleTest : public GameHostRulesTest, public testing::WithParamInterface<BadMain> {};

TEST_P(BadMainModuleTest, IsLoggedAndTheHostRunsOn) {
    const BadMain& bad = GetParam();
    ASSERT_TRUE(RunToEnd(GLuaEnv::Initialize([&bad](const std::string& name) -> ZLua::LuaModuleSource {
        if (name == "Common.Main") {
            if (bad.source.IsNull()) {
                throw std::runtime_error("bundle data is corrupt");
            }
            return bad.source;
        }
        return {};
    })));
    Framework::LuaScriptLoader::Instance().OnVmInitialized();
    host->StartGame();
    EXPECT_TRUE(host->HasGameStart);
    const std::vector<std::string> errors = log.Messages(LogType::Error);
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    EXPECT_THAT(errors[0], StartsWith("zLua require 'Common.Main' exception : "));
    EXPECT_THAT(errors[0], HasSubstr(bad.message));
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
    }
    engine->RaiseLowMemory();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_EQ(log.Count(LogType::Exception), 0u);
    // The domain itself is still usable.
    EXPECT_EQ((GLuaEnv::GetFunction<std::string(const std::string&)>("_G", "tostring")("ok")), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    GameHost, BadMainModuleTest,
    testing::Values(BadMain{"SyntaxError", std::string("GameMain = {\nfunction GameMain.Start( end"),
                            "Common/Main.lua:2: "},
                    BadMain{"ErrorWhileLoading", std::string("GameMain = {}\nerror('main refused to load')"),
                            "Common/Main.lua:2: main refused to load"},
                    BadMain{"NotASource", ZLua::LuaModuleSource::Other(std::any(3.5)),
                            "Lua module loader must return string or byte[], got System.Double"},
                    BadMain{"LoaderThrows", ZLua::LuaModuleSource(),
                            "Lua module loader failed for 'Common.Main': bundle data is corrupt"},
                    BadMain{"Precompiled", std::string("\x1bLua\x54\x00", 6),
                            "attempt to load a binary chunk"}),
    [](const testing::TestParamInfo<BadMain>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(GameHostRulesTest, RegistryStaysAtItsBaselineOverManyFramesAndGameStarts) {
    // Only some hooks exist, so the host looks the others up again every frame.
    AddModule("Common.Main", "require('Common.Tools.event') GameMain = {}");
    StartEnv();
    host->StartGame();
    engine->StepFrames(10, 1.0 / 60.0);  // every hook has been resolved once, physics included
    const ZLua::LuaDomainStats first = Stats();
    engine->StepFrames(300, 1.0 / 60.0);
    EXPECT_EQ(Stats().liveReferences, first.liveReferences);
    EXPECT_EQ(Stats().registryLength, first.registryLength);

    // Every start resolves the hooks in a new domain; the handles of the old one are dropped, not leaked.
    // Where a start falls between physics steps moves the peak of references by one, so the registry's
    // length is compared with the largest one of the first starts.
    size_t firstStartsLength = 0;
    for (int start = 0; start < 30; ++start) {
        Restart();
        engine->StepFrames(5, 1.0 / 60.0);
        EXPECT_EQ(Stats().liveReferences, first.liveReferences) << start;
        if (start < 10) {
            firstStartsLength = std::max(firstStartsLength, Stats().registryLength);
            continue;
        }
        EXPECT_LE(Stats().registryLength, firstStartsLength) << start;
    }
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

}  // namespace
}  // namespace LuaTest
