// The end of a fleet run on paper: a table of the figures (total, and per client the least, the median and
// the most), how the clients ended, and for each failed client its reason, exit status and last log
// lines; with --json the same per client as one JSON document.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "app/fleet_options.h"
#include "app/fleet_runner.h"

namespace App {

class FleetSummary {
  public:
    FleetSummary() = delete;

    // Failed clients whose details the table lists; the JSON has them all.
    static constexpr size_t LISTED_FAILURES = 20;

    static std::string Table(const FleetOptions& options, const FleetRun& run);
    static nlohmann::json Json(const FleetOptions& options, const FleetRun& run);
    static nlohmann::json ClientJson(const FleetClient& client, double runStartedAt);
};

}  // namespace App
