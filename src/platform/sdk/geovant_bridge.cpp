#include "platform/sdk/geovant_bridge.h"

#include <nlohmann/json.hpp>

#include "base/exceptions.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/location_service.h"
#include "platform/device/radio_cells.h"
#include "platform/engine/native_messages.h"
#include "platform/sdk/service_log.h"

namespace Platform {
namespace {

constexpr const char* kService = "GeovantBridge";

struct BridgeState {
    bool initialized = false;
    bool failing = false;
    std::optional<GeovantBridge::ProfileAnswer> answer;
};

BridgeState& State() {
    static BridgeState state;
    return state;
}

void Call(const char* method, nlohmann::json args = nlohmann::json::object()) {
    ServiceLog::Write(kService, method, std::move(args));
    if (State().failing) {
        throw System::InvalidOperationException(std::string(GeovantBridge::ClassName) + "." + method +
                                                " failed: the bridge is not available");
    }
}

nlohmann::json OptionalText(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

GeovantBridge::ProfileAnswer DefaultAnswer() {
    GeovantBridge::ProfileAnswer answer;
    answer.nativeStatus = State().initialized ? DeploySettings::GetOr("geovant_profile_status", "TMX_OK")
                                              : std::string("NotInitialized");
    return answer;
}

}  // namespace

void GeovantBridge::Init(const std::string& orgId, const std::string& profilingDomain, int timeoutSeconds) {
    Call("Init",
         {{"orgId", orgId}, {"profilingDomain", profilingDomain}, {"timeoutSeconds", timeoutSeconds}});
    State().initialized = true;
}

void GeovantBridge::ProfileDevice(const std::string& sessionId, const std::string& objectName,
                                  const std::string& methodName) {
    Call("ProfileDevice", {{"sessionId", sessionId}, {"objectName", objectName}, {"methodName", methodName}});
    const ProfileAnswer answer = State().answer.value_or(DefaultAnswer());
    if (answer.silent) {
        return;
    }
    if (answer.raw) {
        NativeMessages::Send(objectName, methodName, *answer.raw);
        return;
    }
    const nlohmann::json message = {{"sessionId", sessionId},
                                    {"nativeStatus", OptionalText(answer.nativeStatus)},
                                    {"message", OptionalText(answer.message)}};
    NativeMessages::Send(objectName, methodName,
                         message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<std::string> GeovantBridge::CollectRadioCells() {
    Call("CollectRadioCells");
    return RadioCells::Collect();
}

bool GeovantBridge::IsLocationServiceEnabled() {
    Call("IsLocationServiceEnabled");
    return LocationService::IsServiceEnabled();
}

void GeovantBridge::OpenAppSettings() {
    Call("OpenAppSettings");
}

void GeovantBridge::OpenGpsSettings() {
    Call("OpenGpsSettings");
}

void GeovantBridge::SetProfileAnswerForTests(std::optional<ProfileAnswer> answer) {
    State().answer = std::move(answer);
}

void GeovantBridge::SetFailingForTests(bool failing) {
    State().failing = failing;
}

bool GeovantBridge::IsInitialized() {
    return State().initialized;
}

void GeovantBridge::ResetForTests() {
    State() = BridgeState{};
}

}  // namespace Platform
