// The scripts' door to geolocation compliance: sessions, device profiling, the browser location check (no
// answer on this platform), the AppData location report, and the fine-location permission. Each operation
// ends in one GeovantResult for the listeners of its kind; results of concurrent operations are told apart
// by their session id. Configured once by Init (the first configuration wins). Static; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "compliance/geovant_listener_list.h"
#include "compliance/i_geovant_core.h"

namespace Geovant {

class GeovantManager {
  public:
    GeovantManager() = delete;

    using Text = std::optional<std::string>;

    static constexpr const char* PermissionDeniedKey = "geovant_loc_perm_denied";
    // A configuration text the scripts leave empty is taken from the deployment setting of this prefix and
    // the text's name in snake case ("geovant_app_data_domain"), so that endpoints can live in deploy.json.
    static constexpr const char* SettingPrefix = "geovant_";

    static void Init(const Text& orgId, const Text& profilingDomain, const Text& html5Endpoint,
                     const Text& consentDomain, const Text& toolkitJsUrl, const Text& appId,
                     const Text& appDataDomain);
    static bool IsInitialized() { return _initialized; }

    // A new random GUID as 32 lower-case hexadecimal digits.
    static std::string NewSessionId();
    static void ProfileDevice(const Text& sessionId);
    static void RequestHtml5Location(const Text& sessionId);
    static void SubmitAppLocation(const Text& sessionId);

    static GeovantListenerList& OnProfileComplete();
    static GeovantListenerList& OnHtml5LocationComplete();
    static GeovantListenerList& OnAppLocationComplete();

    static bool IsWebGLRuntime() { return false; }
    // 1: granted; 2: the user denied it ("geovant_loc_perm_denied" is 1); 0: never asked.
    static int GetLocationPermissionState();
    static bool IsLocationServiceEnabled();
    static void RequestLocationPermission(const std::function<void(bool)>& onResult);
    static void OpenAppSettings();
    static void OpenGpsSettings();

    // The configuration as Init stored it (nothing before Init).
    static const Text& OrgId() { return orgId_; }
    static const Text& ConsentDomain() { return consentDomain_; }
    static const Text& AppId() { return appId_; }
    static const Text& AppDataDomain() { return appDataDomain_; }
    static IGeovantCore* Core() { return _core.get(); }

    // The iOS permission flow's one-shot answer, taken (and cleared) by the callback receiver.
    static std::function<void(bool)> TakeIosPermissionCallback();

    static void ResetForTests();

  private:
    static bool CheckInitialized();
    static Text Configured(const Text& fromScripts, const char* settingName);

    static inline std::unique_ptr<IGeovantCore> _core;
    static inline bool _initialized = false;
    static inline Text orgId_;
    static inline Text profilingDomain_;
    static inline Text html5Endpoint_;
    static inline Text consentDomain_;
    static inline Text toolkitJsUrl_;
    static inline Text appId_;
    static inline Text appDataDomain_;
    static inline std::function<void(bool)> _iosPermissionCallback;
};

}  // namespace Geovant
