// The device's time-zone id and local offset: TZ when set, otherwise the system's configuration
// (/etc/timezone, then the /etc/localtime link).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class TimeZoneInfo {
  public:
    TimeZoneInfo() = delete;

    // "Europe/Berlin", "UTC"; nothing when neither TZ nor the system configuration names a zone.
    static std::optional<std::string> DeviceTimeZoneId();
    // The id named by a TZ value: ":Europe/Berlin" and ".../zoneinfo/Europe/Berlin" give "Europe/Berlin";
    // a POSIX rule such as "EST5EDT" is its own id; an empty value means UTC.
    static std::optional<std::string> FromTzValue(std::string_view tz);
    // The id configured under `etcDir` ("/etc" on a device).
    static std::optional<std::string> FromSystemConfig(const std::filesystem::path& etcDir);
    // The current local offset from UTC (east positive).
    static std::chrono::seconds LocalUtcOffset();
};

}  // namespace Platform
