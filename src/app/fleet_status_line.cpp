#include "app/fleet_status_line.h"

#include <fmt/format.h>

namespace App {

std::string FleetStatusLine::Format(double elapsed, const FleetFigures& figures, double spinsPerSecond,
                                    double cores) {
    return fmt::format(
        "fleet {:.0f}s: {} running, {} connected, {} finished, {} failed | {:.1f} spins/s, {:.0f} "
        "reconnects, "
        "{} errors | RSS {:.1f} MB, CPU {:.2f} cores",
        elapsed, figures.running, figures.connected, figures.finished, figures.Failed(), spinsPerSecond,
        figures.reconnects, figures.errors, static_cast<double>(figures.rssBytes) / 1e6, cores);
}

void FleetStatusLine::Update(double now, const FleetFigures& figures, bool force) {
    if (startedAt_ < 0) {
        startedAt_ = now;
    }
    const double interval = terminal_ ? TERMINAL_INTERVAL_SECONDS : PLAIN_INTERVAL_SECONDS;
    if (!force && lastAt_ >= 0 && now - lastAt_ < interval) {
        return;
    }
    if (last_ && now - lastAt_ >= MIN_RATE_SECONDS) {
        spinsPerSecond_ = std::max(0.0, (figures.spins - last_->spins) / (now - lastAt_));
        cores_ = std::max(0.0, (figures.cpuSeconds - last_->cpuSeconds) / (now - lastAt_));
    } else if (last_) {
        return Show(now, figures, false);
    }
    Show(now, figures, true);
}

void FleetStatusLine::Show(double now, const FleetFigures& figures, bool measured) {
    const std::string line = Format(now - startedAt_, figures, spinsPerSecond_, cores_);
    if (terminal_) {
        std::fprintf(out_, "\r%s\033[K", line.c_str());
        open_ = true;
    } else {
        std::fprintf(out_, "%s\n", line.c_str());
    }
    std::fflush(out_);
    if (measured || !last_) {
        last_ = figures;
        lastAt_ = now;
    }
}

void FleetStatusLine::Finish() {
    if (open_) {
        std::fputc('\n', out_);
        std::fflush(out_);
        open_ = false;
    }
}

}  // namespace App
