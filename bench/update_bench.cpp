// The resource update as the shell runs it, in three uses:
//
//   update_bench --update CDN_ROOT DATA_DIR APP_VERSION
//       One whole update run against a live CDN: a headless engine at 60 frames per second, the update
//       machine from "Startup" through the version record, "ResUpdate" (versionlist, plan, verified
//       download batch) and "FinishUpdate" to "StartGame" (with the Lua and game steps left out). Prints
//       the phases' wall times and the process's CPU time; exits 1 when the update did not succeed.
//       bench/update_bench.sh drives it and compares it with curl and aria2c.
//
//   update_bench --batch CDN_ROOT VERSIONLIST_FILE DATA_DIR
//       The download batch alone, built from the versionlist as the update builds it, polled every
//       millisecond instead of once a frame: what the transfer engine costs without the frame loop.
//
//   update_bench [benchmark options]
//       Google Benchmark of the plan for a 100,000-line versionlist against a download directory that
//       already holds most of the files: from the directory's index, after the directory changed (its names
//       read again), without an index (every file's length read), and the parse alone.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "boot/my_game_manager.h"
#include "boot/version_manager.h"
#include "platform/bundles/bundle_index.h"
#include "platform/bundles/download_batch.h"
#include "platform/bundles/version_list.h"
#include "platform/crypto/md5.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/application.h"
#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/realtime_loop.h"
#include "platform/http/network_reachability.h"
#include "resources/bundle_inventory.h"
#include "update/res_update.h"
#include "update/res_update_plan.h"
#include "update/states/start_game.h"
#include "update/update_machine.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;
using Framework::UpdateMachine;

// A whole run on loopback takes seconds; this only stops a broken one.
constexpr double RUN_LIMIT_SECONDS = 600;
constexpr const char* TRANSFER_START_LOG = "m_total_size:";

fs::path MakeTempDir(const char* prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    return pattern;
}

class TempTree {
  public:
    explicit TempTree(const char* prefix) : root_(MakeTempDir(prefix)) {}
    ~TempTree() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    const fs::path& Root() const { return root_; }

  private:
    fs::path root_;
};

double CpuSeconds(const timeval& value) {
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_usec) / 1e6;
}

double SecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// When the run reached each of its landmarks, seen from the frame loop (so to within one frame) and from
// the log line the update writes just before it sends its batch.
struct RunTimeline {
    SteadyClock::time_point start;
    std::optional<SteadyClock::time_point> resUpdateEntered;
    std::optional<SteadyClock::time_point> transferStarted;
    std::optional<SteadyClock::time_point> resUpdateLeft;
    std::optional<SteadyClock::time_point> finished;
    std::string endState;
    int64_t frames = 0;
    // The longest time between two frames while the state planned (the plan runs on a worker).
    double longestPlanFrame = 0;
    std::optional<SteadyClock::time_point> lastFrame;
};

// Calls `onFrame` late in every frame, once the frame's updates and routines are done.
class FrameWatcher : public Platform::MonoBehaviour {
  public:
    void LateUpdate() override {
        if (onFrame) {
            onFrame();
        }
    }
    std::function<void()> onFrame;
};

class UpdateRun {
  public:
    UpdateRun(std::string cdnRoot, fs::path dataDir, std::string appVersion)
        : cdnRoot_(std::move(cdnRoot)), dataDir_(std::move(dataDir)), appVersion_(std::move(appVersion)) {}

