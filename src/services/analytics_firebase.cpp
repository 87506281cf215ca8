/*
 * Passes analytics calls to the Firebase client once its dependencies are known to be available.
 * Each active call captures its arguments by value in a closure and gives it to EnqueueOrRun,
 * which runs, queues or drops it; the JSON overload of Track does nothing. Initialize starts the
 * check, and OnDependencies drains the queue if it succeeds. The state is static, so LogEvent and
 * the instance methods share one queue.
 */
#include "services/analytics_firebase.h"

#include <utility>

#include "platform/engine/application.h"
#include "platform/sdk/firebase_client.h"
#include "services/firebase_deps.h"
#include "util/logger.h"

namespace Framework {

AnalyticsFirebase& AnalyticsFirebase::Instance() {
    static AnalyticsFirebase instance;
    return instance;
}

void AnalyticsFirebase::Initialize() {
    // Does nothing while a check is running or after one succeeded. After a failed check both
    // flags are false, so another call asks FirebaseDeps again.
    if (_initialized || _initializing) {
        return;
    }
    // Set before the request, so that a completion delivered from inside WhenCompleted can clear
    // it.
    _initializing = true;
    FirebaseDeps::WhenCompleted(&AnalyticsFirebase::OnDependencies);
}

void AnalyticsFirebase::OnDependencies(Platform::DependencyStatus status) {
    _initializing = false;
    if (status != Platform::DependencyStatus::Available) {
        Logger::LogError("Could not resolve all Firebase dependencies: {0}",
                         Platform::DependencyStatusName(status));
        return;
    }
    _initialized = true;
    // Calls made by a queued call run at once now, so draining by front keeps the order.
    while (!_pending.empty()) {
        // Moved out and popped first, so the running closure does not depend on what happens to
        // the queue meanwhile.
        std::function<void()> run = std::move(_pending.front());
        _pending.pop_front();
        run();
    }
}

void AnalyticsFirebase::EnqueueOrRun(std::function<void()> run) {
    // In the editor calls are dropped outright, neither run nor queued.
    if (Platform::Application::IsEditor()) {
        return;
    }
    if (_initialized) {
        run();
        return;
    }
    if (_pending.size() < PendingLimit) {
        _pending.push_back(std::move(run));
    }
}

void AnalyticsFirebase::Track(const std::string& name, const std::map<std::string, std::string>& /*values*/) {
    EnqueueOrRun([name] { Platform::FirebaseClient::LogEvent(name); });
}

void AnalyticsFirebase::Track(const std::string& /*name*/, const std::string* /*json*/) {}

void AnalyticsFirebase::TrackIap(const std::string& eventName, double price, const std::string& currency,
                                 const std::string& /*itemId*/, int /*purchaseCount*/,
                                 const std::map<std::string, std::string>& /*extras*/) {
    // "af_purchase" is logged as "Payments"; other names pass unchanged.
    const std::string name = eventName == "af_purchase" ? IapFirebaseEventName : eventName;
    EnqueueOrRun([name, price, currency] {
        Platform::FirebaseClient::LogEvent(name, {{Platform::FirebaseClient::ParameterCurrency, currency},
                                                  {Platform::FirebaseClient::ParameterPrice, price}});
    });
}

void AnalyticsFirebase::TrackValue(const std::string& name, double value) {
    EnqueueOrRun([name, value] {
        Platform::FirebaseClient::LogEvent(name, {{Platform::FirebaseClient::ParameterValue, value}});
    });
}

void AnalyticsFirebase::SetUserId(const std::string& userId) {
    EnqueueOrRun([userId] { Platform::FirebaseClient::SetUserId(userId); });
}

void AnalyticsFirebase::LogEvent(const std::string& name) {
    EnqueueOrRun([name] { Platform::FirebaseClient::LogEvent(name); });
}

void AnalyticsFirebase::ResetForTests() {
    _initialized = false;
    _initializing = false;
    _pending.clear();
    FirebaseDeps::ResetForTests();
}

}  // namespace Framework
