// The device's location service, headless: a fix comes from the deployment setting "gps_fix"
// ("lat,lon,accuracy" or "lat,lon,accuracy,altitude") or from SetFix; without one a started service
// fails. The fine-location permission is granted unless the setting "location_permission" is "denied" or
// SetPermissionGranted says otherwise. Starting and stopping are recorded in the service log.
// Main thread only.
#pragma once

#include <optional>
#include <string_view>

namespace Platform {

enum class LocationServiceStatus { Stopped, Initializing, Running, Failed };

struct LocationData {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    float horizontalAccuracy = 0;
    // Seconds since 1970-01-01 UTC.
    double timestamp = 0;
};

class LocationService {
  public:
    LocationService() = delete;

    static constexpr const char* FineLocationPermission = "android.permission.ACCESS_FINE_LOCATION";

    static bool IsPermissionGranted(std::string_view permission);
    static void Start(float desiredAccuracyMeters, float updateDistanceMeters);
    static void Stop();
    // Initializing until the start-up delay (game time) has passed, then Running with a fix or Failed.
    static LocationServiceStatus Status();
    static LocationData LastData();

    // "lat,lon,accuracy[,altitude]"; nothing for anything else.
    static std::optional<LocationData> ParseFix(std::string_view text);

    // Overrides for tests and tools; nothing means "as the deployment says".
    static void SetFix(std::optional<LocationData> fix);
    static void SetPermissionGranted(std::optional<bool> granted);
    static void SetStartupDelaySeconds(double seconds);
    static void ResetForTests();
};

}  // namespace Platform
