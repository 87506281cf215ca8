// `reelshell fleet`: starts many headless clients of one package against one game server, for load tests
// and bots, and reports what they did (see FleetOptions::Usage).
#pragma once

#include <string>
#include <vector>

namespace App {

class FleetCommand {
  public:
    FleetCommand() = delete;

    static constexpr const char* Name = "fleet";

    // The arguments after "fleet"; returns the exit status.
    static int Run(const std::vector<std::string>& args);
};

}  // namespace App
