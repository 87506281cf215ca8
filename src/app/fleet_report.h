// What a client started by `reelshell fleet` tells its fleet: once a second of real time and when it quits,
// one message with its frame count, its error count and the figures its scripts set (connected, spins,
// reconnects, heartbeat answers ...). Without a fleet (the environment names no report descriptor) it is
// off and the scripts' calls cost a check. A client whose fleet has gone away quits.
//
// Threading: main thread, except the error count, which log entries of any thread raise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/process/message_channel.h"

namespace Framework {

class FleetReport {
  public:
    FleetReport() = delete;

    // The descriptor of the report channel, set by the fleet for its clients.
    static constexpr const char* DescriptorVariable = "REELSHELL_FLEET_REPORT_FD";
    // The client's index in the whole fleet, across shards: an identity a bot may use.
    static constexpr const char* ClientVariable = "REELSHELL_FLEET_CLIENT";
    static constexpr double INTERVAL_SECONDS = 1;
    static constexpr size_t MAX_FIGURES = 32;
    static constexpr size_t MAX_NAME_LENGTH = 40;

    // Turns the report on when the environment names a descriptor; logs why when it names a bad one.
    static void InstallFromEnvironment();
    // Turns the report on over `channel` (tests).
    static void Install(Platform::MessageChannel channel, int64_t clientIndex);
    static void Uninstall();
    static bool Active();
    // -1 without a fleet.
    static int64_t ClientIndex();

    // Sets a figure. A name of other than letters, digits and "_", longer than MAX_NAME_LENGTH, or beyond
    // the first MAX_FIGURES names is refused with an argument error; a value that is no finite number too.
    static void Set(const std::string& name, double value);
    static void Add(const std::string& name, double delta);

    // The message as it would be sent now.
    static std::string Message(bool final);
    // Sends the message now; `final` marks the last one of the run.
    static void Flush(bool final);
};

}  // namespace Framework
