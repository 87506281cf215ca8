// One client of a fleet, seen from the fleet: its data directory, its process, the report channel it
// writes to, its latest figures and usage, and how it ended. The fleet's loop drives it; nothing here
// waits.
//
// Threading: the fleet's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/client_report.h"
#include "platform/process/message_channel.h"
#include "platform/process/process_usage.h"
#include "platform/process/spawned_process.h"

namespace App {

// What every client of one fleet is started with.
struct ClientLaunch {
    std::string binary;
    std::string packageDir;
    int64_t frames = -1;
    int fps = 0;
    std::string seedDataDir;
    // The fleet's environment, to which each client's own variables are added.
    std::vector<std::string> environment;
};

enum class ClientOutcome {
    // Not started yet, or still running.
    Pending,
    // Ended by itself after its frames, or cleanly when the fleet stopped it.
    Finished,
    // Ended before the fleet stopped it (where it should not have), or with a failure status.
    Died,
    // Did not end within the grace time after SIGTERM and was killed.
    Hung,
    // Its data directory could not be prepared or its process not started.
    NotStarted,
};

const char* ClientOutcomeName(ClientOutcome outcome);

class FleetClient {
  public:
    static constexpr const char* LogFileName = "reelshell.log";
    static constexpr size_t LAST_LOG_LINES = 10;

    FleetClient(int64_t index, std::string dataDir) : index_(index), dataDir_(std::move(dataDir)) {}

    int64_t Index() const { return index_; }
    const std::string& DataDir() const { return dataDir_; }
    // "client-00042".
    static std::string DirectoryName(int64_t index);

    // Prepares the data directory and starts the process; false when it could not (the outcome is then
    // NotStarted and the reason kept). `noSpace` is set when the data root is full.
    bool Start(const ClientLaunch& launch, double now, bool& noSpace);
    // Marks a client that is never started, with the reason.
    void SkipStart(std::string reason);
    // Reads what the client reported since the last call.
    void Drain();
    // Reads the process's memory and CPU; its proportional share too at most every `pssInterval` seconds of
    // its own (it costs a walk of the process's mappings), or with `forcePss`.
    void Sample(double now, double pssInterval, bool forcePss);
    // Asks the client to end (SIGTERM).
    void Stop(double now);
    // Ends a client that did not stop within its grace time (SIGKILL); it counts as hung.
    void Kill();
    // Notices that the process ended; true when it ended in this call. `byItself` says whether the
    // fleet expected it to end without being asked (a run by frames).
    bool Poll(double now, bool endsByItself);

    bool Running() const { return process_ && process_->Running(); }
    bool StopRequested() const { return stopRequestedAt_ >= 0; }
    double StopRequestedAt() const { return stopRequestedAt_; }
    ClientOutcome Outcome() const { return outcome_; }
    bool Failed() const;
    bool Connected() const;
    bool EverConnected() const { return everConnected_; }
    // The latest report (the final one once it came).
    const ClientReport& Report() const { return report_; }
    const std::optional<Platform::ProcessUsageSample>& LastUsage() const { return usage_; }
    int64_t PeakRssBytes() const;
    // The proportional share of the last sample: the one taken just before the fleet stopped its clients,
    // when all of them ran (a share taken while few run would be larger); -1 when there was none.
    int64_t PssBytes() const { return usage_ ? usage_->pssBytes : -1; }
    double CpuSeconds() const;
    const std::optional<Platform::ProcessExit>& Exit() const;
    double StartedAt() const { return startedAt_; }
    double EndedAt() const { return endedAt_; }
    const std::string& FailureReason() const { return failureReason_; }
    // The last lines of the client's log, kept for a client that failed.
    const std::vector<std::string>& LastLogLines() const { return lastLogLines_; }
    // Reports that did not parse, and the reason of the last one.
    int64_t BadReports() const { return badReports_; }
    const std::string& LastBadReport() const { return lastBadReport_; }

  private:
    void Accept(const std::string& message);
    void Finish(double now, bool endsByItself);

    int64_t index_;
    std::string dataDir_;
    std::unique_ptr<Platform::SpawnedProcess> process_;
    Platform::MessageChannel channel_;
    ClientReport report_;
    // The last report sent while the client was not asked to stop: what it did while it ran.
    ClientReport runningReport_;
    bool everConnected_ = false;
    std::optional<Platform::ProcessUsageSample> usage_;
    int64_t peakRss_ = 0;
    double lastPssAt_ = -1;
    double startedAt_ = -1;
    double endedAt_ = -1;
    double stopRequestedAt_ = -1;
    bool killed_ = false;
    ClientOutcome outcome_ = ClientOutcome::Pending;
    std::string failureReason_;
    std::vector<std::string> lastLogLines_;
    int64_t badReports_ = 0;
    std::string lastBadReport_;
};

}  // namespace App
