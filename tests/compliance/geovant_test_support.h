// A running engine with the compliance facility, the headless device and the vendor bridge stand-in reset,
// and the results of each listener list recorded, for the facility's tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "compliance/geovant_manager.h"
#include "compliance/geovant_result.h"
#include "platform/device/location_service.h"
#include "support/engine_fixture.h"

namespace GeovantTest {

class GeovantFixture : public TestSupport::EngineTest {
  protected:
    GeovantFixture();
    ~GeovantFixture() override;

    // Replaces the deployment settings with these, plus a reverse-geocoding address that refuses at once,
    // so that no test reaches the real service when a fix is stored.
    static void Deploy(nlohmann::json settings = nlohmann::json::object());
    // Init with the given app id and AppData domain (other texts fixed).
    static void InitWith(const Geovant::GeovantManager::Text& appId,
                         const Geovant::GeovantManager::Text& domain);

    // Frames without time passing (a real-time limit of 20 s) until the condition holds: for waits on other
    // threads, so that no time-out of the engine clock runs meanwhile.
    bool SettleUntil(const std::function<bool()>& condition);

    static Platform::LocationData Fix(double lat, double lon, float accuracy, double altitude = 0);
    // Service-log calls "service.call" so far.
    static std::vector<std::string> ServiceCalls(const std::string& service);

    std::vector<std::shared_ptr<Geovant::GeovantResult>> profiles;
    std::vector<std::shared_ptr<Geovant::GeovantResult>> html5;
    std::vector<std::shared_ptr<Geovant::GeovantResult>> appData;
};

}  // namespace GeovantTest
