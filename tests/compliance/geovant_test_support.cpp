/*
 * Puts the process-wide state of the facility and the device layer into a known condition around
 * each test, and records what the manager reports. The constructor resets that state, loads the
 * deployment settings and then subscribes to three listener lists. A test starts the facility with
 * InitWith, waits with SettleUntil while the engine steps, and reads the recorded results or the
 * filtered service log. The destructor takes the engine down before it resets the same state
 * again.
 */
#include "compliance/geovant_test_support.h"

#include <chrono>
#include <thread>

#include "compliance/geovant_callback_receiver.h"
#include "compliance/location.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/radio_cells.h"
#include "platform/engine/native_messages.h"
#include "platform/sdk/geovant_bridge.h"
#include "platform/sdk/service_log.h"

namespace GeovantTest {
namespace {

// Deployment settings are not among these resets, so the destructor clears them itself.
void ResetAll() {
    Geovant::GeovantManager::ResetForTests();
    Framework::Location::ResetForTests();
    Platform::LocationService::ResetForTests();
    Platform::RadioCells::ResetForTests();
    Platform::GeovantBridge::ResetForTests();
    Platform::NativeMessages::Clear();
    Platform::ServiceLog::ClearRecent();
}

}  // namespace

GeovantFixture::GeovantFixture() {
    ResetAll();
    Deploy();
    // The headless device has no fix unless a test gives one.
    Platform::LocationService::SetFix(std::nullopt);
    using Geovant::GeovantManager;
    // The listeners hold a bare `this`, so none of them may be called once the fixture is gone.
    GeovantManager::OnProfileComplete().Add(
        [this](const std::shared_ptr<Geovant::GeovantResult>& result) { profiles.push_back(result); });
    GeovantManager::OnHtml5LocationComplete().Add(
        [this](const std::shared_ptr<Geovant::GeovantResult>& result) { html5.push_back(result); });
    GeovantManager::OnAppLocationComplete().Add(
        [this](const std::shared_ptr<Geovant::GeovantResult>& result) { appData.push_back(result); });
}

GeovantFixture::~GeovantFixture() {
    // The engine is inherited and would otherwise outlive the three vectors the listeners write
    // to.
    engine.reset();
    ResetAll();
    Platform::DeploySettings::Clear();
}

void GeovantFixture::Deploy(nlohmann::json settings) {
    // Written after the caller's settings, so it wins over a value given there for the same key.
    settings["reverse_geocode_base_url"] = "http://127.0.0.1:1";
    Platform::DeploySettings::LoadFromText(settings.dump());
}

void GeovantFixture::InitWith(const Geovant::GeovantManager::Text& appId,
                              const Geovant::GeovantManager::Text& domain) {
    Geovant::GeovantManager::Init("org-7", "profiling.example", "https://html5.example", "consent.example",
                                  "https://toolkit.example/t.js", appId, domain);
}

bool GeovantFixture::SettleUntil(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        // The condition is tested first, so one that already holds returns true without a step,
        // even past the limit.
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        engine->Step(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

Platform::LocationData GeovantFixture::Fix(double lat, double lon, float accuracy, double altitude) {
    Platform::LocationData data;
    data.latitude = lat;
    data.longitude = lon;
    data.horizontalAccuracy = accuracy;
    data.altitude = altitude;
    return data;
}

std::vector<std::string> GeovantFixture::ServiceCalls(const std::string& service) {
    std::vector<std::string> calls;
    for (const nlohmann::json& line : Platform::ServiceLog::Recent()) {
        // A line without "service" compares as an empty name, and a matching line without "call"
        // adds an empty string.
        if (line.value("service", "") == service) {
            calls.push_back(line.value("call", ""));
        }
    }
    return calls;
}

}  // namespace GeovantTest
