// Headless client of the attribution service with conversion data (the "AppsFlyer" SDK contract): debug
// switch, init with developer key, app id and a callback host, start, events, customer user id. The
// service's answers (conversion data, app-open attribution) queue up and reach the callback host when it
// pulls them on its frame, as the real client delivers them to a scene object on a later frame.
// Every call that would reach the service is written as one service-log line. Main thread only.
#pragma once

#include <map>
#include <string>

namespace Platform {

// The four callbacks the service delivers, each with one text payload.
class IAppsFlyerConversionListener {
  public:
    virtual ~IAppsFlyerConversionListener() = default;
    virtual void onConversionDataSuccess(const std::string& data) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& data) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

enum class AppsFlyerCallbackKind {
    ConversionDataSuccess,
    ConversionDataFail,
    AppOpenAttribution,
    AppOpenAttributionFailure
};

class AppsFlyerClient {
  public:
    static void SetIsDebug(bool isDebug);
    // `devKey` is a secret: kept in memory, never logged. `callbackObject` names the scene object that
    // receives the callbacks.
    static void InitSDK(const std::string& devKey, const std::string& appId,
                        const std::string& callbackObject);
    // Starting queues the install's conversion data (organic unless SetConversionData chose another).
    static void StartSDK();
    static bool IsStarted();
    static void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& values);
    static void SetCustomerUserId(const std::string& userId);
    // The messaging token by which the service measures uninstalls (a secret: masked in the log).
    static void UpdateServerUninstallToken(const std::string& token);
    static const std::string& UninstallToken();
    // The SDK's own log function, which the callback host uses for what it receives.
    static void AFLog(const std::string& tag, const std::string& message);

    // Hands every queued callback to `listener`, oldest first (the callback host calls it every frame).
    static void DeliverPending(IAppsFlyerConversionListener& listener);
    static size_t PendingCount();
    // The service's answers (tests, local runs): queued for the next delivery.
    static void QueueCallback(AppsFlyerCallbackKind kind, std::string payload);
    static void SetConversionData(std::string payload);

    static void ResetForTests();
};

}  // namespace Platform
