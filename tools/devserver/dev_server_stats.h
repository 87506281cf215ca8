// What the dev game server has seen since it started: connections, messages each way and the spins and
// heartbeats among them. With --stats FILE it writes them as JSON once a second and when it stops, so that
// a load test can put the server's side beside its clients' figures.
#pragma once

#include <cstdint>
#include <string>

namespace DevServer {

struct DevServerStats {
    uint64_t accepted = 0;
    uint64_t closed = 0;
    uint64_t open = 0;
    uint64_t peakOpen = 0;
    // Client payloads read (decrypted when encrypted), and frames queued to clients (key frames included).
    uint64_t messagesIn = 0;
    uint64_t messagesOut = 0;
    uint64_t spins = 0;
    uint64_t pings = 0;

    void Accepted();
    void Closed();

    std::string ToJson(double seconds) const;
    // Replaces `path` with the figures; false when it cannot be written (said on standard error once).
    bool Write(const std::string& path, double seconds) const;
};

}  // namespace DevServer
