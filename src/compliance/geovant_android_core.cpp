#include "compliance/geovant_android_core.h"

#include "compliance/geovant_callback_receiver.h"
#include "compliance/geovant_config.h"
#include "platform/sdk/geovant_bridge.h"

namespace Geovant {

void GeovantAndroidCore::Init(const std::string& orgId, const std::string& profilingDomain) {
    Platform::GeovantBridge::Init(orgId, profilingDomain, GeovantConfig::ProfileTimeoutSeconds);
}

void GeovantAndroidCore::ProfileDevice(const std::string& sessionId) {
    Platform::GeovantBridge::ProfileDevice(sessionId, GeovantCallbackReceiver::ObjectName,
                                           GeovantCallbackReceiver::ProfileMethod);
}

void GeovantAndroidCore::LocateHtml5(const std::string& /*sessionId*/, const std::string& /*consentDomain*/) {
}

std::optional<std::string> GeovantAndroidCore::CollectRadioCells() {
    return Platform::GeovantBridge::CollectRadioCells();
}

}  // namespace Geovant
