// Runs one fleet (or one shard of it) from the first start to the last reaped client: prepares the data
// root, starts the clients at the ramp-up's pace, reads their reports, samples their memory and CPU, shows
// the live status line, and ends the run (by frames, by time or by a signal) by stopping every client
// cleanly: SIGTERM, then SIGKILL for those still running after the grace time. No client is ever
// restarted.
//
// Threading: one thread; it sleeps between its short passes.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/fleet_client.h"
#include "app/fleet_options.h"
#include "app/fleet_status_line.h"
#include "platform/engine/clock.h"

namespace App {

struct FleetRun {
    std::vector<FleetClient> clients;
    double startedAt = 0;
    // When the last client was started (or skipped), and when the last one ended.
    double lastStartAt = 0;
    double endedAt = 0;
    // The run was ended by a signal rather than by frames or time.
    bool interrupted = false;
    // The data root ran full: the clients after it were not started.
    bool dataRootFull = false;
    // Set when the run could not begin at all.
    std::string fatal;
};

class FleetRunner {
  public:
    static constexpr double PASS_SECONDS = 0.1;
    static constexpr double SAMPLE_SECONDS = 1;
    static constexpr double PSS_SAMPLE_SECONDS = 5;
    // Once every client is asked to stop, how often the fleet looks for those that ended.
    static constexpr double STOP_PASS_SECONDS = 0.02;

    FleetRunner(FleetOptions options, std::FILE* statusOut,
                std::shared_ptr<const Platform::IClock> clock = {});

    FleetRun Run();

    // When a run by frames gives up on clients that have not ended: twice the time their frames take at
    // their frame rate (the game's 60 when not fixed), and half a minute more for the boot.
    static double FramesDeadline(int64_t frames, int fps);

  private:
    bool Prepare();
    void StartDue(double now);
    void PollAll(double now);
    // `final`: the last sample before the clients are stopped, their proportional memory included.
    void SampleAll(double now, bool final = false);
    bool ShouldEnd(double now);
    void StopAll(double now);
    bool AllEnded() const;
    bool AllStarted() const { return next_ >= run_.clients.size(); }
    double StartTimeOf(size_t local) const;

    FleetOptions options_;
    std::shared_ptr<const Platform::IClock> clock_;
    FleetStatusLine status_;
    ClientLaunch launch_;
    FleetRun run_;
    size_t next_ = 0;
    double lastSampleAt_ = -1;
};

}  // namespace App
