/*
 * Turns named events into token events for the Adjust client and reads back ids and deep links
 * from it. Track and TrackIap look the token up in AdjustEventMap, then join TrackCallback in
 * Send, which adds the user id and builds the client's event. Deep links take the other direction:
 * the client's last link, or else the deferred one stored by the delegate from Initialize, is
 * split into query parameters. The state is static, so the static functions and the single
 * instance share it.
 */
#include "services/analytics_adjust.h"

#include <algorithm>

#include "platform/device/deploy_settings.h"
#include "platform/sdk/adjust_client.h"
#include "services/adjust_event_map.h"
#include "util/logger.h"

namespace Framework {
namespace {

constexpr size_t kAppTokenLength = 12;

bool IsWellFormedAppToken(const std::string& token) {
    return token.size() == kAppTokenLength && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

// Returns -1 for a character that is not a hex digit, which Decode uses as its test for a valid
// escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Form decoding: "+" is a space, "%XY" a byte; a "%" without two hex digits stays as it is.
std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
            continue;
        }
        // The length test comes first, so the two reads after it stay inside the text. For "%4" at
        // the end it fails, and both characters are copied as they are.
        if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, the slash. Text in UTF-8 is rebuilt byte by byte, so
            // "%C3%A9" becomes two bytes.
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
            continue;
        }
        out += c;
    }
    return out;
}

// The query of a URL (after the first "?", up to a "#") as names to values; a later name wins.
std::map<std::string, std::string> ParseUrlQuery(const std::string& url) {
    std::map<std::string, std::string> out;
    const size_t mark = url.find('?');
    if (mark == std::string::npos) {
        return out;
    }
    std::string_view query(url);
    query.remove_prefix(mark + 1);
    // Without a "#", find returns npos and substr keeps the whole rest.
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const size_t amp = query.find('&');
        // The split happens before decoding, so an escaped separator stays part of its value:
        // "a=1&b=%26c" gives a as "1" and b as "&c".
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (part.empty()) {
            continue;
        }
        const size_t eq = part.find('=');
        std::string name = Decode(part.substr(0, eq));
        if (name.empty()) {
            continue;
        }
        // Only the first "=" separates, so "k=a=b" gives k the value "a=b". A name without "=" is
        // kept with an empty value.
        out[std::move(name)] = eq == std::string_view::npos ? std::string() : Decode(part.substr(eq + 1));
    }
    return out;
}

}  // namespace

AnalyticsAdjust& AnalyticsAdjust::Instance() {
    static AnalyticsAdjust instance;
    return instance;
}

// Reads the setting on each call and keeps nothing, so a changed setting shows at the next call.
std::string AnalyticsAdjust::AppToken() {
    const auto token = Platform::DeploySettings::Get(AppTokenSetting);
    if (!token) {
        Logger::LogError("AnalyticsAdjust: setting {0} is not set", AppTokenSetting);
        return {};
    }
    if (!IsWellFormedAppToken(*token)) {
        Logger::LogError(
            "AnalyticsAdjust: setting {0} is malformed (expected 12 lower-case letters or digits); treated "
            "as unset",
            AppTokenSetting);
        return {};
    }
    return *token;
}

void AnalyticsAdjust::Initialize() {
    Platform::AdjustConfig config;
    config.appToken = AppToken();
    config.environment = AppEnvironment;
    config.logLevel = AppLogLevel;
    config.sendInBackground = false;
    config.launchDeferredDeeplink = true;
    // Needs no capture because the target is a static member. GetDeeplinkURL reads the stored link
    // later.
    config.deferredDeeplinkDelegate = [](const std::string& url) { _deferredDeepLinkURL = url; };
    Platform::AdjustClient::Start(std::move(config));
    // Set even when the app token came back empty, so the flag says that Start was called, not
    // that a token was found.
    _initialized = true;
}

void AnalyticsAdjust::Track(const std::string& name, const std::map<std::string, std::string>& values) {
    // An event without a token is dropped here without a log line.
    if (const auto token = AdjustEventMap::TokenOf(name)) {
        TrackCallback(*token, values);
    }
}

void AnalyticsAdjust::Track(const std::string& /*name*/, const std::string* /*json*/) {}

void AnalyticsAdjust::TrackIap(const std::string& eventName, double price, const std::string& currency,
                               const std::string& /*itemId*/, int /*purchaseCount*/,
                               const std::map<std::string, std::string>& extras) {
    const auto token = AdjustEventMap::TokenOf(eventName);
    if (!token) {
        return;
    }
    // Price and currency travel as the event's revenue and are not added to the parameters. The
    // item id and the purchase count are not sent.
    Send(*token, extras, std::make_pair(price, currency));
}

void AnalyticsAdjust::TrackValue(const std::string& /*name*/, double /*value*/) {}

void AnalyticsAdjust::SetUserId(const std::string& userId) {
    _userId = userId;
}

void AnalyticsAdjust::TrackCallback(const std::string& token,
                                    const std::map<std::string, std::string>& keyValuePairs) {
    Send(token, keyValuePairs, std::nullopt);
}

void AnalyticsAdjust::Send(const std::string& token, std::map<std::string, std::string> pairs,
                           const std::optional<std::pair<double, std::string>>& revenue) {
    if (!_userId.empty()) {
        // try_emplace leaves an existing entry alone, so a caller's own customer_user_id wins over
        // the stored id. The pairs come in by value, which keeps the addition out of the caller's
        // map.
        pairs.try_emplace("customer_user_id", _userId);
    }
    Platform::AdjustEvent event;
    event.token = token;
    // Found by reverse lookup so that the event carries a name fit for logs. It is empty for a
    // token that the table does not hold, which TrackCallback allows.
    event.logName = AdjustEventMap::NameOfToken(token);
    event.revenue = revenue;
    event.callbackParameters.assign(pairs.begin(), pairs.end());
    Platform::AdjustClient::TrackEvent(event);
}

void AnalyticsAdjust::GetAdid(const std::function<void(const std::string&)>& cb) {
    if (_initialized) {
        Platform::AdjustClient::GetAdid(cb);
        return;
    }
    // Before Initialize the answer is an empty string, given within this call.
    if (cb) {
        cb("");
    }
}

void AnalyticsAdjust::GetIdfa(const std::function<void(const std::string&)>& cb) {
    if (_initialized) {
        Platform::AdjustClient::GetIdfa(cb);
        return;
    }
    if (cb) {
        cb("");
    }
}

void AnalyticsAdjust::GetDeeplinkURL(const std::function<void(const std::string&)>& cb) {
    Platform::AdjustClient::GetLastDeeplink([&cb](const std::string& url) {
        // The deferred link is only a fallback: a link reported by the client wins, and with
        // neither the callback gets an empty string.
        if (url.empty() && _deferredDeepLinkURL) {
            cb(*_deferredDeepLinkURL);
            return;
        }
        cb(url);
    });
}

void AnalyticsAdjust::GetDeeplinkQueryDict(
    const std::function<void(const std::map<std::string, std::string>&)>& callback) {
    if (!_initialized) {
        if (callback) {
            callback({});
        }
        return;
    }
    GetDeeplinkURL([&callback](const std::string& url) {
        if (callback) {
            // An empty URL has no "?", so the callback then gets an empty map.
            callback(ParseUrlQuery(url));
        }
    });
}

void AnalyticsAdjust::ResetForTests() {
    _initialized = false;
    _userId.clear();
    _deferredDeepLinkURL.reset();
    Platform::AdjustClient::ResetForTests();
    // Drops the cached tokens too, so the next lookup sees the settings of the next test.
    AdjustEventMap::Reload();
}

}  // namespace Framework
