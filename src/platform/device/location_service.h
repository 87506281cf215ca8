// The device's location service, headless: a fix comes from the deployment setting "gps_fix"
// ("lat,lon,accuracy" or "lat,lon,accuracy,altitude") or from SetFix; without one a started service
// fails. The fine-location permission is granted unless the setting "location_permission" is "denied" or
// SetPermissionGranted says otherwise; asking for it gets the answer of the setting
// "location_permission_answer" ("granted", "denied" or "denied_dont_ask_again"; granted when unset) or of
// SetPermissionAnswer, and a grant holds from then on. The location switch is on unless the setting
// "location_service_enabled" is false. Starting, stopping and permission requests are recorded in the
// service log. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace Platform {

enum class LocationServiceStatus { Stopped, Initializing, Running, Failed };

// How the user answered the system's permission dialog.
enum class PermissionAnswer { Granted, Denied, DeniedDontAskAgain };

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
    // Shows the system's dialog; `onAnswer` is called once, before this returns (the headless user answers
    // at once). An unknown permission is denied without asking.
    static void RequestPermission(std::string_view permission,
                                  const std::function<void(PermissionAnswer)>& onAnswer);
    // The device's location switch.
    static bool IsServiceEnabled();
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
    static void SetPermissionAnswer(std::optional<PermissionAnswer> answer);
    static void SetServiceEnabled(std::optional<bool> enabled);
    static void SetStartupDelaySeconds(double seconds);
    static void ResetForTests();
};

}  // namespace Platform
