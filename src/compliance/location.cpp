/*
 * Keeps the player's location in static fields and fills some of them from the GPS.
 * StartGPSLocation runs GpsRoutine, which waits for the location service, stores the coordinates
 * and the fix, and then starts ReverseGeocode to turn the coordinates into a region code. The
 * routines overlap with other main-thread work, so a reader may see new coordinates beside an
 * older region code until the answer arrives.
 */
#include "compliance/location.h"

#include <charconv>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "boot/my_game_manager.h"
#include "network/vpn.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/location_service.h"
#include "platform/engine/debug.h"
#include "platform/engine/time.h"
#include "platform/http/http_client.h"
#include "platform/json/json_reader.h"
#include "platform/sdk/service_log.h"
#include "services/analytics_bi.h"

namespace Framework {
namespace {

// Shortest text that reads back as the same single-precision number, with a "." whatever the locale.
std::string FloatText(double value) {
    char buffer[64];
    // The cast decides the digits: a double holding the single-precision 0.1 gives "0.1" instead
    // of "0.10000000149011612".
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<float>(value));
    return std::string(buffer, result.ptr);
}

}  // namespace

void Location::Initialize() {
    Platform::ServiceLog::Write("Location", "Initialize");
    // Both readers look at the static fields when they are called, so values set after this point
    // are seen too.
    Network::Vpn::SetSourceCountryProvider([] { return srcCountryCode_; });
    AnalyticsBI::SetLocationSource([] {
        return AnalyticsBI::LocationFields{srcRegionCode_.value_or(""), srcCity_.value_or("")};
    });
    StartGPSLocation();
}

void Location::StartGPSLocation() {
    // Without the permission nothing is started or scheduled; once it is granted, this must be
    // called again.
    if (!Platform::LocationService::IsPermissionGranted(Platform::LocationService::FineLocationPermission)) {
        return;
    }
    if (_gpsAcquiring) {
        return;
    }
    // Raised before the routine starts, because the routine lowers it: the other order would leave
    // it up if the routine ended within the call.
    _gpsAcquiring = true;
    Core::MyGameManager::RunRoutine(GpsRoutine());
}

Platform::Routine Location::GpsRoutine() {
    using Platform::LocationService;
    using Platform::LocationServiceStatus;
    // Whatever ends the routine (a stop with the host included) leaves the service off and the flag down.
    const auto done = std::shared_ptr<void>(nullptr, [](void*) {
        LocationService::Stop();
        _gpsAcquiring = false;
    });
    // Waits at most MAX_INIT_WAITS times one second, about 20 seconds; a service still
    // initializing then fails the Running test below and no fix is stored.
    LocationService::Start(DESIRED_ACCURACY_METERS, UPDATE_DISTANCE_METERS);
    for (int waits = 0;
         waits < MAX_INIT_WAITS && LocationService::Status() == LocationServiceStatus::Initializing;
         ++waits) {
        co_await Platform::WaitForSeconds{1};
    }
    if (LocationService::Status() != LocationServiceStatus::Running) {
        co_return;
    }
    const Platform::LocationData data = LocationService::LastData();
    // Exactly 0, 0 counts as no position, and the previous fix stays. A point with just one zero
    // coordinate passes.
    if (data.latitude == 0 && data.longitude == 0) {
        co_return;
    }
    // The texts must be set before the region lookup below, which builds its address from them.
    // The lookup is forced so that a code from an earlier place gets replaced.
    srcLat_ = FloatText(data.latitude);
    srcLon_ = FloatText(data.longitude);
    StoreFix({data.latitude, data.longitude, data.altitude, data.horizontalAccuracy, data.timestamp,
              NowUnixSeconds()});
    TryFillRegionCodeFromBigDataCloud(true);
}

void Location::StoreFix(const GpsFix& fix) {
    _lastGpsFix = fix;
}

double Location::NowUnixSeconds() {
    return std::floor(static_cast<double>(Platform::Time::UtcNowMilliseconds()) / 1000.0);
}

bool Location::TryGetFreshGpsFix(int maxAgeSec, GpsFix& fix) {
    // Cleared first, so a caller that gets false never reads an older fix.
    fix = GpsFix{};
    if (!_lastGpsFix) {
        return false;
    }
    const double age = NowUnixSeconds() - _lastGpsFix->capturedAtUnixSeconds;
    // Age counts from the moment of storing, limit included: with maxAgeSec 60, a fix stored at
    // 1000 passes at 1060 and fails at 1061. A negative age means the clock was set back.
    if (_lastGpsFix->horizontalAccuracy <= 0 || age < 0 || age > maxAgeSec) {
        return false;
    }
    fix = *_lastGpsFix;
    return true;
}

std::string Location::GeocodeBase() {
    std::string base = Platform::DeploySettings::GetOr(GeocodeBaseSetting, DefaultGeocodeBase);
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base;
}

void Location::TryFillRegionCodeFromBigDataCloud(bool force) {
    if (!force && srcRegionCode_ && !srcRegionCode_->empty()) {
        return;
    }
    if (!srcLat_ || srcLat_->empty() || !srcLon_ || srcLon_->empty()) {
        return;
    }
    Core::MyGameManager::RunRoutine(ReverseGeocode(GeocodeBase() +
                                                   "/data/reverse-geocode-client?latitude=" + *srcLat_ +
                                                   "&longitude=" + *srcLon_ + "&localityLanguage=en"));
}

// The address is taken by value because a coroutine's reference parameter could dangle once the
// routine is suspended. Each early exit keeps the region code as it was.
Platform::Routine Location::ReverseGeocode(std::string url) {
    const std::shared_ptr<Platform::HttpOperation> request = Platform::HttpClient::Get(std::move(url));
    // Named: a temporary awaiter holding captures is destroyed twice by some compilers.
    const Platform::WaitUntil untilDone = request->UntilDone();
    co_await untilDone;
    if (!request->Succeeded()) {
        co_return;
    }
    const nlohmann::json answer =
        Platform::Json::Parse(request->Text(), "reverse geocoding").value_or(nlohmann::json());
    if (!answer.is_object()) {
        co_return;
    }
    const auto member = answer.find("principalSubdivisionCode");
    if (member == answer.end() || !member->is_string()) {
        co_return;
    }
    const std::string code = RegionPart(member->get<std::string>());
    srcRegionCode_ = code;
    Platform::Debug::Log("TryFillRegionCodeFromBigDataCloud " + code);
}

std::string Location::RegionPart(const std::string& subdivisionCode) {
    const size_t dash = subdivisionCode.rfind('-');
    // "US-NJ" has its dash at 2 and 3 < 5, so "NJ" is returned; "US-" has nothing after the dash
    // and stays whole.
    if (dash == std::string::npos || dash + 1 >= subdivisionCode.size()) {
        return subdivisionCode;
    }
    return subdivisionCode.substr(dash + 1);
}

void Location::ResetForTests() {
    srcCity_.reset();
    srcCountryCode_.reset();
    srcRegion_.reset();
    srcRegionCode_.reset();
    srcIp_.reset();
    srcLat_.reset();
    srcLon_.reset();
    srcPostalCode_.reset();
    _lastGpsFix.reset();
    _gpsAcquiring = false;
}

}  // namespace Framework
