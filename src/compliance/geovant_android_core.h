// The phone's compliance core: every operation goes to the vendor's Java bridge (on this platform its
// headless stand-in). The browser location check has no Android implementation, so it never answers.
#pragma once

#include "compliance/i_geovant_core.h"

namespace Geovant {

class GeovantAndroidCore final : public IGeovantCore {
  public:
    static constexpr const char* BridgeClass = "com.olva.geovant.GeovantBridge";
    static constexpr const char* FineLocationPermission = "android.permission.ACCESS_FINE_LOCATION";

    void Init(const std::string& orgId, const std::string& profilingDomain) override;
    void ProfileDevice(const std::string& sessionId) override;
    void LocateHtml5(const std::string& sessionId, const std::string& consentDomain) override;
    std::optional<std::string> CollectRadioCells() override;
};

}  // namespace Geovant
