// The compliance vendor bridge's headless stand-in: every call recorded, profiling answered later through
// native messages in the documented form (or as a test chooses), cells and the location switch from the
// headless device.
#include "platform/sdk/geovant_bridge.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/exceptions.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/location_service.h"
#include "platform/device/radio_cells.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/native_messages.h"
#include "platform/engine/type_builder.h"
#include "platform/sdk/service_log.h"
#include "support/engine_fixture.h"

namespace {

using Platform::GeovantBridge;

// Keeps what the bridge sends to it.
class Inbox : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType() {
        static const Platform::TypeInfo type = Platform::TypeBuilder<Inbox>("Tests.Inbox")
                                                   .Base<Platform::MonoBehaviour>()
                                                   .Method("Done", &Inbox::Done)
                                                   .Build();
        return type;
    }
    const Platform::TypeInfo& GetTypeInfo() const override { return StaticType(); }
    void Done(const std::string& text) { received.push_back(text); }
    std::vector<std::string> received;
};

class GeovantBridgeTest : public TestSupport::EngineTest {
  protected:
    GeovantBridgeTest() { Reset(); }
    ~GeovantBridgeTest() override { Reset(); }
    static void Reset() {
        GeovantBridge::ResetForTests();
        Platform::RadioCells::ResetForTests();
        Platform::LocationService::ResetForTests();
        Platform::DeploySettings::Clear();
        Platform::ServiceLog::ClearRecent();
    }
    Inbox* inbox = Platform::GameObject::Create("Inbox")->AddComponent<Inbox>();
};

TEST_F(GeovantBridgeTest, ProfilingAnswersTheNamedReceiverAtTheNextFrame) {
    GeovantBridge::ProfileDevice("s0", "Inbox", "Done");
    GeovantBridge::Init("org", "profiling.example", 20);
    GeovantBridge::ProfileDevice("s\"1", "Inbox", "Done");
    EXPECT_TRUE(inbox->received.empty());
    Frame();
    ASSERT_EQ(inbox->received.size(), 2u);
    EXPECT_EQ(
        nlohmann::json::parse(inbox->received[0]),
        nlohmann::json::parse(R"({"sessionId": "s0", "nativeStatus": "NotInitialized", "message": ""})"))
        << "a library used before its set-up says so";
    EXPECT_EQ(nlohmann::json::parse(inbox->received[1]),
              nlohmann::json::parse(R"({"sessionId": "s\"1", "nativeStatus": "TMX_OK", "message": ""})"));
    std::vector<std::string> calls;
    for (const nlohmann::json& line : Platform::ServiceLog::Recent()) {
        calls.push_back(line["service"].get<std::string>() + "." + line["call"].get<std::string>());
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"GeovantBridge.ProfileDevice", "GeovantBridge.Init",
                                               "GeovantBridge.ProfileDevice"}));
}

TEST_F(GeovantBridgeTest, TestsChooseTheAnswerOrSilence) {
    GeovantBridge::Init("org", "profiling.example", 20);
    GeovantBridge::SetProfileAnswerForTests(GeovantBridge::ProfileAnswer{.raw = std::string("{broken")});
    GeovantBridge::ProfileDevice("s1", "Inbox", "Done");
    GeovantBridge::SetProfileAnswerForTests(
        GeovantBridge::ProfileAnswer{.nativeStatus = std::nullopt, .message = std::nullopt});
    GeovantBridge::ProfileDevice("s2", "Inbox", "Done");
    GeovantBridge::SetProfileAnswerForTests(GeovantBridge::ProfileAnswer{.silent = true});
    GeovantBridge::ProfileDevice("s3", "Inbox", "Done");
    Frame();
    ASSERT_EQ(inbox->received.size(), 2u);
    EXPECT_EQ(inbox->received[0], "{broken");
    EXPECT_EQ(nlohmann::json::parse(inbox->received[1]),
              nlohmann::json::parse(R"({"sessionId": "s2", "nativeStatus": null, "message": null})"));
}

TEST_F(GeovantBridgeTest, CellsAndTheLocationSwitchComeFromTheDevice) {
    EXPECT_FALSE(GeovantBridge::CollectRadioCells().has_value());
    Platform::DeploySettings::LoadFromText(
        R"({"radio_cells": {"servingCell": {"ci": 7}}, "location_service_enabled": false})");
    EXPECT_EQ(nlohmann::json::parse(*GeovantBridge::CollectRadioCells()),
              nlohmann::json::parse(R"({"servingCell": {"ci": 7}})"));
    EXPECT_FALSE(GeovantBridge::IsLocationServiceEnabled());
    Platform::RadioCells::SetForTests(std::nullopt);
    EXPECT_FALSE(GeovantBridge::CollectRadioCells().has_value()) << "a test's override wins";
    Platform::RadioCells::SetFailingForTests(true);
    EXPECT_THROW(GeovantBridge::CollectRadioCells(), System::IOException);
}

TEST_F(GeovantBridgeTest, AFailingBridgeThrowsFromEveryCall) {
    GeovantBridge::SetFailingForTests(true);
    EXPECT_THROW(GeovantBridge::Init("org", "d", 20), System::InvalidOperationException);
    EXPECT_FALSE(GeovantBridge::IsInitialized());
    EXPECT_THROW(GeovantBridge::ProfileDevice("s", "Inbox", "Done"), System::InvalidOperationException);
    EXPECT_THROW(GeovantBridge::CollectRadioCells(), System::InvalidOperationException);
    EXPECT_THROW(GeovantBridge::IsLocationServiceEnabled(), System::InvalidOperationException);
    EXPECT_THROW(GeovantBridge::OpenAppSettings(), System::InvalidOperationException);
    EXPECT_THROW(GeovantBridge::OpenGpsSettings(), System::InvalidOperationException);
    Frame();
    EXPECT_TRUE(inbox->received.empty());
}

}  // namespace
