// Headless client of the app-analytics service (the "Firebase" SDK contract): the dependency check that
// completes later, event logging with parameters, user id. The check's outcome comes from the deployment
// setting "firebase_dependency_status" (default "Available") or from SetDependencyOutcome; it completes on
// a later frame than the one that asked, as the real check completes on another thread.
// Every call that would reach the service is written as one service-log line. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Platform {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther
};

// The status's name as the service spells it ("Available", "UnavailableMissing", ...).
std::string DependencyStatusName(DependencyStatus status);

// One asynchronous dependency check. Completed once the engine has run `frames` frames past the frame in
// which it was created.
class DependencyCheckTask {
  public:
    DependencyCheckTask(DependencyStatus outcome, int64_t createdFrame, int frames);
    bool IsCompleted() const;
    // Meaningful once completed.
    DependencyStatus Result() const { return outcome_; }

  private:
    DependencyStatus outcome_;
    int64_t completesAtFrame_;
};

struct FirebaseParameter {
    std::string name;
    std::variant<std::string, double, int64_t> value;
};

class FirebaseClient {
  public:
    // The service's standard event parameters.
    static constexpr const char* ParameterValue = "value";
    static constexpr const char* ParameterCurrency = "currency";
    static constexpr const char* ParameterPrice = "price";

    // A new check task each call; share it (FirebaseDeps does) rather than asking twice.
    static std::shared_ptr<DependencyCheckTask> CheckAndFixDependenciesAsync();
    // The outcome and delay of later checks (tests, local runs); frames < 1 counts as 1.
    static void SetDependencyOutcome(DependencyStatus outcome, int frames = 1);

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters);
    static void SetUserId(const std::string& userId);

    static void ResetForTests();
};

}  // namespace Platform
