// Headless client of the attribution service (the "Adjust" SDK contract): configuration and start, events
// with callback parameters and revenue, attribution id, advertising id, last and deferred deep links.
// Every call that would reach the service is written as one service-log line. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

struct AdjustConfig {
    // Secret of the app's account: kept in memory, never written to any log.
    std::string appToken;
    std::string environment = "production";
    std::string logLevel = "info";
    bool sendInBackground = false;
    bool launchDeferredDeeplink = true;
    // Called with the deferred deep link when the service delivers one after install.
    std::function<void(const std::string&)> deferredDeeplinkDelegate;
};

struct AdjustEvent {
    // Secret event token, passed to the service but never logged.
    std::string token;
    // What the service log shows instead of the token (the event's name when the caller knows it).
    std::string logName;
    std::optional<std::pair<double, std::string>> revenue;  // amount, currency
    std::vector<std::pair<std::string, std::string>> callbackParameters;
};

class AdjustClient {
  public:
    static void Start(AdjustConfig config);
    static bool IsStarted();
    // Like the real client, events reach it also before Start; they are logged as sent to an unstarted
    // client, which would hold them until a start that never comes.
    static void TrackEvent(const AdjustEvent& event);
    // The callbacks run before these return, as the service's answers are local here.
    static void GetAdid(const std::function<void(const std::string&)>& callback);
    static void GetIdfa(const std::function<void(const std::string&)>& callback);
    static void GetLastDeeplink(const std::function<void(const std::string&)>& callback);

    // What the service would know about this install (tests, local runs). The attribution id defaults to a
    // random 32-digit hex id made at Start; the advertising id is empty on this platform.
    static void SetAdid(std::string adid);
    static void SetIdfa(std::string idfa);
    static void SetLastDeeplink(std::string url);
    // The service delivers a deferred deep link: reaches the configured delegate when the client is
    // started and opening deferred deep links is on.
    static void DeliverDeferredDeeplink(const std::string& url);

    // The events handed over in this run, oldest first (tests; at most the last 1000), tokens included:
    // the one place they are kept, in memory only.
    static const std::vector<AdjustEvent>& TrackedEvents();

    static void ResetForTests();
};

}  // namespace Platform
