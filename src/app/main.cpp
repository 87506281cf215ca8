// reelshell: boots the app package and runs the frame loop in real time until it quits.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "app/app_options.h"
#include "app/boot.h"
#include "app/dev_loop.h"
#include "app/fleet_report.h"
#include "app/game_start_steps.h"
#include "app/shell_types.h"
#include "app/subcommands.h"
#include "boot/my_game_manager.h"
#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/lua_main_thread.h"
#include "platform/device/deploy_settings.h"
#include "platform/display/display_pipeline.h"
#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/realtime_loop.h"
#include "platform/engine/screen_metrics.h"
#include "platform/sdk/deep_link_channel.h"
#include "platform/ui/input_replay.h"
#include "platform/ui/input_script.h"
#include "resources/boot_skin_loader.h"
#include "resources/bundle_asset_source.h"
#include "update/res_update.h"
#include "update/states/show_update_error.h"
#include "update/ui_update_tips.h"
#include "update/update_machine.h"

namespace {

// Paths as the engine keeps them: absolute, forward slashes, no trailing slash.
std::string NormalisedPath(const std::string& path) {
    std::error_code ec;
    std::string out = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec).string();
    while (out.size() > 1 && out.back() == '/') {
        out.pop_back();
    }
    return out;
}

using SteadyClock = std::chrono::steady_clock;

Platform::Display::DisplayOptions DisplayOptionsOf(const App::AppOptions& options) {
    Platform::Display::DisplayOptions display;
    for (const App::ScreenshotOption& shot : options.screenshotsAt) {
        display.screenshotsAt.push_back({shot.frame, shot.path});
    }
    display.screenshotsEvery = options.screenshotsEvery;
    display.screenshotsDir = options.screenshotsDir;
    display.window = options.window;
    return display;
}

// The frame's picture for the run: drawn, shown and written while it lives.
class DisplayScope {
  public:
    ~DisplayScope() {
        if (const Platform::Display::DisplayPipeline* display =
                Platform::Display::DisplayPipeline::Current()) {
            Platform::Debug::Log("reelshell: " + display->DescribeTiming());
        }
        Platform::Display::DisplayPipeline::Uninstall();
    }
};

// reelshell open-url: hands the link to the client that runs on the data directory, through its socket.
int OpenUrl(const App::AppOptions& options) {
    const std::string dataDir = NormalisedPath(options.dataDir);
    const auto outcome = Platform::DeepLinkChannel::Send(dataDir, options.openUrl, std::chrono::seconds(5));
    switch (outcome.result) {
        case Platform::DeepLinkChannel::SendResult::Delivered:
            std::printf("reelshell: delivered the link to the client on %s\n", dataDir.c_str());
            return 0;
        case Platform::DeepLinkChannel::SendResult::Refused:
            std::fprintf(stderr, "reelshell: the client refused the link: %s\n", outcome.message.c_str());
            return 1;
        case Platform::DeepLinkChannel::SendResult::NoClient:
            std::fprintf(stderr, "reelshell: %s\n", outcome.message.c_str());
            return 3;
        case Platform::DeepLinkChannel::SendResult::Failed:
            break;
    }
    std::fprintf(stderr, "reelshell: the link could not be delivered: %s\n", outcome.message.c_str());
    return 1;
}

// A run that ends before the game started has failed, whatever ended it: say where it stood.
int GameStartStatus() {
    const Framework::UpdateMachine& machine = Framework::UpdateMachine::Instance();
    // Content folders start the game without an update run.
    const bool hostStarted = Framework::Core::MyGameManager::HasInstance() &&
                             Framework::Core::MyGameManager::Instance()->HasGameStart;
    if (machine.HasStartedGame() || hostStarted) {
        return 0;
    }
    const std::string& dialog = Framework::UIUpdateTips::LastShown();
    std::fprintf(stderr, "reelshell: the game did not start (update state %s%s%s)\n",
                 machine.CurrentName().empty() ? "none" : machine.CurrentName().c_str(),
                 dialog.empty() ? "" : ": ", dialog.c_str());
    return 3;
}

