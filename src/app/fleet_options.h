// The command line of `reelshell fleet`: how many clients of which package, where their data goes, how long
// they run, how fast they start and stop, and where the figures go.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/fleet_shard.h"

namespace App {

struct FleetOptions {
    static constexpr int64_t MAX_CLIENTS = 100'000;

    // Clients of the whole fleet; a shard starts its share of them.
    int64_t clients = 0;
    std::string packageDir;
    std::string dataRoot;
    // Each client quits by itself after this many frames; -1: not by frames.
    int64_t frames = -1;
    // The clients run this long once the last one has started; 0: not by time.
    double seconds = 0;
    // The starts are spread evenly over this time.
    double rampUpSeconds = 0;
    // An updated data directory whose downloads are hard-linked into each client's.
    std::string seedDataDir;
    FleetShard shard;
    // The clients' frame rate; 0: the game's.
    int fps = 10;
    // How long a client may take to end after SIGTERM before it gets SIGKILL.
    double graceSeconds = 10;
    std::string jsonFile;
    // The program each client runs; empty: this one.
    std::string clientBinary;
    bool help = false;

    // Nothing, with the reason in `error`, for a bad command line.
    static std::optional<FleetOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
};

}  // namespace App
