// Where the native side's compliance results land: a component on the persistent scene object
// "GeovantCallbackReceiver", created on demand, one per process. The vendor's bridge reaches it through the
// engine's native-message facility (by object name and method name, one text argument); it turns each
// message into a GeovantResult for the listeners of that operation. It also runs the AppData reports.
// Main thread only.
#pragma once

#include <string>

#include "compliance/geovant_callback_json.h"
#include "platform/engine/component.h"

namespace Geovant {

class GeovantListenerList;

class GeovantCallbackReceiver : public Platform::MonoBehaviour {
  public:
    static constexpr const char* ObjectName = "GeovantCallbackReceiver";
    static constexpr const char* ProfileMethod = "OnProfileComplete";
    static constexpr const char* Html5Method = "OnHtml5LocationComplete";
    static constexpr const char* PermissionMethod = "OnLocationPermissionResult";

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    // The live receiver, created when there is none.
    static GeovantCallbackReceiver* EnsureExists();
    static bool HasInstance() { return _instance != nullptr; }
    // Dispatches `payload` as if the native side had sent it: to the profile listeners for ProfileMethod,
    // to the HTML5 listeners for any other method.
    static void Invoke(const std::string& method, const GeovantCallbackJson& payload);

    // The native side's messages.
    void OnProfileComplete(const std::string& json);
    void OnHtml5LocationComplete(const std::string& json);
    // "1" when the permission was granted; answers the pending iOS permission request once.
    void OnLocationPermissionResult(const std::string& granted);

    void Awake() override;
    void OnDestroy() override;

  private:
    static void Dispatch(GeovantListenerList& listeners, const std::string& json);

    static inline GeovantCallbackReceiver* _instance = nullptr;
};

}  // namespace Geovant
