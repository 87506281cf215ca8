// What a running process uses, read from the kernel's process table: resident memory, its proportional
// share (PSS: each page shared with N processes counts 1/N, so the figures of many clients of one binary
// add up to what they really take) and the CPU time so far. Safe from any thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace Platform {

struct ProcessUsageSample {
    int64_t rssBytes = 0;
    // -1 when it was not asked for (it costs a walk of the process's mappings).
    int64_t pssBytes = -1;
    double cpuSeconds = 0;
};

class ProcessUsage {
  public:
    ProcessUsage() = delete;

    // Nothing when the process is gone or its figures cannot be read.
    static std::optional<ProcessUsageSample> Read(pid_t pid, bool withPss);
    // The unit of the kernel's CPU times.
    static double ClockTicksPerSecond();
};

}  // namespace Platform
