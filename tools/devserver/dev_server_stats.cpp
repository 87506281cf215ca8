/*
 * Keeps the connection counts and renders all the figures as one JSON line for the stats file.
 */
#include "dev_server_stats.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include <fmt/format.h>

#include "platform/device/atomic_file.h"

namespace DevServer {

void DevServerStats::Accepted() {
    ++accepted;
    ++open;
    peakOpen = std::max(peakOpen, open);
}

void DevServerStats::Closed() {
    ++closed;
    // The counter is unsigned, so going below 0 would wrap to a huge number.
    open = open > 0 ? open - 1 : 0;
}

std::string DevServerStats::ToJson(double seconds) const {
    // Doubled braces are fmt's escape for a literal one.
    return fmt::format(
        "{{\"seconds\":{:.3f},\"accepted\":{},\"closed\":{},\"open\":{},\"peak_open\":{},\"messages_in\":{},"
        "\"messages_out\":{},\"spins\":{},\"pings\":{}}}\n",
        seconds, accepted, closed, open, peakOpen, messagesIn, messagesOut, spins, pings);
}

bool DevServerStats::Write(const std::string& path, double seconds) const {
    // A failed write becomes false, so it does not end the server's loop.
    try {
        Platform::AtomicFile::Write(path, ToJson(seconds));
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "devserver: cannot write the stats to %s: %s\n", path.c_str(), e.what());
        return false;
    }
}

}  // namespace DevServer
