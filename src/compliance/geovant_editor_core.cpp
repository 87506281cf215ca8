/*
 * Stands in for the vendor by logging each call and sending a made-up answer through
 * GeovantCallbackReceiver::Invoke. The listeners run before ProfileDevice or LocateHtml5 returns,
 * so they must be added before the call.
 */
#include "compliance/geovant_editor_core.h"

#include "compliance/geovant_callback_json.h"
#include "compliance/geovant_callback_receiver.h"
#include "platform/engine/debug.h"

namespace Geovant {
namespace {

// The caller's session id is echoed so that listeners can match the answer to their request;
// "EditorMock" is in the native status table as Success.
GeovantCallbackJson MockPayload(const std::string& sessionId) {
    GeovantCallbackJson payload;
    payload.sessionId = sessionId;
    payload.nativeStatus = "EditorMock";
    payload.message = "";
    return payload;
}

}  // namespace

void GeovantEditorCore::Init(const std::string& orgId, const std::string& profilingDomain) {
    Platform::Debug::Log("[Geovant] Editor mock init. orgId=" + orgId + ", domain=" + profilingDomain);
}

void GeovantEditorCore::ProfileDevice(const std::string& sessionId) {
    Platform::Debug::Log("[Geovant] Editor mock ProfileDevice. sessionId=" + sessionId);
    GeovantCallbackReceiver::Invoke(GeovantCallbackReceiver::ProfileMethod, MockPayload(sessionId));
}

void GeovantEditorCore::LocateHtml5(const std::string& sessionId, const std::string& /*consentDomain*/) {
    Platform::Debug::Log("[Geovant] Editor mock LocateHtml5. sessionId=" + sessionId);
    GeovantCallbackReceiver::Invoke(GeovantCallbackReceiver::Html5Method, MockPayload(sessionId));
}

}  // namespace Geovant
