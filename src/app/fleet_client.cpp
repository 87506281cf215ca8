/*
 * Runs one client process of the fleet from launch to verdict. Start prepares the data directory,
 * the message channel and the process; while it runs, Drain reads its reports and Sample its
 * memory and CPU use. Stop asks it to end and Kill forces it, and Poll notices the end and lets
 * Finish settle the outcome. The getters then answer from the last reports, the last sample and
 * the exit record, choosing by how far the client has come.
 */
#include "app/fleet_client.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/fleet_report.h"
#include "app/seed_data.h"

namespace App {
namespace {

namespace fs = std::filesystem;

// The tail of a log is enough to hold its last lines.
constexpr std::streamoff LOG_TAIL_BYTES = 16 * 1024;

// Returns at most `count` non-empty lines, oldest first, and an empty list if the file cannot be
// opened.
std::vector<std::string> LastLines(const fs::path& path, size_t count) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A 20000-byte log is read from offset 3616, a 500-byte one from 0. The seek can land inside a
    // line, so the first line read may be just its end.
    in.seekg(std::max<std::streamoff>(0, size - LOG_TAIL_BYTES));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    if (lines.size() > count) {
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    }
    return lines;
}

// Additions replace entries of the same name: {"A=1", "B=2"} with {"A=9"} gives {"B=2", "A=9"}.
// Leaving both would make the value the child sees depend on which entry it finds first.
std::vector<std::string> WithVariables(std::vector<std::string> environment,
                                       const std::vector<std::string>& additions) {
    // Without a '=' find gives npos, and the whole entry is the name.
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::erase_if(environment, [&](const std::string& entry) {
        return std::any_of(additions.begin(), additions.end(),
                           [&](const std::string& added) { return nameOf(added) == nameOf(entry); });
    });
    environment.insert(environment.end(), additions.begin(), additions.end());
    return environment;
}

bool IsNoSpace(const std::error_code& error) {
    return error == std::errc::no_space_on_device || error == std::errc::file_too_large;
}

}  // namespace

const char* ClientOutcomeName(ClientOutcome outcome) {
    switch (outcome) {
        case ClientOutcome::Pending:
            return "running";
        case ClientOutcome::Finished:
            return "finished";
        case ClientOutcome::Died:
            return "died";
        case ClientOutcome::Hung:
            return "hung";
        case ClientOutcome::NotStarted:
            return "not started";
    }
    // Reached just by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new outcome is not handled.
    return "unknown";
}

// Pads to five digits and grows beyond them: 7 gives "client-00007", 123456 gives "client-123456".
// The longest 64-bit number needs 28 bytes with the terminator, so the buffer holds it.
std::string FleetClient::DirectoryName(int64_t index) {
    char name[32];
    std::snprintf(name, sizeof(name), "client-%05lld", static_cast<long long>(index));
    return name;
}

// Each failure records its reason through SkipStart and returns false. `noSpace` is set just for a
// full disk or a file size limit while the directory is made or seeded, so the caller can tell
// that from other failures.
bool FleetClient::Start(const ClientLaunch& launch, double now, bool& noSpace) {
    noSpace = false;
    std::error_code error;
    fs::create_directories(dataDir_, error);
    if (error) {
        noSpace = IsNoSpace(error);
        SkipStart("cannot create the data directory " + dataDir_ + ": " + error.message());
        return false;
    }
    if (!launch.seedDataDir.empty()) {
        const SeedResult seeded = SeedData::Populate(launch.seedDataDir, dataDir_);
        if (!seeded.Succeeded()) {
            noSpace = seeded.failure == SeedFailure::NoSpace;
            SkipStart("cannot seed the data directory: " + seeded.message);
            return false;
        }
    }
    std::string failure;
    auto pair = Platform::MessageChannel::CreatePair(failure);
    if (!pair) {
        SkipStart(failure);
        return false;
    }
    Platform::SpawnOptions spawn;
    spawn.args = {launch.binary, "--package", launch.packageDir, "--data", dataDir_};
    // Zero or less leaves the flag out, and the client uses its own default.
    if (launch.frames > 0) {
        spawn.args.insert(spawn.args.end(), {"--frames", std::to_string(launch.frames)});
    }
    if (launch.fps > 0) {
        spawn.args.insert(spawn.args.end(), {"--fps", std::to_string(launch.fps)});
    }
    // Tells the client which descriptor number its channel end has and which index it is; the
    // process finds both in its environment.
    spawn.env =
        WithVariables(launch.environment,
                      {std::string(Framework::FleetReport::DescriptorVariable) + "=" +
                           std::to_string(Platform::SpawnedProcess::PASSED_FD),
                       std::string(Framework::FleetReport::ClientVariable) + "=" + std::to_string(index_)});
    // Lies in the data directory, which therefore has to exist before the spawn. Finish reads the
    // end of this log after a failure.
    spawn.outputFile = (fs::path(dataDir_) / LogFileName).string();
    spawn.passedFd = pair->second.Fd();
    process_ = Platform::SpawnedProcess::Start(spawn, failure);
    // The child holds its end now; the fleet's copy would keep the channel open after the child ended.
    pair->second.Close();
    if (!process_) {
        SkipStart(failure);
        return false;
    }
    // Set after the spawn has succeeded, so a client that did not start keeps no channel from this
    // call.
    channel_ = std::move(pair->first);
    startedAt_ = now;
    return true;
}

void FleetClient::SkipStart(std::string reason) {
    outcome_ = ClientOutcome::NotStarted;
    failureReason_ = std::move(reason);
}