    int Execute() {
        // The device ships resource version 1 and no bundles: everything listed has to be fetched.
        TempTree package("update_bench_package");
        std::ofstream(package.Root() / "res_version.txt") << "1\n";
        std::error_code error;
        fs::create_directories(dataDir_, error);
        const nlohmann::json deploy{
            {"app_version", appVersion_}, {"cdn_roots", {cdnRoot_}}, {"engine_version", "bench"}};
        if (!Platform::DeploySettings::LoadFromText(deploy.dump())) {
            std::fprintf(stderr, "update_bench: deployment settings refused\n");
            return 2;
        }
        Platform::Debug::SetConsoleEnabled(false);
        const Platform::EventHandle logHandle = Platform::Debug::LogMessageReceived().Add(
            [this](const std::string& message, const std::string&, Platform::LogType type) {
                OnLog(message, type);
            });

        Platform::EngineOptions options;
        options.packagePath = package.Root().string();
        options.persistentDataPath = dataDir_.string();
        Platform::Engine engine(options);
        Framework::RegisterResUpdate();
        Framework::StartGame::Steps steps;
        steps.InitLua = [] { return NoRoutine(); };
        steps.StartGameLogic = [] {};
        steps.StartBundleCleanup = [] {};
        Framework::StartGame::SetSteps(std::move(steps));
        // Loopback only: the interfaces of a bench machine say nothing about this run.
        Platform::Reachability::SetOverride(Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        Platform::Application::SetTargetFrameRate(60);

        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        timeline_.start = SteadyClock::now();
        UpdateMachine::Instance().Start(Framework::Core::MyGameManager::Instance());
        // Looks at the machine at the end of each frame, after the states' routines have run: a state
        // change is seen in the frame that made it, and the run quits without an idle frame more.
        Platform::GameObject* watcher = Platform::GameObject::Create("UpdateBenchWatcher");
        Platform::Object::DontDestroyOnLoad(watcher);
        watcher->AddComponent<FrameWatcher>()->onFrame = [this] { OnFrame(); };
        Platform::RealtimeLoopOptions loop;
        timeline_.frames = Platform::RunRealtimeLoop(engine, loop);
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);

        UpdateMachine::Instance().ResetForTests();
        Platform::Debug::LogMessageReceived().Remove(logHandle);
        const double user = CpuSeconds(after.ru_utime) - CpuSeconds(before.ru_utime);
        const double sys = CpuSeconds(after.ru_stime) - CpuSeconds(before.ru_stime);
        return Report(user, sys);
    }

  private:
    static Platform::Routine NoRoutine() { co_return; }

    void OnLog(const std::string& message, Platform::LogType type) {
        if (message.starts_with(TRANSFER_START_LOG) && !timeline_.transferStarted) {
            timeline_.transferStarted = SteadyClock::now();
        }
        if (type == Platform::LogType::Error || type == Platform::LogType::Exception) {
            std::fprintf(stderr, "update_bench: log: %s\n", message.c_str());
        }
    }

    void OnFrame() {
        const UpdateMachine& machine = UpdateMachine::Instance();
        const std::string& state = machine.CurrentName();
        const auto now = SteadyClock::now();
        if (state == UpdateMachine::ResUpdateName && !timeline_.resUpdateEntered) {
            timeline_.resUpdateEntered = now;
        }
        if (state == UpdateMachine::ResUpdateName && !timeline_.transferStarted && timeline_.lastFrame) {
            timeline_.longestPlanFrame =
                std::max(timeline_.longestPlanFrame, SecondsBetween(*timeline_.lastFrame, now));
        }
        timeline_.lastFrame = now;
        if (state != UpdateMachine::ResUpdateName && timeline_.resUpdateEntered && !timeline_.resUpdateLeft) {
            timeline_.resUpdateLeft = now;
        }
        const bool failed =
            state == UpdateMachine::ShowUpdateErrorName || state == UpdateMachine::AppUpdateName;
        const bool overdue = SecondsBetween(timeline_.start, now) > RUN_LIMIT_SECONDS;
        if (machine.IsFinished() || failed || overdue) {
            timeline_.finished = now;
            timeline_.endState = machine.IsFinished() ? "finished" : overdue ? "overdue in " + state : state;
            Platform::Application::Quit();
        }
    }

