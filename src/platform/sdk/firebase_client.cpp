/*
 * Answers dependency checks with a chosen or configured outcome and turns analytics calls into
 * service-log lines. A check fixes its status and completion frame when it is created; the caller
 * then polls it while the engine's frame count advances. An outcome set in code sits in one
 * process-wide slot and wins over the deployment setting until the slot is reset. Checks already
 * handed out keep the outcome they were created with.
 */
#include "platform/sdk/firebase_client.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/device/deploy_settings.h"
#include "platform/engine/debug.h"
#include "platform/engine/time.h"
#include "platform/sdk/service_log.h"

namespace Platform {
namespace {

constexpr const char* kService = "Firebase";
constexpr const char* kStatusSetting = "firebase_dependency_status";

constexpr std::array<std::pair<DependencyStatus, const char*>, 8> kStatusNames = {{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

struct Outcome {
    DependencyStatus status;
    int frames;
};

// Empty means that the deployment setting decides. Callers assign or reset the slot through the
// returned reference.
std::optional<Outcome>& ChosenOutcome() {
    static std::optional<Outcome> outcome;
    return outcome;
}

// The match is exact, including case: "Available" is accepted, while "available" logs the warning
// and yields UnavailableOther. Only an absent setting counts as Available.
DependencyStatus StatusFromSettings() {
    const auto text = DeploySettings::Get(kStatusSetting);
    if (!text) {
        return DependencyStatus::Available;
    }
    for (const auto& [status, name] : kStatusNames) {
        if (*text == name) {
            return status;
        }
    }
    Debug::LogWarning(std::string("Firebase: setting ") + kStatusSetting +
                      " names no dependency status; using UnavailableOther");
    return DependencyStatus::UnavailableOther;
}

nlohmann::json ParameterJson(const std::vector<FirebaseParameter>& parameters) {
    nlohmann::json out = nlohmann::json::object();
    for (const FirebaseParameter& p : parameters) {
        // Visiting keeps the value's type in the JSON: the integer 7 becomes 7, the string "7"
        // stays quoted. A repeated name overwrites the earlier value.
        std::visit([&](const auto& v) { out[p.name] = v; }, p.value);
    }
    return out;
}

}  // namespace

std::string DependencyStatusName(DependencyStatus status) {
    for (const auto& [candidate, name] : kStatusNames) {
        if (candidate == status) {
            return name;
        }
    }
    return "UnavailableOther";
}

// At least one frame must pass: created in frame 10, a check with 3 frames completes at 13, and
// one with 0 at 11.
DependencyCheckTask::DependencyCheckTask(DependencyStatus outcome, int64_t createdFrame, int frames)
    : outcome_(outcome), completesAtFrame_(createdFrame + std::max(frames, 1)) {}

bool DependencyCheckTask::IsCompleted() const {
    return Time::FrameCount() >= completesAtFrame_;
}

std::shared_ptr<DependencyCheckTask> FirebaseClient::CheckAndFixDependenciesAsync() {
    // The fallback is evaluated even when an outcome was chosen, so the setting is read on every
    // check.
    const Outcome outcome = ChosenOutcome().value_or(Outcome{StatusFromSettings(), 1});
    ServiceLog::Write(kService, "checkAndFixDependenciesAsync");
    return std::make_shared<DependencyCheckTask>(outcome.status, Time::FrameCount(), outcome.frames);
}

void FirebaseClient::SetDependencyOutcome(DependencyStatus outcome, int frames) {
    ChosenOutcome() = Outcome{outcome, std::max(frames, 1)};
}

void FirebaseClient::LogEvent(const std::string& name) {
    ServiceLog::Write(kService, "logEvent", {{"name", name}});
}

void FirebaseClient::LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) {
    ServiceLog::Write(kService, "logEvent", {{"name", name}, {"parameters", ParameterJson(parameters)}});
}

void FirebaseClient::SetUserId(const std::string& userId) {
    ServiceLog::Write(kService, "setUserId", {{"userId", userId}});
}

void FirebaseClient::ResetForTests() {
    ChosenOutcome().reset();
}

}  // namespace Platform
