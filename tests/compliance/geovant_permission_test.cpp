// The fine-location permission as the compliance facility reports and asks for it, and the stored answer
// that tells "denied" from "never asked".
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "compliance/geovant_callback_receiver.h"
#include "compliance/geovant_manager.h"
#include "compliance/geovant_test_support.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/native_messages.h"
#include "platform/settings/player_prefs.h"

namespace {

using Geovant::GeovantManager;
using Platform::LocationService;
using Platform::PermissionAnswer;
using Platform::PlayerPrefs;

class GeovantPermissionTest : public GeovantTest::GeovantFixture {
  protected:
    // Asks and returns what onResult received (nothing when it was not called).
    static std::optional<bool> Ask() {
        std::vector<bool> answers;
        GeovantManager::RequestLocationPermission([&answers](bool granted) { answers.push_back(granted); });
        EXPECT_LE(answers.size(), 1u) << "one answer per request";
        return answers.empty() ? std::nullopt : std::optional<bool>(answers[0]);
    }
};

TEST_F(GeovantPermissionTest, TheStateTellsGrantedDeniedAndNeverAskedApart) {
    EXPECT_EQ(GeovantManager::GetLocationPermissionState(), 1);
    LocationService::SetPermissionGranted(false);
    EXPECT_EQ(GeovantManager::GetLocationPermissionState(), 0) << "never asked";
    PlayerPrefs::SetInt("geovant_loc_perm_denied", 1);
    EXPECT_EQ(GeovantManager::GetLocationPermissionState(), 2);
    PlayerPrefs::SetInt("geovant_loc_perm_denied", 0);
    EXPECT_EQ(GeovantManager::GetLocationPermissionState(), 0);
    LocationService::SetPermissionGranted(true);
    PlayerPrefs::SetInt("geovant_loc_perm_denied", 1);
    EXPECT_EQ(GeovantManager::GetLocationPermissionState(), 1) << "a grant outweighs an old denial";
}

TEST_F(GeovantPermissionTest, AGrantedPermissionAnswersTrueWithoutAsking) {
    EXPECT_EQ(Ask(), true);
    EXPECT_TRUE(ServiceCalls("LocationService").empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("geovant_loc_perm_denied"));
    GeovantManager::RequestLocationPermission(nullptr);
}

TEST_F(GeovantPermissionTest, TheUsersAnswerIsStoredAndReported) {
    struct Case {
        PermissionAnswer answer;
        bool granted;
        int stored;
        int state;
    };
    const Case cases[] = {
        {PermissionAnswer::Granted, true, 0, 1},
        {PermissionAnswer::Denied, false, 1, 2},
        {PermissionAnswer::DeniedDontAskAgain, false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        LocationService::SetPermissionGranted(false);
        LocationService::SetPermissionAnswer(c.answer);
        PlayerPrefs::DeleteKey("geovant_loc_perm_denied");
        EXPECT_EQ(Ask(), c.granted);
        EXPECT_EQ(PlayerPrefs::GetInt("geovant_loc_perm_denied", -1), c.stored);
        EXPECT_EQ(GeovantManager::GetLocationPermissionState(), c.state);
    }
    EXPECT_EQ(ServiceCalls("LocationService"),
              (std::vector<std::string>{"RequestPermission", "RequestPermission", "RequestPermission"}));
}

TEST_F(GeovantPermissionTest, TheDeploymentAnswersForTheHeadlessUser) {
    Deploy(nlohmann::json::parse(
        R"({"location_permission": "denied", "location_permission_answer": "denied_dont_ask_again"})"));
    EXPECT_EQ(Ask(), false);
    Deploy(
        nlohmann::json::parse(R"({"location_permission": "denied", "location_permission_answer": "yes"})"));
    EXPECT_EQ(Ask(), false) << "an answer the device does not know is a denial";
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "location_permission_answer"), 1u);
    Deploy(nlohmann::json::parse(R"({"location_permission": "denied"})"));
    EXPECT_EQ(Ask(), true);
    EXPECT_EQ(GeovantManager::GetLocationPermissionState(), 1) << "the grant holds from then on";
}

TEST_F(GeovantPermissionTest, APermissionMessageWithoutAPendingRequestDoesNothing) {
    InitWith("app-1", "appdata.example");
    for (const char* text : {"1", "0", "", "granted"}) {
        Platform::NativeMessages::Send(Geovant::GeovantCallbackReceiver::ObjectName,
                                       Geovant::GeovantCallbackReceiver::PermissionMethod, text);
    }
    Frame();
    EXPECT_EQ(log.Count(Platform::LogType::Error) + log.Count(Platform::LogType::Warning), 0u);
}

}  // namespace