    // Files and bytes that the download directory holds beside the package's own records.
    void CountDownloads(int64_t& files, int64_t& bytes) const {
        files = 0;
        bytes = 0;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(dataDir_ / "Bundles", error)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && (name.ends_with(".u") || name.starts_with("main_"))) {
                ++files;
                bytes += static_cast<int64_t>(entry.file_size());
            }
        }
    }

    double Since(const std::optional<SteadyClock::time_point>& from,
                 const std::optional<SteadyClock::time_point>& to) const {
        return from && to ? SecondsBetween(*from, *to) : -1;
    }

    int Report(double user, double sys) const {
        int64_t files = 0;
        int64_t bytes = 0;
        CountDownloads(files, bytes);
        const RunTimeline& t = timeline_;
        const bool ok = t.endState == "finished" && t.resUpdateLeft.has_value();
        std::printf("update_bench: result %s (%s), %lld files, %lld bytes in %s\n", ok ? "ok" : "FAILED",
                    t.endState.c_str(), static_cast<long long>(files), static_cast<long long>(bytes),
                    (dataDir_ / "Bundles").c_str());
        std::printf("update_bench: phase discovery %.3f s (start to ResUpdate)\n",
                    Since(t.start, t.resUpdateEntered));
        std::printf(
            "update_bench: phase plan %.3f s (versionlist, plan on its worker; longest frame %.1f ms)\n",
            Since(t.resUpdateEntered, t.transferStarted), t.longestPlanFrame * 1000);
        std::printf("update_bench: phase transfer %.3f s (batch sent to ResUpdate left)\n",
                    Since(t.transferStarted, t.resUpdateLeft));
        std::printf("update_bench: phase finish %.3f s (to the end of the run)\n",
                    Since(t.resUpdateLeft, t.finished));
        std::printf("update_bench: total %.3f s wall, %.3f s cpu (user %.3f, sys %.3f), %lld frames\n",
                    Since(t.start, t.finished), user + sys, user, sys, static_cast<long long>(t.frames));
        return ok ? 0 : 1;
    }

    std::string cdnRoot_;
    fs::path dataDir_;
    std::string appVersion_;
    RunTimeline timeline_;
};

// A release of `lines` files (the manifest and bundles named by MD5) and a download directory that holds
// 90% of them complete, 5% as partial files and lacks 5%: a device coming back to an update it had
// mostly fetched. Lengths are set with ftruncate, so the files take no disk space.
class PlanFixture {
  public:
    static constexpr int PRESENT_PERCENT = 90;
    static constexpr int PARTIAL_PERCENT = 5;

    explicit PlanFixture(int lines) : tree_("update_bench_plan") {
        const fs::path package = tree_.Root() / "package";
        fs::create_directories(package);
        std::ofstream(package / "res_version.txt") << "1\n";
        bundles_ = tree_.Root() / "data" / "Bundles";
        fs::create_directories(bundles_);
        std::string text;
        text.reserve(static_cast<size_t>(lines) * 48);
        for (int i = 0; i < lines; ++i) {
            const std::string digest =
                Platform::Crypto::Md5::ToHex(Platform::Crypto::Md5::Hash(std::to_string(i)));
            const std::string name = i == 0 ? "main_" + digest + ".json" : digest + ".u";
            // Sizes from 4 KiB up, spread by the digest so that they look like a release's.
            const int64_t size =
                4096 + static_cast<int64_t>(std::stoul(digest.substr(0, 6), nullptr, 16)) % 2000000;
            text += name + "|" + std::to_string(size) + "\n";
            const int slot = i % 100;
            if (slot < PRESENT_PERCENT) {
                Touch(bundles_ / name, size);
            } else if (slot < PRESENT_PERCENT + PARTIAL_PERCENT) {
                Touch(bundles_ / (name + ".part"), size / 2);
            }
        }
        text_ = std::move(text);
        Platform::Debug::SetConsoleEnabled(false);
        Platform::EngineOptions options;
        options.clock = std::make_shared<Platform::ManualClock>();
        options.packagePath = package.string();
        options.persistentDataPath = (tree_.Root() / "data").string();
        engine_ = std::make_unique<Platform::Engine>(options);
        Framework::VersionManager::Reset();
        Framework::BundleInventory::ResetPackage();
        Platform::Bundles::BundleIndex::ForgetLoaded();
        // Loads (and misses) the package's own list now, as the first plan of a run would.
        Framework::BundleInventory::Package();
        // The files are the device's verified ones: a first plan puts them in the index, as the downloads
        // that brought them would have.
        const std::optional<Platform::Bundles::VersionList> list =
            Platform::Bundles::VersionList::Parse(text_);
        if (list) {
            Framework::ResUpdatePlan::Make(*list, Framework::BundleInventory::Package(),
                                           *Platform::Bundles::BundleIndex::For(bundles_));
        }
    }
    ~PlanFixture() {
        Platform::Bundles::BundleIndex::ForgetLoaded();
        Framework::BundleInventory::ResetPackage();
        Framework::VersionManager::Reset();
        engine_.reset();
    }
    // A file appears and goes in the directory, as any change made behind the index's back would.
    void ChangeDirectory() const {
        Touch(bundles_ / "change_marker", 0);
        std::error_code ignored;
        fs::remove(bundles_ / "change_marker", ignored);
    }
    // As on a device whose index was never written.
    void DropIndex() const {
        Platform::Bundles::BundleIndex::ForgetLoaded();
        std::error_code ignored;
        fs::remove(Platform::Bundles::BundleIndex(bundles_).IndexPath(), ignored);
    }
    PlanFixture(const PlanFixture&) = delete;
    PlanFixture& operator=(const PlanFixture&) = delete;

