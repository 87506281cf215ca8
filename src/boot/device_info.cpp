#include "boot/device_info.h"

#include <cstdlib>

#include "platform/device/locale_info.h"
#include "platform/device/time_zone_info.h"
#include "platform/engine/screen_metrics.h"

namespace Framework {

std::string DeviceInfo::GetLanguage() {
    return Platform::LocaleInfo::PreferredLanguage().value_or("");
}

std::string DeviceInfo::GetTimezone() {
    return GetTimezone(Platform::TimeZoneInfo::LocalUtcOffset());
}

std::string DeviceInfo::GetTimezone(std::chrono::seconds utcOffset) {
    const long long seconds = utcOffset.count();
    // Dividing the magnitude keeps the sign separate: -12600 seconds gives 3 whole hours and
    // "GMT-3", while 0 gives "GMT+0".
    const long long wholeHours = std::llabs(seconds) / 3600;
    return std::string("GMT") + (seconds < 0 ? "-" : "+") + std::to_string(wholeHours);
}

std::string DeviceInfo::GetScreenResolution() {
    return std::to_string(Platform::ScreenMetrics::Width()) + "x" +
           std::to_string(Platform::ScreenMetrics::Height());
}

}  // namespace Framework
