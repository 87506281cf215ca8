// Memory figures of the device and of this process, as the kernel reports them (/proc). Safe from any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Platform {

class SystemInfo {
  public:
    SystemInfo() = delete;

    // Total memory in MB; -1 when the kernel does not tell.
    static int SystemMemorySize() noexcept;
    // MB the system can still give to programs without swapping ("MemAvailable"). Throws
    // System::IOException with the reason when it cannot be read.
    static int AvailableMemory();
    // MB of this process's resident set ("VmRSS"). Throws System::IOException when it cannot be read.
    static int UsedMemory();

    // The kibibytes of a "<field>: <n> kB" line of /proc/meminfo or /proc/<pid>/status text.
    static std::optional<int64_t> ParseKibField(std::string_view text, std::string_view field);
};

}  // namespace Platform
