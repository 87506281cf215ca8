/*
 * Runs a whole game inside the test process from script files in a temporary folder. A test writes
 * its files, then StartGame opens the folder, installs it as the game's source and boots through a
 * real scene load. After that the frame helpers move the game on step by step until a condition
 * holds. The destructor takes the shared process-wide state down again for the next test.
 */
#include "content_game_support.h"

#include "app/boot.h"
#include "app/content_game_start.h"
#include "app/shell_types.h"
#include "boot/my_game_manager.h"
#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/lua_script_loader.h"
#include "platform/bundles/asset_bundles.h"
#include "platform/engine/scene_manager.h"
#include "resources/res_manager.h"
#include "update/update_machine.h"

namespace AppTest {

ContentGameTest::ContentGameTest() {
    Framework::RegisterShellTypes();
    Platform::SceneManager::RegisterSceneText("Boot", R"({"name": "Boot", "objects": []})");
    std::filesystem::create_directories(Content());
}

ContentGameTest::~ContentGameTest() {
    // The script domain is reset before the sources it loads from are removed.
    Framework::GLuaEnv::ResetForNewRun();
    App::ContentGameStart::Uninstall();
    Framework::LuaScriptLoader::SetAssetSource(nullptr);
    Framework::ResManager::Reset();
    Platform::Bundles::AssetBundles::Reset();
    Framework::UpdateMachine::Instance().ResetForTests();
}

void ContentGameTest::Write(const std::string& relative, const std::string& text) {
    TestSupport::WriteFile(Content() / relative, text);
}

bool ContentGameTest::StartGame() {
    std::string error;
    auto opened = Framework::ContentFolders::Open({Content().string()}, error);
    if (!opened) {
        ADD_FAILURE() << error;
        return false;
    }
    folders = std::make_shared<const Framework::ContentFolders>(std::move(*opened));
    App::ContentGameStart::Install(folders);
    if (!engine->LoadSceneNow("Boot")) {
        return false;
    }
    Framework::Core::Boot::OnAfterSceneLoad();
    // Zero frames is a success as well, so only -1 counts as failure.
    return FramesUntil([] { return Framework::Core::MyGameManager::Instance()->HasGameStart; }, 10) >= 0;
}

void ContentGameTest::GameFrame() {
    Frame();
    if (betweenFrames) {
        betweenFrames();
    }
}

int ContentGameTest::FramesUntil(const std::function<bool()>& done, int limit) {
    for (int frames = 0; frames <= limit; ++frames) {
        // Asked before the frame runs, so a condition that already holds gives 0 and costs no
        // frame.
        if (done()) {
            return frames;
        }
        GameFrame();
    }
    return -1;
}

std::string ContentGameTest::Probe() {
    const auto probe = Framework::GLuaEnv::GetFunction<std::string()>("GameMain", "Probe");
    return probe ? probe() : std::string();
}

}  // namespace AppTest
