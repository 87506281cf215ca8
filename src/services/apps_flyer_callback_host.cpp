/*
 * Links the AppsFlyer client to AnalyticsAppsFlyer through a component in the scene. Update passes
 * the component to DeliverPending as the listener. The success callbacks log the payload and then
 * store it in the reporter's static fields; the failure callbacks only log.
 */
#include "services/apps_flyer_callback_host.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "services/analytics_apps_flyer.h"

namespace Framework {

const Platform::TypeInfo& AppsFlyerCallbackHost::StaticType() {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<AppsFlyerCallbackHost>("Framework.AppsFlyerCallbackHost")
            .Base<Platform::MonoBehaviour>()
            .Creatable()
            .Build();
    return type;
}

const Platform::TypeInfo& AppsFlyerCallbackHost::GetTypeInfo() const {
    return StaticType();
}

// Looks for an existing host first, so repeated calls do not add a second one polling the same
// client.
AppsFlyerCallbackHost* AppsFlyerCallbackHost::Ensure() {
    if (auto* existing = Platform::GameObject::FindObjectOfType<AppsFlyerCallbackHost>(true)) {
        return existing;
    }
    Platform::GameObject* go = Platform::GameObject::Create(ObjectName);
    auto* host = go->AddComponent<AppsFlyerCallbackHost>();
    // Without this, a scene change would destroy the object and its Update would stop pulling
    // callbacks.
    Platform::Object::DontDestroyOnLoad(go);
    return host;
}

void AppsFlyerCallbackHost::Update() {
    Platform::AppsFlyerClient::DeliverPending(*this);
}

// Each success replaces the payload stored before it.
void AppsFlyerCallbackHost::onConversionDataSuccess(const std::string& data) {
    Platform::AppsFlyerClient::AFLog("didReceiveConversionData", data);
    AnalyticsAppsFlyer::OnConversionData(data);
}

// The last stored payload, if there is one, stays in place after a failure.
void AppsFlyerCallbackHost::onConversionDataFail(const std::string& error) {
    Platform::AppsFlyerClient::AFLog("didReceiveConversionDataWithError", error);
}

void AppsFlyerCallbackHost::onAppOpenAttribution(const std::string& data) {
    Platform::AppsFlyerClient::AFLog("onAppOpenAttribution", data);
    AnalyticsAppsFlyer::OnAppOpenAttribution(data);
}

void AppsFlyerCallbackHost::onAppOpenAttributionFailure(const std::string& error) {
    Platform::AppsFlyerClient::AFLog("onAppOpenAttributionFailure", error);
}

}  // namespace Framework
