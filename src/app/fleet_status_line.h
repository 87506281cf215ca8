// The fleet's live status line: on a terminal one line redrawn in place every second, elsewhere (a log, a
// CI job) a plain line every few seconds. Rates (spins per second, CPU cores) are over the time since the
// previous line.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "app/fleet_figures.h"

namespace App {

class FleetStatusLine {
  public:
    static constexpr double TERMINAL_INTERVAL_SECONDS = 1;
    static constexpr double PLAIN_INTERVAL_SECONDS = 5;
    // Rates measured over less than this would be noise.
    static constexpr double MIN_RATE_SECONDS = 0.5;

    FleetStatusLine(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

    // Shows the figures when the interval has passed since the last line (always with `force`).
    void Update(double now, const FleetFigures& figures, bool force = false);
    // Ends a line redrawn in place, so that what follows starts on a line of its own.
    void Finish();

    static std::string Format(double elapsed, const FleetFigures& figures, double spinsPerSecond,
                              double cores);

  private:
    // Writes the line; `measured` lines become the base of the next rates.
    void Show(double now, const FleetFigures& figures, bool measured);

    std::FILE* out_;
    bool terminal_;
    double startedAt_ = -1;
    double lastAt_ = -1;
    std::optional<FleetFigures> last_;
    // The rates of the last line, shown again by a forced line too soon after it to measure its own.
    double spinsPerSecond_ = 0;
    double cores_ = 0;
    bool open_ = false;
};

}  // namespace App