// A refused message changes just the bad-report count and the last reason; report_ keeps the last
// good figures.
void FleetClient::Accept(const std::string& message) {
    std::string error;
    std::optional<ClientReport> parsed = ClientReport::Parse(message, error);
    if (!parsed) {
        ++badReports_;
        lastBadReport_ = error;
        return;
    }
    // Frozen once a stop is requested, and final reports are left out, so it keeps the figures
    // from normal running. Connected relies on this.
    if (!StopRequested() && !parsed->final) {
        runningReport_ = *parsed;
    }
    // Stays true once set, even if a later report shows the client disconnected.
    everConnected_ = everConnected_ || parsed->Figure(ClientReport::Connected) > 0;
    report_ = std::move(*parsed);
}

// Reads until the channel is empty or closed, so several waiting reports are taken in order and
// the newest ends up in report_.
void FleetClient::Drain() {
    std::string message;
    while (channel_.IsOpen()) {
        const Platform::MessageChannel::ReceiveResult result = channel_.Receive(message);
        if (result == Platform::MessageChannel::ReceiveResult::Empty) {
            return;
        }
        if (result == Platform::MessageChannel::ReceiveResult::Closed) {
            channel_.Close();
            return;
        }
        Accept(message);
    }
}

void FleetClient::Sample(double now, double pssInterval, bool forcePss) {
    if (!Running()) {
        return;
    }
    // PSS is read on its own, slower schedule: with an interval of 5 and a last reading at 10, a
    // sample at 14 skips it and one at 15 takes it. A negative lastPssAt_ means none was tried
    // yet.
    const bool withPss = forcePss || lastPssAt_ < 0 || now - lastPssAt_ >= pssInterval;
    if (withPss) {
        lastPssAt_ = now;
    }
    std::optional<Platform::ProcessUsageSample> sample =
        Platform::ProcessUsage::Read(process_->Pid(), withPss);
    if (!sample) {
        return;
    }
    peakRss_ = std::max(peakRss_, sample->rssBytes);
    // A sample without PSS carries the previous value forward, so usage_ does not lose it between
    // readings.
    if (sample->pssBytes < 0 && usage_) {
        sample->pssBytes = usage_->pssBytes;
    }
    usage_ = sample;
}

// A second call does nothing, so the time of the first request stands and SIGTERM is sent once.
void FleetClient::Stop(double now) {
    if (!Running() || StopRequested()) {
        return;
    }
    stopRequestedAt_ = now;
    process_->Signal(SIGTERM);
}

void FleetClient::Kill() {
    if (!Running()) {
        return;
    }
    // Finish needs this flag to tell a forced end from a crash, as both show up as an unclean
    // exit.
    killed_ = true;
    process_->Signal(SIGKILL);
}

// True exactly once, on the call that sees the process end: Finish moves the outcome away from
// Pending, and later calls stop at the first test.
bool FleetClient::Poll(double now, bool endsByItself) {
    if (!process_ || outcome_ != ClientOutcome::Pending) {
        return false;
    }
    if (!process_->Poll()) {
        return false;
    }
    Finish(now, endsByItself);
    return true;
}

void FleetClient::Finish(double now, bool endsByItself) {
    endedAt_ = now;
    // What it wrote before it ended is still in the channel.
    Drain();
    channel_.Close();
    const Platform::ProcessExit& ended = *process_->Poll();
    // The order matters: a killed process is also unclean and would otherwise count as Died. After
    // that, exit 0 is a success if the fleet asked for the stop or the client was expected to end
    // by itself.
    if (killed_) {
        outcome_ = ClientOutcome::Hung;
        failureReason_ = "did not end within the grace time after SIGTERM; killed";
    } else if (!ended.Clean()) {
        outcome_ = ClientOutcome::Died;
        failureReason_ = "ended with " + ended.Describe();
    } else if (!StopRequested() && !endsByItself) {
        outcome_ = ClientOutcome::Died;
        failureReason_ = "ended by itself (exit 0) before the fleet stopped it";
    } else {
        outcome_ = ClientOutcome::Finished;
    }
    if (Failed()) {
        lastLogLines_ = LastLines(fs::path(dataDir_) / LogFileName, LAST_LOG_LINES);
    }
}

bool FleetClient::Failed() const {
    return outcome_ == ClientOutcome::Died || outcome_ == ClientOutcome::Hung ||
           outcome_ == ClientOutcome::NotStarted;
}

bool FleetClient::Connected() const {
    // From the stop request on, the answer comes from the last report before it, because a client
    // that shuts down disconnects as a matter of course.
    return (StopRequested() || outcome_ != ClientOutcome::Pending ? runningReport_ : report_)
               .Figure(ClientReport::Connected) > 0;
}

// Sampling can miss a short peak, so the exit record's own peak is included once there is one.
int64_t FleetClient::PeakRssBytes() const {
    const std::optional<Platform::ProcessExit>& ended = Exit();
    return std::max(peakRss_, ended ? ended->peakRssBytes : 0);
}

// The exit record covers the whole run, so it replaces the last sample; without either the answer
// is 0.
double FleetClient::CpuSeconds() const {
    const std::optional<Platform::ProcessExit>& ended = Exit();
    if (ended) {
        return ended->cpuSeconds;
    }
    return usage_ ? usage_->cpuSeconds : 0;
}

const std::optional<Platform::ProcessExit>& FleetClient::Exit() const {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const std::optional<Platform::ProcessExit> none;
    return process_ ? process_->LastExit() : none;
}

}  // namespace App
