// Time from entering the "StartGame" update state to the end of the sample game's GameMain.Start: the
// script domain built, the native modules opened, "Common.Main" and the modules it requires loaded and
// run, and its start hook (which parses options, round-trips JSON and frames a message). Two sources of
// the scripts:
//   FromBundles  the sample app package as the build leaves it (reelpack's bundles in sample/package),
//                with the real game-start steps: the resource manager assembles the manifest and makes the
//                four Lua bundles resident before the scripts are read from them. This is what a player
//                waits for (minus the frames: at 60 frames a second add frames x 16.7 ms).
//   FromFolder   the same scripts read straight from sample/content/Lua, no resources: the script side
//                alone.
// Every iteration starts from a fresh engine and no domain; the data directory is kept, as on a returning
// player's device. The scripts' print lines are sent to /dev/null while the state runs.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/shell_types.h"
#include "boot/my_game_manager.h"
#include "boot/version_manager.h"
#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/lua_script_loader.h"
#include "platform/bundles/asset_bundles.h"
#include "platform/engine/clock.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/http/network_reachability.h"
#include "resources/bundle_inventory.h"
#include "resources/res_manager.h"
#include "resources/text_style_loader.h"
#include "update/download_manager.h"
#include "update/states/start_game.h"
#include "update/ui_update.h"
#include "update/update_machine.h"
#include "util/file_util.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

const std::filesystem::path SampleDir =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "sample";

enum class Source { Bundles, Folder };

// Points the process's standard output at /dev/null while it lives.
class QuietStdout {
  public:
    QuietStdout() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

  private:
    int saved_;
};

// "Assets/Lua/Common/Main.lua.bytes" -> sample/content/Lua/Common/Main.lua.
std::optional<std::vector<uint8_t>> ReadSampleScript(const std::string& assetPath) {
    constexpr std::string_view prefix = "Assets/Lua/";
    constexpr std::string_view suffix = ".bytes";
    if (!assetPath.starts_with(prefix) || !assetPath.ends_with(suffix) ||
        assetPath.find("..") != std::string::npos) {
        return std::nullopt;
    }
    const std::string relative =
        assetPath.substr(prefix.size(), assetPath.size() - prefix.size() - suffix.size());
    return Framework::FileUtil::ReadAllBytes((SampleDir / "content" / "Lua" / relative).string());
}

// The resource step of the real game start (InstallGameStartSteps): downloads set up, the resource
// manager initialised, the scripts read from its resident bundles.
Platform::Routine InitResources(const std::string& cdnRoot) {
    Framework::DownloadManager::Setup(cdnRoot);
    Platform::Routine initialize = Framework::ResManager::Initialize();
    co_await initialize;
    Framework::LuaScriptLoader::SetAssetSource(&Framework::ResManager::LoadLuaAsset);
}

// One engine with the game host and an update run waiting before the game start.
class StartWorld {
  public:
    StartWorld(Source source, const std::filesystem::path& dataDir) {
        Platform::EngineOptions options;
        options.clock = clock_;
        options.packagePath = (SampleDir / "package").string();
        options.persistentDataPath = dataDir.string();
        engine_ = std::make_unique<Platform::Engine>(options);
        Framework::RegisterShellTypes();
        steps_ = Framework::StartGame::DefaultSteps();
        if (source == Source::Bundles) {
            steps_.InitResources = &InitResources;
        } else {
            Framework::LuaScriptLoader::SetAssetSource(&ReadSampleScript);
        }
        host_ = Framework::Core::MyGameManager::Instance();
        // The run waits at the network check until the game start is entered by hand.
        Platform::Reachability::SetOverride(Platform::NetworkReachability::NotReachable);
        Machine().Start(host_);
        Machine().Context().CdnRoot = "http://127.0.0.1:9";
    }

    ~StartWorld() {
        Machine().ResetForTests();
        Framework::GLuaEnv::ResetForNewRun();
        Framework::LuaScriptLoader::SetAssetSource(nullptr);
        Framework::StartGame::ResetSteps();
        Framework::TextStyleLoader::ResetForTests();
        Framework::ResManager::Reset();
        Platform::Bundles::AssetBundles::Reset();
        Framework::BundleInventory::ResetPackage();
        Framework::VersionManager::Reset();
        Framework::DownloadManager::Reset();
        Framework::UIUpdate::Release();
        Platform::Reachability::SetOverride(std::nullopt);
        engine_.reset();
    }

    StartWorld(const StartWorld&) = delete;
    StartWorld& operator=(const StartWorld&) = delete;

    // Enters "StartGame" and runs frames until GameMain.Start has returned; false when it did not start.
    bool Run(SteadyClock::duration& elapsed, int& frames) {
        Framework::StartGame::Steps steps = steps_;
        std::optional<SteadyClock::time_point> started;
        steps.StartGameLogic = [this, &started] {
            host_->StartGame();
            started = SteadyClock::now();
        };
        Framework::StartGame::SetSteps(std::move(steps));
        const QuietStdout quiet;
        const SteadyClock::time_point begin = SteadyClock::now();
        Machine().ChangeState(Framework::UpdateMachine::StartGameName);
        for (frames = 0; !started && frames < 1000; ++frames) {
            engine_->Step(1.0 / 60.0);
        }
        if (!started || !host_->HasGameStart) {
            return false;
        }
        elapsed = *started - begin;
        return true;
    }

  private:
    static Framework::UpdateMachine& Machine() { return Framework::UpdateMachine::Instance(); }

    std::shared_ptr<Platform::ManualClock> clock_ = std::make_shared<Platform::ManualClock>();
    std::unique_ptr<Platform::Engine> engine_;
    Framework::Core::MyGameManager* host_ = nullptr;
    Framework::StartGame::Steps steps_;
};

void StartGameToGameMainStart(benchmark::State& state, Source source) {
    Platform::Debug::SetConsoleEnabled(false);
    if (source == Source::Bundles &&
        !std::filesystem::exists(SampleDir / "package" / "Bundles" / "versionlist_100.txt")) {
        state.SkipWithError("the sample package has no bundles: build the sample_content target first");
        return;
    }
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("reelshell-lua-start-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dataDir);
    int totalFrames = 0;
    for (auto _ : state) {
        StartWorld world(source, dataDir);
        SteadyClock::duration elapsed{};
        int frames = 0;
        if (!world.Run(elapsed, frames)) {
            state.SkipWithError("the game did not start");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        totalFrames += frames;
    }
    state.counters["frames"] = benchmark::Counter(totalFrames, benchmark::Counter::kAvgIterations);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

BENCHMARK_CAPTURE(StartGameToGameMainStart, FromBundles, Source::Bundles)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartGameToGameMainStart, FromFolder, Source::Folder)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
