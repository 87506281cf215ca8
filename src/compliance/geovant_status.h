// How a geolocation compliance operation ended, with the numeric values scripts and the backend use.
#pragma once

namespace Geovant {

enum class GeovantStatus {
    Success = 0,
    Timeout = 1,
    Denied = 2,
    LocationUnavailable = 3,
    NotInitialized = 4,
    UnsupportedPlatform = 5,
    Error = 6,
};

}  // namespace Geovant
