/*
 * Stands in for the attribution service by keeping one process-wide State and writing calls to the
 * service log. InitSDK stores the settings, StartSDK queues the conversion payload once, and
 * DeliverPending hands queued callbacks to the listener. StartSDK reads the settings and the
 * payload at that moment, so InitSDK and SetConversionData have to run before it. The state has no
 * lock, so all calls belong on one thread.
 */
#include "platform/sdk/apps_flyer_client.h"

#include <deque>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/sdk/service_log.h"

namespace Platform {
namespace {

constexpr const char* kService = "AppsFlyer";
constexpr const char* kOrganicConversion = R"({"af_status":"Organic","is_first_launch":true})";

struct Callback {
    AppsFlyerCallbackKind kind;
    std::string payload;
};

struct State {
    bool isDebug = false;
    bool initialized = false;
    bool started = false;
    std::string devKey;
    std::string appId;
    std::string callbackObject;
    std::string customerUserId;
    std::string uninstallToken;
    std::string conversionData = kOrganicConversion;
    std::deque<Callback> pending;
};

// Built on first use, so a call made during another file's static initialisation still finds it
// ready.
State& S() {
    static State state;
    return state;
}

}  // namespace

void AppsFlyerClient::SetIsDebug(bool isDebug) {
    S().isDebug = isDebug;
    ServiceLog::Write(kService, "setIsDebug", {{"isDebug", isDebug}});
}

void AppsFlyerClient::InitSDK(const std::string& devKey, const std::string& appId,
                              const std::string& callbackObject) {
    State& s = S();
    s.devKey = devKey;
    s.appId = appId;
    s.callbackObject = callbackObject;
    s.initialized = true;
    // Only whether a developer key was given is logged, not the key.
    ServiceLog::Write(kService, "initSDK",
                      {{"devKeySet", !devKey.empty()}, {"appId", appId}, {"callbackObject", callbackObject}});
}

void AppsFlyerClient::StartSDK() {
    State& s = S();
    // Logged before the test for a repeated start, so a second call leaves a line too but queues
    // nothing.
    ServiceLog::Write(kService, "startSDK", {{"initialized", s.initialized}});
    if (s.started) {
        return;
    }
    s.started = true;
    // A start before InitSDK queues nothing yet still sets started, so a later start returns above
    // without queueing the conversion data.
    if (s.initialized && !s.callbackObject.empty()) {
        s.pending.push_back({AppsFlyerCallbackKind::ConversionDataSuccess, s.conversionData});
    }
}

bool AppsFlyerClient::IsStarted() {
    return S().started;
}

void AppsFlyerClient::SendEvent(const std::string& eventName,
                                const std::map<std::string, std::string>& values) {
    // The event is logged in either state; the started field tells whether it came before
    // StartSDK.
    ServiceLog::Write(kService, "sendEvent",
                      {{"eventName", eventName}, {"eventValues", values}, {"started", S().started}});
}

void AppsFlyerClient::SetCustomerUserId(const std::string& userId) {
    S().customerUserId = userId;
    ServiceLog::Write(kService, "setCustomerUserId", {{"id", userId}});
}

void AppsFlyerClient::UpdateServerUninstallToken(const std::string& token) {
    S().uninstallToken = token;
    ServiceLog::Write(kService, "updateServerUninstallToken", {{"token", ServiceLog::Masked(token)}});
}

const std::string& AppsFlyerClient::UninstallToken() {
    return S().uninstallToken;
}

void AppsFlyerClient::AFLog(const std::string& tag, const std::string& message) {
    ServiceLog::Write(kService, "AFLog", {{"tag", tag}, {"message", message}});
}

void AppsFlyerClient::DeliverPending(IAppsFlyerConversionListener& listener) {
    // Swapped out first: a callback that queues another sees it delivered on the next frame, not now.
    std::deque<Callback> batch;
    batch.swap(S().pending);
    for (const Callback& callback : batch) {
        // The payload is passed on as the text it was queued with; nothing here parses it.
        switch (callback.kind) {
            case AppsFlyerCallbackKind::ConversionDataSuccess:
                listener.onConversionDataSuccess(callback.payload);
                break;
            case AppsFlyerCallbackKind::ConversionDataFail:
                listener.onConversionDataFail(callback.payload);
                break;
            case AppsFlyerCallbackKind::AppOpenAttribution:
                listener.onAppOpenAttribution(callback.payload);
                break;
            case AppsFlyerCallbackKind::AppOpenAttributionFailure:
                listener.onAppOpenAttributionFailure(callback.payload);
                break;
        }
    }
}

size_t AppsFlyerClient::PendingCount() {
    return S().pending.size();
}

void AppsFlyerClient::QueueCallback(AppsFlyerCallbackKind kind, std::string payload) {
    // Checks neither started nor the callback object, so a test can queue any kind at any time.
    S().pending.push_back({kind, std::move(payload)});
}

void AppsFlyerClient::SetConversionData(std::string payload) {
    // StartSDK copies this into the queue, so a change after the start does not alter a payload
    // already waiting.
    S().conversionData = std::move(payload);
}

void AppsFlyerClient::ResetForTests() {
    // Drops undelivered callbacks and restores the organic payload. The State object itself stays,
    // so a reference from UninstallToken remains valid and now reads empty.
    S() = State{};
}

}  // namespace Platform
