#include "update/states/start_game.h"

#include "boot/define.h"
#include "boot/my_game_manager.h"
#include "boot/version_manager.h"
#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/lua_script_loader.h"
#include "platform/engine/debug.h"
#include "platform/settings/player_prefs.h"
#include "resources/install_repair.h"
#include "resources/text_style_loader.h"
#include "update/ui_update.h"
#include "update/update_machine.h"
#include "util/logger.h"

namespace Framework {

StartGame::Steps StartGame::DefaultSteps() {
    Steps steps;
    steps.LoadTextStyles = [] { return TextStyleLoader::Initialize(); };
    steps.InitLua = [] { return DefaultInitLua(); };
    steps.StartGameLogic = [] { Core::MyGameManager::Instance()->StartGame(); };
    return steps;
}

void StartGame::SetSteps(Steps steps) {
    steps_ = std::move(steps);
}

void StartGame::ResetSteps() {
    steps_ = {};
}

// OnVmInitialized has to wait for the awaited Initialize, since it relies on a VM that exists.
Platform::Routine StartGame::DefaultInitLua() {
    co_await GLuaEnv::Initialize(&LuaScriptLoader::OnCustomLoad);
    LuaScriptLoader::Instance().OnVmInitialized();
}

Platform::Routine StartGame::Run() {
    const Steps defaults = DefaultSteps();
    // Copied: a step may install other hooks while it runs.
    const Steps steps = steps_;
    UpdateContext& context = Context();
    Logger::clientVerstion = VersionManager::AppVersion();
    InstallRepair::Clear();
    // Named routines: awaiting temporaries made inside conditionals is miscompiled by some compilers.
    if (steps.InitResources) {
        Platform::Routine resources = steps.InitResources(context.CdnRoot);
        co_await resources;
    }
    if (InstallRepair::Found()) {
        // The damaged files are out of the index and the installed version is forgotten: the update fetches
        // them again. Nothing of this release starts, and nothing is cleaned up by its broken manifest.
        if (context.RepairTried) {
            Platform::Debug::LogError("StartGame: the resources are still damaged after a new update");
            context.ErrorReasonKey = UpdateContext::DefaultErrorReasonKey;
            Machine().ChangeState(UpdateMachine::ShowUpdateErrorName);
            co_return;
        }
        context.RepairTried = true;
        Platform::Debug::LogWarning("StartGame: damaged resources, updating again");
        Machine().ChangeState(UpdateMachine::CheckNetworkName);
        co_return;
    }
    if (steps.LoadTextStyles) {
        Platform::Routine styles = steps.LoadTextStyles();
        co_await styles;
    }
    if (Platform::PlayerPrefs::GetInt(Define::PendingBundleCleanupKey, 0) == 1 && steps.StartBundleCleanup) {
        Platform::PlayerPrefs::DeleteKey(Define::PendingBundleCleanupKey);
        steps.StartBundleCleanup();
    }
    VersionManager::SetServerCode(context.TargetNode ? context.TargetNode->ServerCode : std::string());
    Platform::Routine lua = steps.InitLua ? steps.InitLua() : defaults.InitLua();
    co_await lua;
    (steps.StartGameLogic ? steps.StartGameLogic : defaults.StartGameLogic)();
    UIUpdate::instance().SetProgress(0.45f);
    Machine().NotifyFinished();
}

}  // namespace Framework
