// Reachability: the engine's values, the interface rule and the overrides tests and deployments use.
#include <gtest/gtest.h>

#include "platform/device/deploy_settings.h"
#include "platform/http/network_reachability.h"
#include "support/log_capture.h"

using Platform::DeploySettings;
using Platform::NetworkReachability;
using Platform::Reachability;

namespace {

// Override and settings are process-wide, so the destructor clears both after each test, including
// one that stopped at a failed check. The log capture is a member, so each test counts only its
// own messages.
class ReachabilityTest : public ::testing::Test {
  protected:
    ~ReachabilityTest() override {
        Reachability::SetOverride(std::nullopt);
        DeploySettings::Clear();
    }
    TestSupport::LogCapture log;
};

// The numbers matter beyond the code: settings may hold them as text or as a JSON number, so
// reordering the enum would change what an existing setting means.
TEST_F(ReachabilityTest, ValuesAreTheEnginesNumbers) {
    EXPECT_EQ(static_cast<int>(NetworkReachability::NotReachable), 0);
    EXPECT_EQ(static_cast<int>(NetworkReachability::ReachableViaCarrierDataNetwork), 1);
    EXPECT_EQ(static_cast<int>(NetworkReachability::ReachableViaLocalAreaNetwork), 2);
}

// Matching is exact: wrong case, a leading space, an empty text and numbers outside 0 to 2 give no
// value instead of a nearest guess.
TEST_F(ReachabilityTest, SettingTextsParseByNameOrNumberOnly) {
    const std::pair<std::string, std::optional<NetworkReachability>> cases[] = {
        {"NotReachable", NetworkReachability::NotReachable},
        {"0", NetworkReachability::NotReachable},
        {"ReachableViaCarrierDataNetwork", NetworkReachability::ReachableViaCarrierDataNetwork},
        {"1", NetworkReachability::ReachableViaCarrierDataNetwork},
        {"ReachableViaLocalAreaNetwork", NetworkReachability::ReachableViaLocalAreaNetwork},
        {"2", NetworkReachability::ReachableViaLocalAreaNetwork},
        {"3", std::nullopt},
        {"-1", std::nullopt},
        {"notreachable", std::nullopt},
        {"", std::nullopt},
        {" 2", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Reachability::Parse(text), expected) << '"' << text << '"';
    }
}

// Adds the sources from weakest to strongest, then takes the override away again to show that the
// setting beneath it was kept.
TEST_F(ReachabilityTest, OverrideBeatsTheSettingWhichBeatsTheInterfaces) {
    const NetworkReachability fromInterfaces = Reachability::FromInterfaces();
    // Interfaces alone never yield the carrier value, so a result of 1 further down can only have
    // come from the setting.
    EXPECT_NE(fromInterfaces, NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Reachability::Current(), fromInterfaces);

    DeploySettings::LoadFromText(R"({"network_reachability": "NotReachable"})");
    EXPECT_EQ(Reachability::Current(), NetworkReachability::NotReachable);
    EXPECT_FALSE(Reachability::IsReachable());
    // Loading again replaces the earlier value, and a bare JSON number works as well as a name.
    DeploySettings::LoadFromText(R"({"network_reachability": 1})");
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(Reachability::IsReachable());

    Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaLocalAreaNetwork);
    // Clearing the override uncovers the setting, still 1, and not the interface result.
    Reachability::SetOverride(std::nullopt);
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

TEST_F(ReachabilityTest, AnUnknownSettingFallsBackToTheInterfacesAndIsReportedOnce) {
    // A fresh text each run, since a text is reported only once per process.
    static int run = 0;
    // The counter completes the value, so the first run loads "wifi1" and a repeat in the same
    // process loads "wifi2".
    DeploySettings::LoadFromText(R"({"network_reachability": "wifi)" + std::to_string(++run) + R"("})");
    for (int check = 0; check < 3; ++check) {
        EXPECT_EQ(Reachability::Current(), Reachability::FromInterfaces());
    }
    // Three lookups met the bad text, yet only one warning may be logged.
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "network_reachability"), 1u);
}

}  // namespace
