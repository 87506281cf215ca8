/*
 * Holds the configuration, the chosen core and the listener lists as static state shared by the
 * callers. Profiling, the HTML5 check and the AppData report need Init first and stop at
 * CheckInitialized without it; the permission and settings calls do not. Profiling and HTML5
 * requests go to the core and their answers come back through GeovantCallbackReceiver to the lists
 * here, while AppData reports go to GeovantAppDataReporter.
 */
#include "compliance/geovant_manager.h"

#include <algorithm>

#include "compliance/geovant_app_data_reporter.h"
#include "compliance/geovant_callback_receiver.h"
#include "compliance/geovant_core_factory.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/device_uuid.h"
#include "platform/device/location_service.h"
#include "platform/engine/debug.h"
#include "platform/sdk/geovant_bridge.h"
#include "platform/settings/player_prefs.h"

namespace Geovant {

// The list is built at first use and returned by reference, so that whoever adds listeners and the
// receiver that raises results work on the same one.
GeovantListenerList& GeovantManager::OnProfileComplete() {
    static GeovantListenerList list;
    return list;
}

GeovantListenerList& GeovantManager::OnHtml5LocationComplete() {
    static GeovantListenerList list;
    return list;
}

GeovantListenerList& GeovantManager::OnAppLocationComplete() {
    static GeovantListenerList list;
    return list;
}

// A non-empty script text wins, then the deployment setting. With neither, the script's own value
// is returned, so absent and empty stay distinct: for "app_id", the setting read is
// "geovant_app_id".
GeovantManager::Text GeovantManager::Configured(const Text& fromScripts, const char* settingName) {
    if (fromScripts && !fromScripts->empty()) {
        return fromScripts;
    }
    if (std::optional<std::string> deployed =
            Platform::DeploySettings::Get(std::string(SettingPrefix) + settingName)) {
        return deployed;
    }
    return fromScripts;
}

void GeovantManager::Init(const Text& orgId, const Text& profilingDomain, const Text& html5Endpoint,
                          const Text& consentDomain, const Text& toolkitJsUrl, const Text& appId,
                          const Text& appDataDomain) {
    if (_initialized) {
        return;
    }
    orgId_ = Configured(orgId, "org_id");
    profilingDomain_ = Configured(profilingDomain, "profiling_domain");
    html5Endpoint_ = Configured(html5Endpoint, "html5_endpoint");
    consentDomain_ = Configured(consentDomain, "consent_domain");
    toolkitJsUrl_ = Configured(toolkitJsUrl, "toolkit_js_url");
    appId_ = Configured(appId, "app_id");
    appDataDomain_ = Configured(appDataDomain, "app_data_domain");
    _core = GeovantCoreFactory::Create();
    // The receiver is in place before the core starts, so an answer sent from then on has an
    // object to land on.
    GeovantCallbackReceiver::EnsureExists();
    _core->Init(orgId_.value_or(""), profilingDomain_.value_or(""));
    // Set last: if an earlier step throws, the manager still counts as uninitialized and Init can
    // be called again.
    _initialized = true;
}

std::string GeovantManager::NewSessionId() {
    std::string id = Platform::DeviceUuid::Generate();
    // A GUID's 36 characters include 4 hyphens; erasing them leaves 32.
    std::erase(id, '-');
    return id;
}

bool GeovantManager::CheckInitialized() {
    if (!_initialized) {
        Platform::Debug::LogError("[Geovant] 请先调用 GeovantManager.Init()");
    }
    return _initialized;
}

void GeovantManager::ProfileDevice(const Text& sessionId) {
    if (!CheckInitialized()) {
        return;
    }
    _core->ProfileDevice(sessionId.value_or(""));
}

void GeovantManager::RequestHtml5Location(const Text& sessionId) {
    if (!CheckInitialized()) {
        return;
    }
    _core->LocateHtml5(sessionId.value_or(""), consentDomain_.value_or(""));
}

void GeovantManager::SubmitAppLocation(const Text& sessionId) {
    if (!CheckInitialized()) {
        return;
    }
    // Bypasses the core, and hands the session id on as it came, so an absent one is not turned
    // into an empty text as in the two requests above.
    GeovantAppDataReporter::Submit(sessionId, appId_, appDataDomain_);
}

int GeovantManager::GetLocationPermissionState() {
    // The real permission is asked before the stored flag, so a user who denied the request and
    // later granted it in the system settings gets 1, not 2.
    if (Platform::LocationService::IsPermissionGranted(Platform::LocationService::FineLocationPermission)) {
        return 1;
    }
    if (Platform::PlayerPrefs::GetInt(PermissionDeniedKey, 0) == 1) {
        return 2;
    }
    return 0;
}

bool GeovantManager::IsLocationServiceEnabled() {
    return Platform::GeovantBridge::IsLocationServiceEnabled();
}

void GeovantManager::RequestLocationPermission(const std::function<void(bool)>& onResult) {
    using Platform::LocationService;
    // With the permission already held, the answer comes before this call returns and the stored
    // denial flag is not touched.
    if (LocationService::IsPermissionGranted(LocationService::FineLocationPermission)) {
        if (onResult) {
            onResult(true);
        }
        return;
    }
    LocationService::RequestPermission(
        LocationService::FineLocationPermission, [&onResult](Platform::PermissionAnswer answer) {
            const bool granted = answer == Platform::PermissionAnswer::Granted;
            // An answer other than Granted is stored as 1, which GetLocationPermissionState
            // reports as 2; a grant resets it to 0.
            Platform::PlayerPrefs::SetInt(PermissionDeniedKey, granted ? 0 : 1);
            Platform::PlayerPrefs::Save();
            if (onResult) {
                onResult(granted);
            }
        });
}

void GeovantManager::OpenAppSettings() {
    Platform::GeovantBridge::OpenAppSettings();
}

void GeovantManager::OpenGpsSettings() {
    Platform::GeovantBridge::OpenGpsSettings();
}

std::function<void(bool)> GeovantManager::TakeIosPermissionCallback() {
    return std::exchange(_iosPermissionCallback, nullptr);
}

// Clears the manager's own state but leaves the scene receiver and the stored denial flag, so a
// later Init finds the existing receiver.
void GeovantManager::ResetForTests() {
    _core.reset();
    _initialized = false;
    orgId_.reset();
    profilingDomain_.reset();
    html5Endpoint_.reset();
    consentDomain_.reset();
    toolkitJsUrl_.reset();
    appId_.reset();
    appDataDomain_.reset();
    _iosPermissionCallback = nullptr;
    OnProfileComplete().Clear();
    OnHtml5LocationComplete().Clear();
    OnAppLocationComplete().Clear();
}

}  // namespace Geovant