int Run(const App::AppOptions& options, SteadyClock::time_point processStart) {
    // Before anything else, so that a signal during the boot still ends the run through the quit event.
    const Platform::QuitSignalScope quitSignals;
    // The thread that runs the frames is the only one allowed into the script domain.
    ZLua::LuaMainThread::CaptureMainThread();
    const std::string packageDir = NormalisedPath(options.packageDir);
    const std::string dataDir = NormalisedPath(options.dataDir);
    std::error_code ec;
    if (!std::filesystem::is_directory(packageDir, ec)) {
        std::fprintf(stderr, "reelshell: the package directory %s does not exist\n", packageDir.c_str());
        return 2;
    }
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "reelshell: cannot create the data directory %s: %s\n", dataDir.c_str(),
                     ec.message().c_str());
        return 2;
    }

    // The headless device's screen, before anything lays itself out on it.
    if (options.screen) {
        Platform::ScreenMetrics::ConfigureDisplay(options.screen->width, options.screen->height);
    }
    if (const auto& area = options.safeArea) {
        Platform::ScreenMetrics::SetSafeArea({area->x, area->y, area->width, area->height});
    }
    Platform::UI::InputScriptParse input;
    if (!options.inputScript.empty()) {
        input = Platform::UI::InputScript::Load(options.inputScript);
        if (!input.Ok()) {
            std::fprintf(stderr, "reelshell: the input script is refused: %s\n", input.message.c_str());
            return 2;
        }
    }

    Platform::DeploySettings::Load(packageDir);
    Platform::DeepLinkChannel::SetLaunchUrl(options.deepLinkUrl);
    Platform::EngineOptions engineOptions;
    engineOptions.packagePath = packageDir;
    engineOptions.persistentDataPath = dataDir;
    Platform::Engine engine(engineOptions);
    // Pictures and fonts come from the bundles; the screen is drawn before the boot scene loads.
    Framework::BundleAssetSource::Install();
    const DisplayScope displayScope;
    std::string displayError;
    if (Platform::Display::DisplayPipeline::Install(
            DisplayOptionsOf(options), &Framework::BundleAssetSource::Read, &displayError) == nullptr) {
        std::fprintf(stderr, "reelshell: %s\n", displayError.c_str());
        return 2;
    }
    Framework::RegisterShellTypes();
    Framework::BootSkinLoader::Install();
    Framework::InstallGameStartSteps();
    Framework::RegisterResUpdate();
    if (!input.events.empty()) {
        Platform::UI::InputReplay::Load(std::move(input.events));
    }
    Framework::ShowUpdateError::SetAutoRetries(options.autoRetry);
    std::string devError;
    const std::unique_ptr<App::DevLoop> devLoop = App::DevLoop::Start(options.devLoop, devError);
    if (!devLoop) {
        std::fprintf(stderr, "reelshell: %s\n", devError.c_str());
        return 2;
    }
    Framework::FleetReport::InstallFromEnvironment();
    Platform::Debug::Log(fmt::format("reelshell: package {} data {}", packageDir, dataDir));
    Platform::Debug::Log("reelshell: deployment settings: " + Platform::DeploySettings::DescribeForLog());

    // The engine's first scene, then the shell's entry, as on the phone. Without it there is nothing to run.
    if (!engine.LoadSceneNow(Framework::Core::Boot::BootSceneName)) {
        std::fprintf(stderr, "reelshell: the %s scene of %s cannot be loaded (the reason is logged above)\n",
                     Framework::Core::Boot::BootSceneName, packageDir.c_str());
        Framework::GLuaEnv::ResetForNewRun();
        return 1;
    }
    Framework::Core::Boot::OnAfterSceneLoad();  // the boot routine has no waits: it ends in this call
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - processStart).count();
    Platform::Debug::Log(fmt::format("reelshell: boot done {:.3f} ms after start", micros / 1000.0));
    Platform::RealtimeLoopOptions loop;
    loop.maxFrames = options.frames;
    loop.fixedFrameRate = options.fps.value_or(0);
    loop.handleSignals = false;
    loop.betweenFrames = [&devLoop] { devLoop->BetweenFrames(); };
    const int64_t frames = Platform::RunRealtimeLoop(engine, loop);
    Platform::Debug::Log(fmt::format("reelshell: quit after {} frames", frames));
    Framework::FleetReport::Flush(true);
    // The script domain closes here, while everything its finalizers may reach is still alive, rather than
    // among the static destructors, whose order is not ours.
    Framework::GLuaEnv::ResetForNewRun();
    return GameStartStatus();
}

}  // namespace

int main(int argc, char** argv) {
    const auto processStart = SteadyClock::now();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::optional<int> status = App::RunSubcommand(args)) {
        return *status;
    }
    std::string error;
    const auto options = App::ParseAppOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "reelshell: %s\n%s", error.c_str(), App::AppUsage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(App::AppUsage().c_str(), stdout);
        return 0;
    }
    if (options->command == App::AppOptions::Command::OpenUrl) {
        return OpenUrl(*options);
    }
    return Run(*options, processStart);
}
