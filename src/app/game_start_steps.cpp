#include "app/game_start_steps.h"

#include "lua_bridge/lua_script_loader.h"
#include "resources/res_manager.h"
#include "update/download_manager.h"
#include "update/states/start_game.h"

namespace Framework {
namespace {

Platform::Routine InitResources(const std::string& cdnRoot) {
    DownloadManager::Setup(cdnRoot);
    Platform::Routine initialize = ResManager::Initialize();  // a named routine: see the note in routine.h
    co_await initialize;
    LuaScriptLoader::SetAssetSource(&ResManager::LoadLuaAsset);
}

}  // namespace

void InstallGameStartSteps() {
    StartGame::Steps steps = StartGame::DefaultSteps();
    steps.InitResources = &InitResources;
    steps.StartBundleCleanup = [] { ResManager::StartStaleCleanup(); };
    StartGame::SetSteps(std::move(steps));
}

}  // namespace Framework
