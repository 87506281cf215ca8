/*
 * Replaces the boot's update step with a start straight from content folders. Install stores the
 * folders and registers Run with the boot; Run then wires assets, scripts, text styles and the Lua
 * domain in that order and starts the game last. Run also registers itself as the step after a
 * reboot's reset, so a reboot goes through the same sequence with the folders still held in
 * folders_.
 */
#include "app/content_game_start.h"

#include "app/boot.h"
#include "boot/my_game_manager.h"
#include "boot/version_manager.h"
#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/lua_script_loader.h"
#include "platform/engine/debug.h"
#include "resources/content_assets.h"
#include "resources/text_style_loader.h"
#include "update/ui_update.h"
#include "update/update_language.h"
#include "util/logger.h"

namespace App {

using Framework::Core::MyGameManager;

// The lambda calls Run when the boot reaches the update, not here, so folders_ has to be set by
// then.
void ContentGameStart::Install(std::shared_ptr<const Framework::ContentFolders> folders) {
    folders_ = std::move(folders);
    Framework::Core::Boot::SetUpdateReplacement([] { MyGameManager::RunRoutine(Run()); });
}

void ContentGameStart::Uninstall() {
    folders_.reset();
    Framework::Core::Boot::SetUpdateReplacement(nullptr);
}

void ContentGameStart::InstallRebootSteps() {
    MyGameManager::SetRebootSteps({.BeforeReset =
                                       [] {
                                           Framework::UIUpdate::instance().Init();
                                           Framework::UIUpdate::instance().SetProgress(0.05f);
                                       },
                                   .AfterReset = [](MyGameManager*) { MyGameManager::RunRoutine(Run()); }});
}

Platform::Routine ContentGameStart::Run() {
    // A local copy keeps the folders alive across the co_awaits below, even if Uninstall clears
    // folders_ meanwhile. With no folders the routine ends before it changes anything.
    const std::shared_ptr<const Framework::ContentFolders> folders = folders_;
    if (!folders) {
        co_return;
    }
    InstallRebootSteps();
    Framework::VersionManager::Init();
    Framework::UpdateLanguage::Load();
    Framework::Logger::clientVerstion = Framework::VersionManager::AppVersion();
    Framework::VersionManager::SetServerCode("");
    Framework::ContentAssets::Install(folders);
    // The lambda holds its own share of the folders, so script reads do not depend on folders_.
    Framework::LuaScriptLoader::SetAssetSource(
        [folders](const std::string& assetPath) { return folders->ReadAsset(assetPath); });
    Platform::Debug::Log("content: the game starts from " + std::to_string(folders->Folders().size()) +
                         " content folder(s), without the update");
    Platform::Routine styles = Framework::TextStyleLoader::Initialize();
    co_await styles;
    Platform::Routine lua = Framework::GLuaEnv::Initialize(&Framework::LuaScriptLoader::OnCustomLoad);
    co_await lua;
    Framework::LuaScriptLoader::Instance().OnVmInitialized();
    MyGameManager::Instance()->StartGame();
    Framework::UIUpdate::instance().SetProgress(0.45f);
}

}  // namespace App
