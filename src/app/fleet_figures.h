// The figures of a whole fleet at one moment, summed over its clients: how many run, are connected, have
// finished or failed, what they did in total and what they use. The live status line and the summary
// both read them.
#pragma once

#include <cstdint>
#include <vector>

#include "app/fleet_client.h"

namespace App {

struct FleetFigures {
    int64_t clients = 0;
    int64_t pending = 0;  // not started yet
    int64_t running = 0;
    int64_t connected = 0;
    int64_t finished = 0;
    int64_t died = 0;
    int64_t hung = 0;
    int64_t notStarted = 0;
    double spins = 0;
    double reconnects = 0;
    double heartbeatAnswers = 0;
    double connectFailures = 0;
    int64_t errors = 0;
    // Resident memory of the running clients, as last sampled.
    int64_t rssBytes = 0;
    // CPU time of every client so far, ended ones included.
    double cpuSeconds = 0;

    int64_t Failed() const { return died + hung + notStarted; }

    static FleetFigures Of(const std::vector<FleetClient>& clients);
};

}  // namespace App
