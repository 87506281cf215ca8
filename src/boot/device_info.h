// Language, time zone and screen size as short strings for the game logic.
#pragma once

#include <chrono>
#include <string>

namespace Framework {

class DeviceInfo {
  public:
    DeviceInfo() = delete;

    // The user-interface culture name ("en-US"); empty (the invariant culture) when the locale names none.
    static std::string GetLanguage();
    // "GMT+8", "GMT-3": the sign of the local offset from UTC and its whole hours (minutes dropped).
    static std::string GetTimezone();
    static std::string GetTimezone(std::chrono::seconds utcOffset);
    // "<width>x<height>" in pixels. The headless build has no screen of its own and reports the reference
    // resolution the layouts are made for.
    static std::string GetScreenResolution();
};

}  // namespace Framework
