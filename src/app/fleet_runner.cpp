#include "app/fleet_runner.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/fleet_figures.h"
#include "platform/engine/realtime_loop.h"
#include "platform/process/descriptor_limit.h"
#include "platform/process/terminal.h"

namespace App {
namespace {

namespace fs = std::filesystem;

constexpr int DEFAULT_GAME_FPS = 60;
// Descriptors the fleet needs besides one report socket per client.
constexpr uint64_t SPARE_DESCRIPTORS = 64;
constexpr double FRAMES_DEADLINE_BOOT_SECONDS = 30;

void SleepSeconds(double seconds) {
    if (seconds > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
}

std::string Absolute(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

}  // namespace

FleetRunner::FleetRunner(FleetOptions options, std::FILE* statusOut,
                         std::shared_ptr<const Platform::IClock> clock)
    : options_(std::move(options)),
      clock_(clock ? std::move(clock) : std::make_shared<Platform::SystemClock>()),
      status_(statusOut, Platform::Terminal::IsTerminal(statusOut)) {}

double FleetRunner::FramesDeadline(int64_t frames, int fps) {
    const int rate = fps > 0 ? fps : DEFAULT_GAME_FPS;
    return 2.0 * static_cast<double>(frames) / rate + FRAMES_DEADLINE_BOOT_SECONDS;
}

bool FleetRunner::Prepare() {
    std::error_code error;
    if (!fs::is_directory(options_.packageDir, error)) {
        run_.fatal = "the package directory " + options_.packageDir + " does not exist";
        return false;
    }
    if (!options_.seedDataDir.empty() && !fs::is_directory(options_.seedDataDir, error)) {
        run_.fatal = "the seed data directory " + options_.seedDataDir + " does not exist";
        return false;
    }
    fs::create_directories(options_.dataRoot, error);
    if (error) {
        run_.fatal = "cannot create the data root " + options_.dataRoot + ": " + error.message();
        return false;
    }
    launch_.binary = options_.clientBinary.empty() ? Platform::SpawnedProcess::CurrentExecutable()
                                                   : Absolute(options_.clientBinary);
    if (launch_.binary.empty() || !fs::exists(launch_.binary, error)) {
        run_.fatal = "the client program " + launch_.binary + " does not exist";
        return false;
    }
    launch_.packageDir = Absolute(options_.packageDir);
    launch_.frames = options_.frames;
    launch_.fps = options_.fps;
    launch_.seedDataDir = options_.seedDataDir.empty() ? std::string() : Absolute(options_.seedDataDir);
    launch_.environment = Platform::SpawnedProcess::CurrentEnvironment();
    const std::string root = Absolute(options_.dataRoot);
    const int64_t count = options_.shard.Last(options_.clients) - options_.shard.First(options_.clients);
    if (std::string limit;
        !Platform::DescriptorLimit::Ensure(static_cast<uint64_t>(count) + SPARE_DESCRIPTORS, limit)) {
        // Not fatal: the clients that find no descriptor are reported as not started, with the reason.
        std::fprintf(stderr, "fleet: warning: %s\n", limit.c_str());
    }
    for (int64_t index = options_.shard.First(options_.clients);
         index < options_.shard.Last(options_.clients); ++index) {
        run_.clients.emplace_back(index, (fs::path(root) / FleetClient::DirectoryName(index)).string());
    }
    return true;
}

double FleetRunner::StartTimeOf(size_t local) const {
    const size_t count = run_.clients.size();
    if (count <= 1 || options_.rampUpSeconds <= 0) {
        return run_.startedAt;
    }
    return run_.startedAt +
           options_.rampUpSeconds * static_cast<double>(local) / static_cast<double>(count - 1);
}

void FleetRunner::StartDue(double now) {
    while (!AllStarted() && StartTimeOf(next_) <= now) {
        FleetClient& client = run_.clients[next_++];
        run_.lastStartAt = now;
        if (run_.dataRootFull) {
            client.SkipStart("not started: the data root is full");
            continue;
        }
        bool noSpace = false;
        if (!client.Start(launch_, now, noSpace) && noSpace) {
            run_.dataRootFull = true;
            status_.Finish();
            std::fprintf(stderr,
                         "fleet: the data root %s is full (%s); the clients after %s are not started\n",
                         options_.dataRoot.c_str(), client.FailureReason().c_str(),
                         FleetClient::DirectoryName(client.Index()).c_str());
        }
    }
}

void FleetRunner::PollAll(double now) {
    const bool endsByItself = options_.frames > 0;
    for (FleetClient& client : run_.clients) {
        client.Drain();
        client.Poll(now, endsByItself);
    }
}

void FleetRunner::SampleAll(double now, bool final) {
    if (!final && lastSampleAt_ >= 0 && now - lastSampleAt_ < SAMPLE_SECONDS) {
        return;
    }
    for (FleetClient& client : run_.clients) {
        client.Sample(now, PSS_SAMPLE_SECONDS, final);
    }
    lastSampleAt_ = now;
}

bool FleetRunner::AllEnded() const {
    return AllStarted() && std::none_of(run_.clients.begin(), run_.clients.end(),
                                        [](const FleetClient& client) { return client.Running(); });
}

bool FleetRunner::ShouldEnd(double now) {
    if (Platform::QuitSignalScope::QuitSignalled()) {
        run_.interrupted = true;
        return true;
    }
    if (AllEnded()) {
        return true;
    }
    if (!AllStarted()) {
        return false;
    }
    if (options_.seconds > 0) {
        return now - run_.lastStartAt >= options_.seconds;
    }
    return options_.frames > 0 && now - run_.lastStartAt >= FramesDeadline(options_.frames, options_.fps);
}

void FleetRunner::StopAll(double now) {
    // Clients not started yet never are.
    while (!AllStarted()) {
        run_.clients[next_++].SkipStart("not started: the run ended first");
    }
    for (FleetClient& client : run_.clients) {
        client.Stop(now);
    }
    const double killAt = now + options_.graceSeconds;
    while (!AllEnded()) {
        const double at = clock_->MonotonicSeconds();
        PollAll(at);
        if (at >= killAt) {
            for (FleetClient& client : run_.clients) {
                client.Kill();
            }
        }
        status_.Update(at, FleetFigures::Of(run_.clients));
        SleepSeconds(STOP_PASS_SECONDS);
    }
}

FleetRun FleetRunner::Run() {
    // Before the first start, so that a signal during the ramp-up still ends the run in order.
    const Platform::QuitSignalScope signals;
    run_.startedAt = clock_->MonotonicSeconds();
    if (!Prepare()) {
        return std::move(run_);
    }
    while (true) {
        const double now = clock_->MonotonicSeconds();
        StartDue(now);
        PollAll(now);
        SampleAll(now);
        status_.Update(now, FleetFigures::Of(run_.clients));
        if (ShouldEnd(now)) {
            break;
        }
        const double untilStart = AllStarted() ? PASS_SECONDS : StartTimeOf(next_) - now;
        SleepSeconds(std::clamp(untilStart, 0.0, PASS_SECONDS));
    }
    SampleAll(clock_->MonotonicSeconds(), true);
    StopAll(clock_->MonotonicSeconds());
    run_.endedAt = clock_->MonotonicSeconds();
    status_.Update(run_.endedAt, FleetFigures::Of(run_.clients), true);
    status_.Finish();
    return std::move(run_);
}

}  // namespace App
