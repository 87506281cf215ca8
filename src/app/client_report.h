// A fleet client's report as the fleet reads it from the client's channel: the figures FleetReport sends.
// The text comes from another process, so it is checked: a message that is not such an object is refused
// with the reason, and the client's last good report stays.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace App {

struct ClientReport {
    // The figures a bot sets that the fleet knows by name; a missing one reads as 0.
    static constexpr const char* Connected = "connected";
    static constexpr const char* Spins = "spins";
    static constexpr const char* Reconnects = "reconnects";
    static constexpr const char* HeartbeatAnswers = "heartbeat_answers";
    static constexpr const char* ConnectFailures = "connect_failures";

    int64_t client = -1;
    int64_t frames = 0;
    int64_t errors = 0;
    bool final = false;
    std::map<std::string, double> figures;

    double Figure(const std::string& name) const;

    // Nothing, with the reason in `error`, for a message that is not a report.
    static std::optional<ClientReport> Parse(std::string_view text, std::string& error);
};

}  // namespace App
