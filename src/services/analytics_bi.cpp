/*
 * Wraps an event name and its optional JSON text in one flat object and posts it to the configured
 * endpoint. Only the JSON overload of Track leads to Report; the other tracking calls and
 * SetUserId do nothing. Report takes the endpoint from settings that are read and checked once,
 * then cached, and stops when it is empty. BuildPayload asks replaceable source functions for the
 * device and location fields and uses defaults when none is installed. The cache and both sources
 * are static state that lasts until ResetForTests clears it.
 */
#include "services/analytics_bi.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "boot/version_manager.h"
#include "network/web_request.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/time.h"
#include "services/cross_platform.h"
#include "util/logger.h"

namespace Framework {
namespace {

constexpr size_t kAppIdLength = 32;
// This platform stands in for the phone build, which is an Android one.
constexpr int kPlatformAndroid = 1;
constexpr const char* kDeviceModelSetting = "device_model";
constexpr const char* kDefaultDeviceModel = "headless";

struct Settings {
    std::string appId;
    std::string callbackUrl;
};

// Empty until either setting is first asked for. Once filled, a changed deploy setting has no
// effect until ResetForTests empties it.
std::optional<Settings>& CachedSettings() {
    static std::optional<Settings> settings;
    return settings;
}

// A null function means that no source is installed; BuildPayload then leaves province and city
// empty.
std::function<AnalyticsBI::LocationFields()>& LocationSource() {
    static std::function<AnalyticsBI::LocationFields()> source;
    return source;
}

std::function<AnalyticsBI::DeviceFields()>& DeviceSource() {
    static std::function<AnalyticsBI::DeviceFields()> source;
    return source;
}

// Also true for an empty string, so ReadAppId has to check the length itself.
bool IsLowerHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string HostOf(const std::string& url) {
    const size_t start = url.find("://");
    if (start == std::string::npos) {
        return {};
    }
    std::string rest = url.substr(start + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = rest.rfind('@'); at != std::string::npos) {
        rest = rest.substr(at + 1);
    }
    // An IPv6 literal has colons of its own, so it is kept up to its bracket: "[::1]:80" gives
    // "[::1]". If ']' is missing, npos + 1 wraps to 0 and the result is empty.
    if (!rest.empty() && rest.front() == '[') {
        return rest.substr(0, rest.find(']') + 1);
    }
    return rest.substr(0, rest.find(':'));
}

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host.starts_with("127.");
}

// The endpoint's query carries the collector's access token, so it is sent only over TLS, except to this
// machine, where tests and local collectors listen.
bool IsAcceptableEndpoint(const std::string& url) {
    if (url.starts_with("https://")) {
        return !HostOf(url).empty();
    }
    return url.starts_with("http://") && IsLoopback(HostOf(url));
}

// Returns "" for an unset and for a malformed value, with a different log line for each. An empty
// id does not stop reporting: events still go out with an empty "app_id", because Report looks
// only at the URL.
std::string ReadAppId() {
    const auto value = Platform::DeploySettings::Get(AnalyticsBI::AppIdSetting);
    if (!value) {
        Logger::LogError("AnalyticsBI: setting {0} is not set", AnalyticsBI::AppIdSetting);
        return {};
    }
    if (value->size() != kAppIdLength || !IsLowerHex(*value)) {
        Logger::LogError(
            "AnalyticsBI: setting {0} is malformed (expected 32 lower-case hexadecimal digits); treated as "
            "unset",
            AnalyticsBI::AppIdSetting);
        return {};
    }
    return *value;
}

// The "" returned for a missing or refused address is what makes Report give up.
std::string ReadCallbackUrl() {
    const auto value = Platform::DeploySettings::Get(AnalyticsBI::CallbackUrlSetting);
    if (!value || value->empty()) {
        Logger::LogError("AnalyticsBI: setting {0} is not set; BI events are not sent",
                         AnalyticsBI::CallbackUrlSetting);
        return {};
    }
    if (!IsAcceptableEndpoint(*value)) {
        Logger::LogError(
            "AnalyticsBI: setting {0} must be an https:// address (http:// only to this machine); BI events "
            "are not sent",
            AnalyticsBI::CallbackUrlSetting);
        return {};
    }
    return *value;
}

// Both settings are read together on first use. A rejected value is cached as "" too, so a bad
// setting is not logged again for every event.
const Settings& CurrentSettings() {
    auto& cached = CachedSettings();
    if (!cached) {
        cached = Settings{ReadAppId(), ReadCallbackUrl()};
    }
    return *cached;
}

// English short names of the regions the game's players mostly come from; other regions show their code.
constexpr std::array<std::pair<std::string_view, std::string_view>, 40> kRegionNames = {{
    {"AE", "United Arab Emirates"},
    {"AR", "Argentina"},
    {"AT", "Austria"},
    {"AU", "Australia"},
    {"BE", "Belgium"},
    {"BR", "Brazil"},
    {"CA", "Canada"},
    {"CH", "Switzerland"},
    {"CL", "Chile"},
    {"CN", "China"},
    {"CO", "Colombia"},
    {"DE", "Germany"},
    {"DK", "Denmark"},
    {"ES", "Spain"},
    {"FI", "Finland"},
    {"FR", "France"},
    {"GB", "United Kingdom"},
    {"HK", "Hong Kong SAR"},
    {"ID", "Indonesia"},
    {"IE", "Ireland"},
    {"IL", "Israel"},
    {"IN", "India"},
    {"IT", "Italy"},
    {"JP", "Japan"},
    {"KR", "Korea"},
    {"MX", "Mexico"},
    {"MY", "Malaysia"},
    {"NL", "Netherlands"},
    {"NO", "Norway"},
    {"NZ", "New Zealand"},
    {"PH", "Philippines"},
    {"PL", "Poland"},
    {"PT", "Portugal"},
    {"RU", "Russia"},
    {"SE", "Sweden"},
    {"SG", "Singapore"},
    {"TH", "Thailand"},
    {"TW", "Taiwan"},
    {"US", "United States"},
    {"ZA", "South Africa"},
}};

// The region part of a POSIX locale name such as "en_US.UTF-8"; empty for "C", "POSIX" and the like.
std::string RegionOfLocale(const std::string& locale) {
    // Two characters must follow the underscore. In "en_US" it is at 2, and 2 + 3 equals the size
    // 5, so the text passes; "en_U" has size 4 and gives "".
    const size_t underscore = locale.find('_');
    if (underscore == std::string::npos || underscore + 3 > locale.size()) {
        return {};
    }
    std::string region = locale.substr(underscore + 1, 2);
    // Only upper-case ASCII letters count as a region, so "en_us" and "es_419" both give "".
    const bool letters =
        std::all_of(region.begin(), region.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    return letters ? region : std::string();
}

// LC_ALL comes first because it overrides LANG under POSIX rules. A variable that is set but empty
// is passed over like an unset one.
std::string CurrentLocale() {
    for (const char* name : {"LC_ALL", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

}  // namespace

AnalyticsBI& AnalyticsBI::Instance() {
    static AnalyticsBI instance;
    return instance;
}

std::string AnalyticsBI::AppId() {
    return CurrentSettings().appId;
}

std::string AnalyticsBI::CallbackUrl() {
    return CurrentSettings().callbackUrl;
}

void AnalyticsBI::Track(const std::string& /*name*/, const std::map<std::string, std::string>& /*values*/) {}

void AnalyticsBI::Track(const std::string& name, const std::string* json) {
    Report(name, json);
}

void AnalyticsBI::TrackIap(const std::string& /*eventName*/, double /*price*/,
                           const std::string& /*currency*/, const std::string& /*itemId*/,
                           int /*purchaseCount*/, const std::map<std::string, std::string>& /*extras*/) {}

void AnalyticsBI::TrackValue(const std::string& /*name*/, double /*value*/) {}

void AnalyticsBI::SetUserId(const std::string& /*userId*/) {}

std::string AnalyticsBI::BuildPayload(const std::string& eventName, const std::string* eventData) {
    // The sources are called again for every payload, so an event carries what they report at that
    // moment. An installed device source replaces the defaults completely; the two are not merged.
    const DeviceFields device = DeviceSource() ? DeviceSource()() : DefaultDeviceFields();
    const LocationFields location = LocationSource() ? LocationSource()() : LocationFields{};
    // The ordered variant keeps keys in insertion order, so the order of these assignments is the
    // order in the posted text.
    nlohmann::ordered_json payload;
    payload["machine_code"] = CrossPlatform::GetDeviceUUID();
    payload["app_id"] = AppId();
    payload["apk_version"] = VersionManager::AppVersion();
    payload["brand"] = device.brand;
    payload["country"] = device.country;
    payload["country_code"] = device.countryCode;
    payload["province"] = location.province;
    payload["city"] = location.city;
    payload["platform"] = kPlatformAndroid;
    payload["ts"] = Platform::Time::UtcNowMilliseconds();
    payload["event"] = eventName;
    // The caller's JSON is embedded as a string, not parsed: {"a":1} arrives as "{\"a\":1}", and
    // malformed text cannot break the outer object. A null pointer becomes JSON null.
    payload["event_data"] =
        eventData != nullptr ? nlohmann::ordered_json(*eventData) : nlohmann::ordered_json();
    // An indent of -1 puts everything on one line. Invalid UTF-8 in a name or field is replaced
    // with U+FFFD; the library's default strict handler would throw instead.
    return payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsBI::Report(const std::string& eventName, const std::string* eventData) {
    // Checked before the payload is built, so without an endpoint neither the device id nor the
    // sources are asked for.
    const std::string url = CallbackUrl();
    if (url.empty()) {
        return;
    }
    Network::WebRequest::HttpPost(url, "", BuildPayload(eventName, eventData));
}

void AnalyticsBI::SetLocationSource(std::function<LocationFields()> source) {
    LocationSource() = std::move(source);
}

void AnalyticsBI::SetDeviceSource(std::function<DeviceFields()> source) {
    DeviceSource() = std::move(source);
}

AnalyticsBI::DeviceFields AnalyticsBI::DefaultDeviceFields() {
    DeviceFields fields;
    fields.brand = Platform::DeploySettings::GetOr(kDeviceModelSetting, kDefaultDeviceModel);
    fields.countryCode = RegionOfLocale(CurrentLocale());
    // The code serves as the name unless the table has a better one: "DE" becomes "Germany", while
    // the unlisted "CZ" stays "CZ". With no region in the locale both fields are empty.
    fields.country = fields.countryCode;
    for (const auto& [code, name] : kRegionNames) {
        if (code == fields.countryCode) {
            fields.country = std::string(name);
        }
    }
    return fields;
}

void AnalyticsBI::ResetForTests() {
    CachedSettings().reset();
    LocationSource() = nullptr;
    DeviceSource() = nullptr;
}

}  // namespace Framework
