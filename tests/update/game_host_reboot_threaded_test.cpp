// The sample game's reboot through the whole shell: the update pipeline fetches the version record from a
// local CDN and starts the sample scripts; when they ask for the "Reboot" scene the host stops the hooks,
// rebuilds the script domain and runs the pipeline again, which starts the game in the new domain. The
// version record travels over real HTTP (worker threads), hence a threaded test.
#include <chrono>
#include <functional>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "boot/sample_scripts_support.h"
#include "boot/url_setting.h"
#include "boot/version_manager.h"
#include "compliance/location.h"
#include "lua_bridge/zlua_native.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/scene_manager.h"
#include "platform/http/network_reachability.h"
#include "resources/text_style_loader.h"
#include "support/http_test_server.h"
#include "update/states/start_game.h"
#include "update/update_machine.h"

using Framework::GLuaEnv;
using Framework::UpdateMachine;
using Platform::LogType;
using testing::Contains;
using testing::HasSubstr;
using testing::StartsWith;

namespace LuaTest {
namespace {

class GameHostRebootTest : public SampleScriptsTest {
  protected:
    GameHostRebootTest() {
        binding = Binding::Full;
        Machine().ResetForTests();
        Framework::VersionManager::Reset();
        URLSetting::Reset();
        Framework::Location::ResetForTests();
        Framework::TextStyleLoader::ResetForTests();
        Framework::StartGame::SetSteps(Framework::StartGame::DefaultSteps());
        Platform::Reachability::SetOverride(Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        Platform::SceneManager::RegisterSceneText("Reboot", R"({"objects": []})");
        TestSupport::WriteFile(dir / "package" / "res_version.txt", "7");
        Platform::DeploySettings::LoadFromText(nlohmann::json{
            {"app_version", "1.0.0"},
            {"cdn_roots", {server.Url("/cdn")}},
            {"engine_version", "e1"}}.dump());
        // The installed resources are current: the run goes straight to the game start.
        server.SetResponse(
            "/cdn/Android/version.json",
            {.body = nlohmann::json{{"Online",
                                     {{"BundleVersion", "1.0.0"}, {"ResVersion", 7}, {"ServerCode", "s1"}}}}
                         .dump()});
    }
    ~GameHostRebootTest() override {
        Machine().ResetForTests();
        Framework::StartGame::ResetSteps();
        Framework::TextStyleLoader::ResetForTests();
        Platform::Reachability::SetOverride(std::nullopt);
        Platform::DeploySettings::Clear();
        Framework::Location::ResetForTests();
        Framework::VersionManager::Reset();
        URLSetting::Reset();
    }

    static UpdateMachine& Machine() { return UpdateMachine::Instance(); }

    // Frames until the condition holds; the version record travels in real time, hence the real-time limit.
    bool RunUntil(const std::function<bool()>& condition) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    TestSupport::HttpTestServer server;
};

TEST_F(GameHostRebootTest, TheSampleRebootsOnceAndStartsAgainInANewDomain) {
    Machine().Start(host);
    ASSERT_TRUE(RunUntil([] { return Machine().IsFinished(); })) << Machine().CurrentName();
    ASSERT_TRUE(host->HasGameStart);
    ASSERT_EQ(GLuaEnv::ResetGeneration(), 1);
    EXPECT_THAT(Printed(), Contains(StartsWith("sample GameMain: started (")));
    const intptr_t firstDomain = ZLua::ZLuaNative::Domain().Id();
    const int runs = Machine().StartCount();

    // What the binding's LoadScene will do: hand the name to the scene manager.
    ASSERT_TRUE(RunUntilSceneRequest(200));
    ASSERT_THAT(SceneRequests(), testing::ElementsAre("Reboot"));
    EXPECT_THAT(Printed(), Contains("sample GameMain: reboot requested after 120 frames"));
    Platform::SceneManager::LoadScene("Reboot");
    Frame();
    // The scene loaded at the end of that frame: the hooks stopped at once and the domain is being rebuilt.
    EXPECT_FALSE(host->HasGameStart);
    EXPECT_TRUE(GLuaEnv::IsResetPending());
    EXPECT_EQ(GLuaEnv::ResetGeneration(), 2);

    // The pipeline runs again from its start and ends by starting the game in the new domain.
    const auto secondRunFinished = [&] {
        return Machine().StartCount() == runs + 1 && Machine().IsFinished();
    };
    bool startedEarly = false;
    ASSERT_TRUE(RunUntil([&] {
        startedEarly = startedEarly || (host->HasGameStart && !secondRunFinished());
        return secondRunFinished();
    }));
    EXPECT_FALSE(startedEarly) << "hooks ran before the second run's game start";
    EXPECT_TRUE(host->HasGameStart);
    EXPECT_NE(ZLua::ZLuaNative::Domain().Id(), firstDomain);
    EXPECT_THAT(Printed(), Contains(StartsWith("sample Common.Main: loaded (")));
    EXPECT_THAT(Printed(), Contains(StartsWith("sample GameMain: started (")));

    // The second domain knows the reboot was shown and asks for no other.
    EXPECT_FALSE(RunUntilSceneRequest(200));
    EXPECT_THAT(Printed(), Contains("sample GameMain: domain 2, the reboot was shown already"));
    EXPECT_EQ(Eval("return require('Common.Tools.event').frame"), "200");
    // No hook of the old domain was called after the rebuild: that would have been logged as an error.
    // (The analytics complain of their unset settings; that is not the scripts' business.)
    for (const char* fragment : {"zLua", "ZLua", "Load lua script failed"}) {
        EXPECT_EQ(log.Count(LogType::Error, fragment), 0u) << fragment;
    }
    EXPECT_EQ(log.Count(LogType::Warning, "stale"), 0u);
    EXPECT_EQ(log.Count(LogType::Exception), 0u);
    EXPECT_EQ(log.Count(LogType::Warning, "[TextStyleLoader] 找不到资产 TextStyleConfig"), 1u);
}

}  // namespace
}  // namespace LuaTest
