// The scene object that receives the conversion-data service's callbacks: it pulls them from the client
// every frame, logs each through the client's log function and keeps the successful payloads on the
// reporter. Survives scene loads. Main thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/type_info.h"
#include "platform/sdk/apps_flyer_client.h"

namespace Framework {

class AppsFlyerCallbackHost : public Platform::MonoBehaviour, public Platform::IAppsFlyerConversionListener {
  public:
    static constexpr const char* ObjectName = "AppsFlyerCallbackHost";

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    // The host in the loaded scenes, or a new persistent one.
    static AppsFlyerCallbackHost* Ensure();

    void Update() override;

    void onConversionDataSuccess(const std::string& data) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string& data) override;
    void onAppOpenAttributionFailure(const std::string& error) override;
};

}  // namespace Framework
