// What the app knows about where the player is: the location fields (from the CDN's headers, the scripts
// and the GPS), the last GPS fix with the moment it was stored, and the region code found by reverse
// geocoding that fix. Static; main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/routine.h"

namespace Framework {

class Location {
  public:
    Location() = delete;

    struct GpsFix {
        double latitude = 0;
        double longitude = 0;
        double altitude = 0;
        // Metres; 0 or less means unknown.
        float horizontalAccuracy = 0;
        // The location service's time of the fix, seconds since 1970 UTC.
        double timestamp = 0;
        // The device's UTC time in whole seconds when the fix was stored.
        double capturedAtUnixSeconds = 0;
    };

    static constexpr const char* GeocodeBaseSetting = "reverse_geocode_base_url";
    static constexpr const char* DefaultGeocodeBase = "https://api.bigdatacloud.net";
    static constexpr float DESIRED_ACCURACY_METERS = 100;
    static constexpr float UPDATE_DISTANCE_METERS = 10;
    static constexpr int MAX_INIT_WAITS = 20;

    // Called once by the boot: installs the location readers of the VPN check and the BI reports and
    // takes a first GPS fix.
    static void Initialize();
    static void StartGPSLocation();
    static bool TryGetFreshGpsFix(int maxAgeSec, GpsFix& fix);
    static void TryFillRegionCodeFromBigDataCloud(bool force);
    static bool IsGpsAcquiring() { return _gpsAcquiring; }

    // Null until set.
    static const std::optional<std::string>& SrcCity() { return srcCity_; }
    static void SetSrcCity(std::optional<std::string> value) { srcCity_ = std::move(value); }
    static const std::optional<std::string>& SrcCountryCode() { return srcCountryCode_; }
    static void SetSrcCountryCode(std::optional<std::string> value) { srcCountryCode_ = std::move(value); }
    static const std::optional<std::string>& SrcRegion() { return srcRegion_; }
    static void SetSrcRegion(std::optional<std::string> value) { srcRegion_ = std::move(value); }
    static const std::optional<std::string>& SrcRegionCode() { return srcRegionCode_; }
    static void SetSrcRegionCode(std::optional<std::string> value) { srcRegionCode_ = std::move(value); }
    static const std::optional<std::string>& SrcIp() { return srcIp_; }
    static void SetSrcIp(std::optional<std::string> value) { srcIp_ = std::move(value); }
    static const std::optional<std::string>& SrcLat() { return srcLat_; }
    static void SetSrcLat(std::optional<std::string> value) { srcLat_ = std::move(value); }
    static const std::optional<std::string>& SrcLon() { return srcLon_; }
    static void SetSrcLon(std::optional<std::string> value) { srcLon_ = std::move(value); }
    static const std::optional<std::string>& SrcPostalCode() { return srcPostalCode_; }
    static void SetSrcPostalCode(std::optional<std::string> value) { srcPostalCode_ = std::move(value); }

    // The region part of an ISO 3166-2 code ("US-NJ" gives "NJ"; a code without a usable dash stays whole).
    static std::string RegionPart(const std::string& subdivisionCode);
    // The base address of the reverse-geocoding service, without a trailing "/".
    static std::string GeocodeBase();

    // Forgets every field and the fix (tests).
    static void ResetForTests();

  private:
    static Platform::Routine GpsRoutine();
    static Platform::Routine ReverseGeocode(std::string url);
    static void StoreFix(const GpsFix& fix);
    static double NowUnixSeconds();

    static inline std::optional<std::string> srcCity_;
    static inline std::optional<std::string> srcCountryCode_;
    static inline std::optional<std::string> srcRegion_;
    static inline std::optional<std::string> srcRegionCode_;
    static inline std::optional<std::string> srcIp_;
    static inline std::optional<std::string> srcLat_;
    static inline std::optional<std::string> srcLon_;
    static inline std::optional<std::string> srcPostalCode_;
    static inline std::optional<GpsFix> _lastGpsFix;
    static inline bool _gpsAcquiring = false;
};

}  // namespace Framework
