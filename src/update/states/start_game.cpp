/*
 * Runs the start-up hooks strictly one after another, awaiting each asynchronous one, and reports
 * the run as finished after the game logic has been started. Hooks come from the static steps_;
 * for Lua and the game logic an empty hook falls back to DefaultSteps.
 */
#include "update/states/start_game.h"

#include "boot/define.h"
#include "boot/my_game_manager.h"
#include "boot/version_manager.h"
#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/lua_script_loader.h"
#include "platform/settings/player_prefs.h"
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
    const UpdateContext& context = Context();
    Logger::clientVerstion = VersionManager::AppVersion();
    // Named routines: awaiting temporaries made inside conditionals is miscompiled by some compilers.
    if (steps.InitResources) {
        Platform::Routine resources = steps.InitResources(context.CdnRoot);
        co_await resources;
    }
    if (steps.LoadTextStyles) {
        Platform::Routine styles = steps.LoadTextStyles();
        co_await styles;
    }
    // Both conditions guard the deletion, so the mark is used up only if a hook can act on it. It
    // goes before the hook runs, so a mark set by the hook itself would survive.
    if (Platform::PlayerPrefs::GetInt(Define::PendingBundleCleanupKey, 0) == 1 && steps.StartBundleCleanup) {
        Platform::PlayerPrefs::DeleteKey(Define::PendingBundleCleanupKey);
        steps.StartBundleCleanup();
    }
    // Set before Lua and the game logic start, so both can read it; without a target node the code
    // is empty.
    VersionManager::SetServerCode(context.TargetNode ? context.TargetNode->ServerCode : std::string());
    Platform::Routine lua = steps.InitLua ? steps.InitLua() : defaults.InitLua();
    co_await lua;
    (steps.StartGameLogic ? steps.StartGameLogic : defaults.StartGameLogic)();
    UIUpdate::instance().SetProgress(0.45f);
    Machine().NotifyFinished();
}

}  // namespace Framework
