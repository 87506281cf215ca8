#include "app/fleet_command.h"

#include <cstdio>
#include <exception>

#include "app/fleet_options.h"
#include "app/fleet_runner.h"
#include "app/fleet_summary.h"
#include "platform/device/atomic_file.h"

namespace App {

int FleetCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    const std::optional<FleetOptions> options = FleetOptions::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "reelshell %s\n%s", error.c_str(), FleetOptions::Usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(FleetOptions::Usage().c_str(), stdout);
        return 0;
    }
    FleetRunner runner(*options, stderr);
    const FleetRun run = runner.Run();
    if (!run.fatal.empty()) {
        std::fprintf(stderr, "reelshell fleet: %s\n", run.fatal.c_str());
        return 1;
    }
    std::fputs(FleetSummary::Table(*options, run).c_str(), stdout);
    std::fflush(stdout);
    int status = 0;
    if (!options->jsonFile.empty()) {
        try {
            Platform::AtomicFile::Write(options->jsonFile, FleetSummary::Json(*options, run).dump(2) + "\n");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "reelshell fleet: cannot write %s: %s\n", options->jsonFile.c_str(),
                         e.what());
            status = 1;
        }
    }
    for (const FleetClient& client : run.clients) {
        if (client.Failed()) {
            status = 1;
        }
    }
    return status;
}

}  // namespace App
