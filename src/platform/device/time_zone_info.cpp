#include "platform/device/time_zone_info.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

namespace Platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kZoneInfoMarker = "zoneinfo/";

std::string_view Trim(std::string_view s) {
    const size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) {
        return {};
    }
    const size_t end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

// The zone id of a path into the zone database ("/usr/share/zoneinfo/Europe/Berlin" -> "Europe/Berlin").
std::optional<std::string> IdFromZonePath(std::string_view path) {
    const size_t marker = path.rfind(kZoneInfoMarker);
    if (marker == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view id = path.substr(marker + kZoneInfoMarker.size());
    // The database keeps variants under "posix/" and "right/"; the id is the same zone.
    for (std::string_view prefix : {"posix/", "right/"}) {
        if (id.starts_with(prefix)) {
            id.remove_prefix(prefix.size());
        }
    }
    if (id.empty()) {
        return std::nullopt;
    }
    return std::string(id);
}

}  // namespace

std::optional<std::string> TimeZoneInfo::FromTzValue(std::string_view tz) {
    tz = Trim(tz);
    if (tz.starts_with(':')) {
        tz.remove_prefix(1);
    }
    // The C library reads an empty TZ as UTC.
    if (tz.empty()) {
        return std::string("UTC");
    }
    if (tz.front() == '/' || tz.starts_with("./")) {
        return IdFromZonePath(tz);
    }
    return std::string(tz);
}

std::optional<std::string> TimeZoneInfo::FromSystemConfig(const fs::path& etcDir) {
    if (std::ifstream in(etcDir / "timezone"); in) {
        std::string line;
        std::getline(in, line);
        const std::string_view id = Trim(line);
        if (!id.empty()) {
            return std::string(id);
        }
    }
    std::error_code error;
    const fs::path target = fs::read_symlink(etcDir / "localtime", error);
    if (error) {
        return std::nullopt;
    }
    return IdFromZonePath(target.string());
}

std::optional<std::string> TimeZoneInfo::DeviceTimeZoneId() {
    if (const char* tz = std::getenv("TZ"); tz != nullptr) {
        return FromTzValue(tz);
    }
    return FromSystemConfig("/etc");
}

std::chrono::seconds TimeZoneInfo::LocalUtcOffset() {
    // localtime_r need not look at TZ again by itself; tzset makes a changed TZ count.
    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return std::chrono::seconds(0);
    }
    return std::chrono::seconds(local.tm_gmtoff);
}

}  // namespace Platform