    const std::string& Text() const { return text_; }
    std::string Bundles() const { return bundles_.string(); }

  private:
    static void Touch(const fs::path& path, int64_t size) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::ftruncate(fd, size) != 0) {
            std::perror(path.c_str());
            std::exit(2);
        }
        ::close(fd);
    }

    TempTree tree_;
    fs::path bundles_;
    std::string text_;
    std::unique_ptr<Platform::Engine> engine_;
};

// One fixture per size for the whole program: building 100,000 files is far slower than what is measured.
struct FixtureSlot {
    std::unique_ptr<PlanFixture> fixture;
    int lines = 0;
};

FixtureSlot& Slot() {
    static FixtureSlot slot;
    return slot;
}

PlanFixture& FixtureFor(int lines) {
    FixtureSlot& slot = Slot();
    if (!slot.fixture || slot.lines != lines) {
        // Only one engine may run at a time: the old fixture goes first.
        slot.fixture.reset();
        slot.fixture = std::make_unique<PlanFixture>(lines);
        slot.lines = lines;
    }
    return *slot.fixture;
}

void SetCounters(benchmark::State& state, const Framework::ResUpdatePlan& plan) {
    state.counters["lines"] = static_cast<double>(state.range(0));
    state.counters["planned_files"] = static_cast<double>(plan.files.size());
    state.counters["planned_MB"] = static_cast<double>(plan.bytes) / 1e6;
}

using Platform::Bundles::BundleIndex;

// Parse and plan, as the update's worker does them; false when the plan did not come by its files as
// `expected` says (the benchmark would measure something else).
bool PlanOnce(benchmark::State& state, const PlanFixture& fixture, BundleIndex::Source expected,
              Framework::ResUpdatePlan& plan) {
    const std::optional<Platform::Bundles::VersionList> list =
        Platform::Bundles::VersionList::Parse(fixture.Text());
    if (!list) {
        state.SkipWithError("versionlist refused");
        return false;
    }
    plan = Framework::ResUpdatePlan::Make(*list, Framework::BundleInventory::Package(),
                                          *BundleIndex::For(fixture.Bundles()));
    if (plan.source != expected) {
        state.SkipWithError("the index was not read as this benchmark means");
        return false;
    }
    return true;
}

// The directory as the index last saw it: verified files from the index, a stat for each partial file.
void BM_UpdatePlanIndexed(benchmark::State& state) {
    const PlanFixture& fixture = FixtureFor(static_cast<int>(state.range(0)));
    Framework::ResUpdatePlan plan;
    for (auto _ : state) {
        if (!PlanOnce(state, fixture, BundleIndex::Source::Index, plan)) {
            return;
        }
        benchmark::DoNotOptimize(plan);
    }
    SetCounters(state, plan);
}

