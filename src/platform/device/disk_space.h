// Free and total space of the file system that holds a directory (statvfs). Safe from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace Platform {

class DiskSpace {
  public:
    DiskSpace() = delete;

    // Bytes an unprivileged program may still write. Throws System::IOException with the reason.
    static int64_t Available(const std::string& directory);
    static int64_t Total(const std::string& directory);
};

}  // namespace Platform
