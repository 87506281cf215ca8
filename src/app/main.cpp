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
#include "app/game_start_steps.h"
#include "app/shell_types.h"
#include "app/subcommands.h"
#include "lua_bridge/g_lua_env.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/realtime_loop.h"
#include "resources/boot_skin_loader.h"
#include "update/res_update.h"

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

int Run(const App::AppOptions& options, SteadyClock::time_point processStart) {
    // Before anything else, so that a signal during the boot still ends the run through the quit event.
    const Platform::QuitSignalScope quitSignals;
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

    Platform::DeploySettings::Load(packageDir);
    Platform::EngineOptions engineOptions;
    engineOptions.packagePath = packageDir;
    engineOptions.persistentDataPath = dataDir;
    Platform::Engine engine(engineOptions);
    Framework::RegisterShellTypes();
    Framework::BootSkinLoader::Install();
    Framework::InstallGameStartSteps();
    Framework::RegisterResUpdate();
    std::string devError;
    const std::unique_ptr<App::DevLoop> devLoop = App::DevLoop::Start(options.devLoop, devError);
    if (!devLoop) {
        std::fprintf(stderr, "reelshell: %s\n", devError.c_str());
        return 2;
    }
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
    // The script domain closes here, while everything its finalizers may reach is still alive, rather than
    // among the static destructors, whose order is not ours.
    Framework::GLuaEnv::ResetForNewRun();
    return 0;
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
    return Run(*options, processStart);
}