// The directory changed since (as it has after every update): its names and inodes are read again.
void BM_UpdatePlanAfterChange(benchmark::State& state) {
    const PlanFixture& fixture = FixtureFor(static_cast<int>(state.range(0)));
    Framework::ResUpdatePlan plan;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.ChangeDirectory();
        state.ResumeTiming();
        if (!PlanOnce(state, fixture, BundleIndex::Source::Listing, plan)) {
            return;
        }
        benchmark::DoNotOptimize(plan);
    }
    SetCounters(state, plan);
}

// No index yet (the first update after the app that kept none): every file's length is read.
void BM_UpdatePlanRebuild(benchmark::State& state) {
    const PlanFixture& fixture = FixtureFor(static_cast<int>(state.range(0)));
    Framework::ResUpdatePlan plan;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.DropIndex();
        state.ResumeTiming();
        if (!PlanOnce(state, fixture, BundleIndex::Source::Scan, plan)) {
            return;
        }
        benchmark::DoNotOptimize(plan);
    }
    SetCounters(state, plan);
}

void BM_UpdatePlanParse(benchmark::State& state) {
    const PlanFixture& fixture = FixtureFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Platform::Bundles::VersionList::Parse(fixture.Text()));
    }
    state.counters["lines"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_UpdatePlanIndexed)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdatePlanAfterChange)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdatePlanRebuild)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdatePlanParse)->Arg(100000)->Unit(benchmark::kMillisecond);

// The update's batch without the engine and the update machine around it.
int RunBatch(const std::string& cdnRoot, const fs::path& versionListFile, const fs::path& dataDir) {
    std::ifstream in(versionListFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<Platform::Bundles::VersionList> list = Platform::Bundles::VersionList::Parse(text);
    if (!list) {
        std::fprintf(stderr, "update_bench: %s is no versionlist\n", versionListFile.c_str());
        return 2;
    }
    Platform::Bundles::DownloadOptions options;
    options.maxParallel = Framework::ResUpdate::MAX_PARALLEL;
    options.maxRetries = Framework::ResUpdate::MAX_RETRIES;
    Platform::Bundles::DownloadBatch batch(dataDir / "Bundles", options);
    const std::vector<Framework::ResUpdatePlan::Candidate> files =
        Framework::ResUpdatePlan::Candidates(*list);
    for (const Framework::ResUpdatePlan::Candidate& candidate : files) {
        const std::string file(candidate.name);
        const int64_t size = candidate.size;
        const std::string url = cdnRoot + "/Android/" + file;
        if (!batch.AddContent({.url = url,
                               .fileName = file,
                               .expectedHash = Framework::ResUpdate::HashOf(file),
                               .expectedSize = size})) {
            return 2;
        }
    }
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto start = SteadyClock::now();
    batch.Send();
    while (!batch.IsDone()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        batch.Poll();
    }
    const auto end = SteadyClock::now();
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    const double user = CpuSeconds(after.ru_utime) - CpuSeconds(before.ru_utime);
    const double sys = CpuSeconds(after.ru_stime) - CpuSeconds(before.ru_stime);
    std::printf(
        "update_bench: batch %s, %zu files, %lld bytes: %.3f s wall, %.3f s cpu (user %.3f, sys %.3f)\n",
        Platform::Bundles::DownloadBatchResultName(batch.GetResult()), files.size(),
        static_cast<long long>(batch.DownloadedBytes()), SecondsBetween(start, end), user + sys, user, sys);
    return batch.Succeeded() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--update") {
        if (argc != 5) {
            std::fprintf(stderr,
                         "usage: update_bench --update CDN_ROOT DATA_DIR APP_VERSION\n"
                         "       update_bench [benchmark options]\n");
            return 2;
        }
        return UpdateRun(argv[2], argv[3], argv[4]).Execute();
    }
    if (argc >= 2 && std::string(argv[1]) == "--batch") {
        if (argc != 5) {
            std::fprintf(stderr, "usage: update_bench --batch CDN_ROOT VERSIONLIST_FILE DATA_DIR\n");
            return 2;
        }
        return RunBatch(argv[2], argv[3], argv[4]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    // Before static destruction: the engine's teardown needs the process's other singletons.
    Slot().fixture.reset();
    benchmark::Shutdown();
    return 0;
}
