// The app-analytics reporter (kind Firebase): every call waits in a queue until the library's dependency
// check has succeeded, then runs in order. At most 128 calls wait; later ones are dropped. A failed check
// leaves the reporter uninitialized for the run. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/sdk/firebase_client.h"
#include "services/i_analytics_reporter.h"

namespace Framework {

class AnalyticsFirebase final : public IAnalyticsReporter {
  public:
    static constexpr size_t PendingLimit = 128;
    static constexpr const char* IapFirebaseEventName = "Payments";

    static AnalyticsFirebase& Instance();

    AnalyticsType Kind() const override { return AnalyticsType::Firebase; }
    bool IsInitialized() const override { return _initialized; }
    void Initialize() override;
    void Track(const std::string& name, const std::map<std::string, std::string>& values) override;
    void Track(const std::string& name, const std::string* json) override;
    void TrackIap(const std::string& eventName, double price, const std::string& currency,
                  const std::string& itemId, int purchaseCount,
                  const std::map<std::string, std::string>& extras) override;
    void TrackValue(const std::string& name, double value) override;
    void SetUserId(const std::string& userId) override;

    // A bare event name, deferred like every other call.
    static void LogEvent(const std::string& name);

    static size_t PendingCount() { return _pending.size(); }
    static void ResetForTests();

  private:
    AnalyticsFirebase() = default;
    static void EnqueueOrRun(std::function<void()> run);
    static void OnDependencies(Platform::DependencyStatus status);

    static inline bool _initialized = false;
    static inline bool _initializing = false;
    static inline std::deque<std::function<void()>> _pending;
};

}  // namespace Framework
