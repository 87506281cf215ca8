/*
 * Reads a process's memory and CPU figures from its text files under /proc. Read needs both the
 * CPU time and the resident size and gives nothing if either fails, while a failed PSS only leaves
 * -1 in its field. The helpers return an empty optional when a file cannot be opened or a number
 * cannot be parsed, which is also how a process that ended in between shows up.
 */
#include "platform/process/process_usage.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace Platform {
namespace {

std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    // Copies up to the end of the stream instead of asking for the size, because /proc files
    // report a size of 0.
    text << in.rdbuf();
    return text.str();
}

// The whitespace-separated field `index` (0-based) of `text`.
std::optional<int64_t> Field(std::string_view text, int index) {
    size_t position = 0;
    for (int i = 0;; ++i) {
        position = text.find_first_not_of(' ', position);
        if (position == std::string_view::npos) {
            return std::nullopt;
        }
        // The last field has no space after it; find then gives npos, and the minimum turns that
        // into the end of the text.
        const size_t end = std::min(text.find(' ', position), text.size());
        if (i == index) {
            int64_t value = 0;
            const auto [last, error] = std::from_chars(text.data() + position, text.data() + end, value);
            // The whole field must be a number: "12x" stops the parse early and is refused.
            if (error != std::errc() || last != text.data() + end) {
                return std::nullopt;
            }
            return value;
        }
        position = end;
    }
}

// The CPU time from /proc/PID/stat: utime and stime are fields 14 and 15, counted after the command name,
// which may hold spaces and parentheses, so counting starts after its last ")".
std::optional<double> CpuSeconds(pid_t pid) {
    const std::optional<std::string> stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) {
        return std::nullopt;
    }
    const size_t close = stat->rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    const std::string_view rest = std::string_view(*stat).substr(close + 1);
    // After ")": state (field 3) is index 0, so utime (14) is index 11 and stime (15) index 12.
    const std::optional<int64_t> user = Field(rest, 11);
    const std::optional<int64_t> system = Field(rest, 12);
    if (!user || !system) {
        return std::nullopt;
    }
    // Both times are in clock ticks: 150 user and 50 system ticks at 100 per second make 2
    // seconds.
    return static_cast<double>(*user + *system) / ProcessUsage::ClockTicksPerSecond();
}

std::optional<int64_t> ResidentBytes(pid_t pid) {
    const std::optional<std::string> statm = ReadText("/proc/" + std::to_string(pid) + "/statm");
    if (!statm) {
        return std::nullopt;
    }
    // Field 1 is the resident size in pages; 2500 pages of 4096 bytes are 10240000 bytes. The line
    // is cut at its newline because Field splits only at spaces.
    const std::optional<int64_t> pages = Field(std::string_view(*statm).substr(0, statm->find('\n')), 1);
    if (!pages) {
        return std::nullopt;
    }
    return *pages * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

// "Pss:   1234 kB" of /proc/PID/smaps_rollup.
std::optional<int64_t> ProportionalBytes(pid_t pid) {
    const std::optional<std::string> rollup = ReadText("/proc/" + std::to_string(pid) + "/smaps_rollup");
    if (!rollup) {
        return std::nullopt;
    }
    // The leading newline ties the match to the start of a line, so "SwapPss:" is not taken for
    // it. The 5 added below skips the newline and "Pss:".
    const size_t line = rollup->find("\nPss:");
    if (line == std::string::npos) {
        return std::nullopt;
    }
    const size_t start = rollup->find_first_not_of(' ', line + 5);
    const size_t end = rollup->find(' ', start);
    if (start == std::string::npos || end == std::string::npos) {
        return std::nullopt;
    }
    int64_t kibibytes = 0;
    const auto [last, error] = std::from_chars(rollup->data() + start, rollup->data() + end, kibibytes);
    if (error != std::errc()) {
        return std::nullopt;
    }
    return kibibytes * 1024;
}

}  // namespace

std::optional<ProcessUsageSample> ProcessUsage::Read(pid_t pid, bool withPss) {
    const std::optional<double> cpu = CpuSeconds(pid);
    const std::optional<int64_t> rss = ResidentBytes(pid);
    if (!cpu || !rss) {
        return std::nullopt;
    }
    ProcessUsageSample sample{.rssBytes = *rss, .pssBytes = -1, .cpuSeconds = *cpu};
    if (withPss) {
        sample.pssBytes = ProportionalBytes(pid).value_or(-1);
    }
    return sample;
}

double ProcessUsage::ClockTicksPerSecond() {
    // Asked once, on the first call; initialising a local static is thread-safe in C++. If sysconf
    // fails with -1, 100 stands in, which also keeps the division in CpuSeconds away from zero.
    static const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return ticks > 0 ? ticks : 100;
}

}  // namespace Platform
