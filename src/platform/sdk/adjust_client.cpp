/*
 * Stands in for an attribution service within the process: calls are written to the service log
 * and answered from one shared state. Start stores the configuration and makes sure there is an
 * attribution id. Events are logged and also kept in a bounded list, whether or not the client has
 * started. The getters run their callback directly, while a deferred deep link is passed on only
 * if the configuration allows it.
 */
#include "platform/sdk/adjust_client.h"

#include <random>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/sdk/service_log.h"

namespace Platform {
namespace {

constexpr const char* kService = "Adjust";

struct State {
    bool started = false;
    AdjustConfig config;
    std::string adid;
    std::string idfa;
    std::string lastDeeplink;
    std::vector<AdjustEvent> tracked;
};

constexpr size_t kTrackedLimit = 1000;

State& S() {
    // Built on first use, so it does not depend on the initialization order of other globals.
    static State state;
    return state;
}

std::string RandomAdid() {
    std::random_device device;
    std::mt19937_64 generator(device());
    // Zero padding keeps each half at 16 digits, so the id has 32 even when a number is small:
    // 0xff becomes 14 zeros and "ff".
    return fmt::format("{:016x}{:016x}", generator(), generator());
}

nlohmann::json Parameters(const AdjustEvent& event) {
    // Starts as an object so that an event without parameters logs {} rather than null. If a name
    // occurs twice, the later value wins.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, value] : event.callbackParameters) {
        out[name] = value;
    }
    return out;
}

}  // namespace

void AdjustClient::Start(AdjustConfig config) {
    State& s = S();
    // Only whether a token exists reaches the log, not the token itself; it is noted before
    // `config` is moved away.
    const bool hasToken = !config.appToken.empty();
    ServiceLog::Write(kService, "start",
                      {{"appTokenSet", hasToken},
                       {"environment", config.environment},
                       {"logLevel", config.logLevel},
                       {"sendInBackground", config.sendInBackground},
                       {"launchDeferredDeeplink", config.launchDeferredDeeplink},
                       {"deferredDeeplinkDelegate", static_cast<bool>(config.deferredDeeplinkDelegate)}});
    s.config = std::move(config);
    s.started = true;
    // An id set before Start, or left from an earlier one, is kept, so restarting does not change
    // the install's identity.
    if (s.adid.empty()) {
        s.adid = RandomAdid();
    }
}

bool AdjustClient::IsStarted() {
    return S().started;
}

void AdjustClient::TrackEvent(const AdjustEvent& event) {
    nlohmann::json args = {{"event", event.logName.empty() ? std::string("(unnamed)") : event.logName},
                           {"started", S().started},
                           {"callbackParameters", Parameters(event)}};
    // Events without revenue omit both keys instead of logging a zero amount.
    if (event.revenue) {
        args["revenue"] = event.revenue->first;
        args["currency"] = event.revenue->second;
    }
    ServiceLog::Write(kService, "trackEvent", std::move(args));
    auto& tracked = S().tracked;
    // Dropping the oldest first holds the list at the limit: with 1000 stored, the next event
    // removes one and is then added.
    if (tracked.size() == kTrackedLimit) {
        tracked.erase(tracked.begin());
    }
    tracked.push_back(event);
}

const std::vector<AdjustEvent>& AdjustClient::TrackedEvents() {
    return S().tracked;
}

void AdjustClient::GetAdid(const std::function<void(const std::string&)>& callback) {
    ServiceLog::Write(kService, "getAdid");
    if (callback) {
        // Before the first Start this is an empty string unless SetAdid has been called.
        callback(S().adid);
    }
}

void AdjustClient::GetIdfa(const std::function<void(const std::string&)>& callback) {
    ServiceLog::Write(kService, "getIdfa");
    if (callback) {
        callback(S().idfa);
    }
}

void AdjustClient::GetLastDeeplink(const std::function<void(const std::string&)>& callback) {
    ServiceLog::Write(kService, "getLastDeeplink");
    if (callback) {
        callback(S().lastDeeplink);
    }
}

void AdjustClient::SetAdid(std::string adid) {
    S().adid = std::move(adid);
}

void AdjustClient::SetIdfa(std::string idfa) {
    S().idfa = std::move(idfa);
}

void AdjustClient::SetLastDeeplink(std::string url) {
    S().lastDeeplink = std::move(url);
}

void AdjustClient::DeliverDeferredDeeplink(const std::string& url) {
    const State& s = S();
    // A link that fails one of these conditions is dropped, not held for a later Start.
    if (!s.started || !s.config.launchDeferredDeeplink || !s.config.deferredDeeplinkDelegate) {
        return;
    }
    // Copied so that a delegate that restarts the client cannot pull itself from under its own call.
    auto delegate = s.config.deferredDeeplinkDelegate;
    delegate(url);
}

void AdjustClient::ResetForTests() {
    // Replaces the contents in place, so a reference from TrackedEvents stays valid and then shows
    // an empty list.
    S() = State{};
}

}  // namespace Platform
