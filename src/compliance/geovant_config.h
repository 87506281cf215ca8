// The fixed limits of the compliance facility. The scripts supply the rest of its configuration (ids,
// domains) to GeovantManager::Init from their module "GeovantConfig".
#pragma once

namespace Geovant {

class GeovantConfig {
  public:
    GeovantConfig() = delete;

    // Passed to the native profiling library at its initialization.
    static constexpr int ProfileTimeoutSeconds = 20;
    // The browser build's own limits; kept for its configuration, unused here.
    static constexpr int WebProfileCallbackTimeoutMs = 7000;
    static constexpr int Html5TimeoutMs = 30000;
    static constexpr int Html5WatchDurationSeconds = 30;
    // How long the AppData report waits for a GPS fix.
    static constexpr double GpsFixTimeoutSeconds = 15;
    // Time-out of the AppData POST.
    static constexpr double AppDataPostTimeoutSeconds = 10;
    // The oldest GPS fix the AppData report accepts.
    static constexpr int GpsFixCacheMaxAgeSeconds = 300;
};

}  // namespace Geovant
