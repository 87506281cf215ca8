/*
 * Simulates a location service from one shared state, in which an override wins over the
 * deployment setting of the same meaning. Start takes a snapshot of the configured fix, and Status
 * and LastData answer from that snapshot until Stop or the next Start. Permission requests are
 * answered at once and leave their result in the state, where IsPermissionGranted finds it. The
 * state has no lock, so calls must stay on one thread.
 */
#include "platform/device/location_service.h"

#include <charconv>
#include <string>
#include <vector>

#include "platform/device/deploy_settings.h"
#include "platform/engine/debug.h"
#include "platform/engine/time.h"
#include "platform/sdk/service_log.h"

namespace Platform {
namespace {

// An empty optional among the overrides means that the deployment setting decides. `reading` is
// the fix taken by the last Start; it counts only while `started` is true.
struct ServiceState {
    std::optional<LocationData> fixOverride;
    std::optional<bool> permissionOverride;
    std::optional<PermissionAnswer> answerOverride;
    std::optional<bool> enabledOverride;
    double startupDelay = 0;
    bool started = false;
    double startedAt = 0;
    std::optional<LocationData> reading;
};

ServiceState& State() {
    static ServiceState state;
    return state;
}

// Accepts one number with spaces around it. from_chars ignores the process locale, so the decimal
// separator is always a point.
std::optional<double> ParseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring the end of the text refuses trailing characters: "12m" parses as 12 but stops
    // before the "m".
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// A malformed setting is logged and then treated like an unset one, so a started service ends up
// as Failed. The warning leaves out the value, since settings must not be logged.
std::optional<LocationData> ConfiguredFix() {
    if (State().fixOverride) {
        return State().fixOverride;
    }
    const std::optional<std::string> text = DeploySettings::Get("gps_fix");
    if (!text) {
        return std::nullopt;
    }
    std::optional<LocationData> fix = LocationService::ParseFix(*text);
    if (!fix) {
        Debug::LogWarning("LocationService: gps_fix is not \"lat,lon,accuracy\"");
    }
    return fix;
}

// An unknown answer falls through to Denied with a warning, so that a misspelt setting never
// grants the permission.
PermissionAnswer ConfiguredAnswer() {
    if (State().answerOverride) {
        return *State().answerOverride;
    }
    const std::string answer = DeploySettings::GetOr("location_permission_answer", "granted");
    if (answer == "granted") {
        return PermissionAnswer::Granted;
    }
    if (answer == "denied_dont_ask_again") {
        return PermissionAnswer::DeniedDontAskAgain;
    }
    if (answer != "denied") {
        Debug::LogWarning(
            "LocationService: location_permission_answer is not granted, denied or "
            "denied_dont_ask_again; the request is denied");
    }
    return PermissionAnswer::Denied;
}

const char* AnswerName(PermissionAnswer answer) {
    switch (answer) {
        case PermissionAnswer::Granted:
            return "granted";
        case PermissionAnswer::DeniedDontAskAgain:
            return "denied_dont_ask_again";
        case PermissionAnswer::Denied:
            break;
    }
    return "denied";
}

}  // namespace

std::optional<LocationData> LocationService::ParseFix(std::string_view text) {
    std::vector<double> parts;
    while (true) {
        const size_t comma = text.find(',');
        // Without a further comma the count is npos and substr takes the whole rest. An empty
        // piece is no number, so "1,2,3," is refused.
        const std::optional<double> number = ParseNumber(text.substr(0, comma));
        if (!number) {
            return std::nullopt;
        }
        parts.push_back(*number);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    // Latitude, longitude and accuracy are required and altitude comes last: "48.2,16.4,10,170"
    // gives accuracy 10 and altitude 170.
    if (parts.size() < 3 || parts.size() > 4 || parts[0] < -90 || parts[0] > 90 || parts[1] < -180 ||
        parts[1] > 180) {
        return std::nullopt;
    }
    LocationData fix;
    fix.latitude = parts[0];
    fix.longitude = parts[1];
    fix.horizontalAccuracy = static_cast<float>(parts[2]);
    fix.altitude = parts.size() == 4 ? parts[3] : 0;
    return fix;
}

bool LocationService::IsPermissionGranted(std::string_view permission) {
    if (permission != FineLocationPermission) {
        return false;
    }
    if (State().permissionOverride) {
        return *State().permissionOverride;
    }
    // Only the exact text "denied" refuses; any other value counts as granted.
    return DeploySettings::GetOr("location_permission", "granted") != "denied";
}

void LocationService::RequestPermission(std::string_view permission,
                                        const std::function<void(PermissionAnswer)>& onAnswer) {
    const PermissionAnswer answer =
        permission == FineLocationPermission ? ConfiguredAnswer() : PermissionAnswer::Denied;
    ServiceLog::Write("LocationService", "RequestPermission",
                      {{"permission", std::string(permission)}, {"answer", AnswerName(answer)}});
    // Stored before the callback runs, so that the callback already sees the new state through
    // IsPermissionGranted. A refusal is stored as well and from then on outweighs the
    // "location_permission" setting.
    if (permission == FineLocationPermission) {
        State().permissionOverride = answer == PermissionAnswer::Granted;
    }
    if (onAnswer) {
        onAnswer(answer);
    }
}

bool LocationService::IsServiceEnabled() {
    if (State().enabledOverride) {
        return *State().enabledOverride;
    }
    return DeploySettings::GetOr("location_service_enabled", "true") != "false";
}

// The two distances are only logged. Starting again takes a new snapshot and restarts the start-up
// delay.
void LocationService::Start(float desiredAccuracyMeters, float updateDistanceMeters) {
    ServiceLog::Write("LocationService", "Start",
                      {{"desiredAccuracy", desiredAccuracyMeters}, {"updateDistance", updateDistanceMeters}});
    ServiceState& state = State();
    state.started = true;
    state.startedAt = Time::SinceStart();
    // A later SetFix does not reach this copy; it takes effect at the next Start.
    state.reading = ConfiguredFix();
    if (state.reading) {
        state.reading->timestamp = static_cast<double>(Time::UtcNowMilliseconds()) / 1000.0;
    }
}

// The reading stays in the state, but Status and LastData check `started` first and no longer show
// it.
void LocationService::Stop() {
    ServiceLog::Write("LocationService", "Stop");
    State().started = false;
}

LocationServiceStatus LocationService::Status() {
    const ServiceState& state = State();
    if (!state.started) {
        return LocationServiceStatus::Stopped;
    }
    // With the default delay of 0 this is never true, so the outcome shows at once. A missing fix
    // is reported as Failed only after the delay.
    if (Time::SinceStart() - state.startedAt < state.startupDelay) {
        return LocationServiceStatus::Initializing;
    }
    return state.reading ? LocationServiceStatus::Running : LocationServiceStatus::Failed;
}

LocationData LocationService::LastData() {
    const ServiceState& state = State();
    return state.started && state.reading ? *state.reading : LocationData{};
}

// Passing nothing returns to the "gps_fix" setting; it does not mean "no fix".
void LocationService::SetFix(std::optional<LocationData> fix) {
    State().fixOverride = fix;
}

// Passing nothing also drops the answer that an earlier RequestPermission stored here.
void LocationService::SetPermissionGranted(std::optional<bool> granted) {
    State().permissionOverride = granted;
}

void LocationService::SetPermissionAnswer(std::optional<PermissionAnswer> answer) {
    State().answerOverride = answer;
}

void LocationService::SetServiceEnabled(std::optional<bool> enabled) {
    State().enabledOverride = enabled;
}

void LocationService::SetStartupDelaySeconds(double seconds) {
    State().startupDelay = seconds;
}

void LocationService::ResetForTests() {
    State() = ServiceState{};
}

}  // namespace Platform
