// The device's install identity: a random UUID made once from the system's secure random source and kept
// in "<data>/device_uuid". Safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

class DeviceUuid {
  public:
    DeviceUuid() = delete;

    static constexpr const char* FileName = "device_uuid";

    // The kept UUID of `dataDir`; a missing or malformed file gets a new one (the malformed one is logged
    // and replaced). When it cannot be kept, the UUID still holds for the rest of this process, with a
    // warning. Never empty. Throws only when the random source fails (System::IOException).
    static std::string Get(const std::string& dataDir);
    // A new random version-4 UUID in lower-case "8-4-4-4-12" form.
    static std::string Generate();
    static bool IsWellFormed(std::string_view text);
    // Forgets the UUIDs remembered in this process (a simulated restart in tests).
    static void ForgetCached();
};

}  // namespace Platform
