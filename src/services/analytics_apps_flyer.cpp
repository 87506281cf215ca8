/*
 * Passes events, purchases and the user id to the AppsFlyer client under the names it is given,
 * with no token table in between. Initialize must run first: until it has, Track and TrackIap drop
 * their events and do not queue them. The two keys are checked for shape when they are read from
 * the settings, and purchase prices go through FormatRevenue to become text.
 */
#include "services/analytics_apps_flyer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "platform/device/deploy_settings.h"
#include "platform/sdk/apps_flyer_client.h"
#include "services/apps_flyer_callback_host.h"
#include "util/logger.h"

namespace Framework {
namespace {

constexpr size_t kDevKeyLength = 22;
constexpr size_t kAppIdLength = 10;

template <typename Pred>
bool AllOf(const std::string& text, size_t length, Pred pred) {
    // The length must match exactly. The cast to unsigned char is needed because the predicates
    // call std::isalnum and std::isdigit, which are undefined for negative values.
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [&](char c) { return pred(static_cast<unsigned char>(c)); });
}

// The value when it has the expected shape; a complaint naming the setting (never the value) otherwise.
template <typename Pred>
std::string Checked(const char* setting, size_t length, Pred pred, const char* shape) {
    // The shape text serves only the log message, so it has to be changed together with the length
    // and the predicate.
    const auto value = Platform::DeploySettings::Get(setting);
    if (!value) {
        Logger::LogError("AnalyticsAppsFlyer: setting {0} is not set", setting);
        return {};
    }
    if (!AllOf(*value, length, pred)) {
        Logger::LogError("AnalyticsAppsFlyer: setting {0} is malformed (expected {1}); treated as unset",
                         setting, shape);
        return {};
    }
    return *value;
}

}  // namespace

AnalyticsAppsFlyer& AnalyticsAppsFlyer::Instance() {
    static AnalyticsAppsFlyer instance;
    return instance;
}

std::string AnalyticsAppsFlyer::DevKey() {
    return Checked(
        DevKeySetting, kDevKeyLength, [](unsigned char c) { return std::isalnum(c) != 0; },
        "22 letters or digits");
}

std::string AnalyticsAppsFlyer::AppId() {
    return Checked(
        AppIdSetting, kAppIdLength, [](unsigned char c) { return std::isdigit(c) != 0; }, "10 digits");
}

void AnalyticsAppsFlyer::Initialize() {
    if (_initialized) {
        return;
    }
    Platform::AppsFlyerClient::SetIsDebug(IsDebug);
    // The host is ensured before InitSDK because its object name is passed there. Without a host
    // the name is empty.
    AppsFlyerCallbackHost* host = AppsFlyerCallbackHost::Ensure();
    Platform::AppsFlyerClient::InitSDK(DevKey(), AppId(),
                                       host != nullptr ? AppsFlyerCallbackHost::ObjectName : std::string());
    Platform::AppsFlyerClient::StartSDK();
    // Set last, and also when a key came back empty; from then on a second Initialize returns at
    // once.
    _initialized = true;
}

void AnalyticsAppsFlyer::Track(const std::string& name, const std::map<std::string, std::string>& values) {
    if (!_initialized) {
        return;
    }
    Platform::AppsFlyerClient::SendEvent(name, values);
}

void AnalyticsAppsFlyer::Track(const std::string& /*name*/, const std::string* /*json*/) {}

void AnalyticsAppsFlyer::TrackIap(const std::string& eventName, double price, const std::string& currency,
                                  const std::string& /*itemId*/, int /*purchaseCount*/,
                                  const std::map<std::string, std::string>& extras) {
    if (!_initialized) {
        return;
    }
    std::map<std::string, std::string> values = extras;
    // Written after the extras are copied, so these two replace extras of the same name.
    values["af_revenue"] = FormatRevenue(price);
    values["af_currency"] = currency;
    Platform::AppsFlyerClient::SendEvent(eventName, values);
}

void AnalyticsAppsFlyer::TrackValue(const std::string& /*name*/, double /*value*/) {}

void AnalyticsAppsFlyer::SetUserId(const std::string& userId) {
    Platform::AppsFlyerClient::SetCustomerUserId(userId);
}

std::string AnalyticsAppsFlyer::FormatRevenue(double price) {
    if (!std::isfinite(price)) {
        return std::isnan(price) ? "NaN" : (price > 0 ? "Infinity" : "-Infinity");
    }
    // As the invariant "0.##" pattern does it: the value taken to 15 significant digits first, then
    // rounded half away from zero at two decimals, so 1.005 gives "1.01" although its binary value is
    // a little below.
    const std::string scientific = fmt::format("{:.14e}", std::fabs(price));
    // Skips the point at index 1 and joins the 15 digits: 123.456 becomes "123456000000000".
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, 14);
    // For 123.456 the exponent is 2, so three digits stand before the point. For 0.005 it is -3,
    // which gives -2: two zeros follow the point before the first digit.
    int pointAt = std::stoi(scientific.substr(scientific.find('e') + 1)) + 1;  // digits before the point
    const int keep = pointAt + 2;
    // Below 0.001 even the rounding digit lies past the third decimal, so the result is zero.
    if (keep < 0) {
        return "0";
    }
    // The first dropped digit decides: 123.456 keeps 5 digits, the next is 6, and "12345" becomes
    // "12346", later "123.46".
    if (keep < static_cast<int>(digits.size())) {
        const bool roundUp = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        int i = keep - 1;
        for (; roundUp && i >= 0; --i) {
            if (digits[static_cast<size_t>(i)] != '9') {
                ++digits[static_cast<size_t>(i)];
                break;
            }
            digits[static_cast<size_t>(i)] = '0';
        }
        // The carry ran off the front, so a new leading digit is needed: 9.999 goes from "999" to
        // "000" to "1000" with the point after two digits, giving "10". 0.005 keeps no digits at
        // all and becomes "1", giving "0.01".
        if (roundUp && i < 0) {
            digits.insert(digits.begin(), '1');
            ++pointAt;
        }
    }
    std::string whole;
    std::string fraction;
    for (int i = 0; i < static_cast<int>(digits.size()); ++i) {
        (i < pointAt ? whole : fraction) += digits[static_cast<size_t>(i)];
    }
    // Restores the zeros that scientific notation left out: after the point for small values, at
    // the end of the whole part for values with more than 15 whole digits.
    if (pointAt < 0) {
        fraction.insert(0, static_cast<size_t>(-pointAt), '0');
    } else if (static_cast<int>(whole.size()) < pointAt) {
        whole.append(static_cast<size_t>(pointAt) - whole.size(), '0');
    }
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.empty() ? 0 : whole.size() - 1));
    if (whole.empty()) {
        whole = "0";
    }
    fraction = fraction.substr(0, 2);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    std::string text = fraction.empty() ? whole : whole + "." + fraction;
    // The sign was removed at the start and returns only for a nonzero result, so -0.001 gives "0"
    // and not "-0".
    return (price < 0 && text != "0") ? "-" + text : text;
}

void AnalyticsAppsFlyer::ResetForTests() {
    // With the flag cleared, the next Initialize runs in full again.
    _initialized = false;
    _conversionData.reset();
    _appOpenAttribution.reset();
    Platform::AppsFlyerClient::ResetForTests();
}

}  // namespace Framework
