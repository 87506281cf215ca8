/*
 * Checks two decisions of the update machine without running it. The first group calls
 * Startup::Housekeep on a prepared data folder, with the versions remembered in PlayerPrefs set
 * against those in the deploy settings, and then looks at which files and flags are left. The
 * second group feeds CompareVersion::Decide a table of app, store and resource versions and checks
 * the next state and the chosen node. Deploy settings and VersionManager are process-wide, so the
 * fixture loads them before each housekeeping test and clears them afterwards.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "boot/define.h"
#include "boot/version_info.h"
#include "boot/version_manager.h"
#include "platform/device/deploy_settings.h"
#include "platform/settings/player_prefs.h"
#include "services/analytics_bi.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"
#include "update/states/compare_version.h"
#include "update/states/startup.h"

using Framework::CompareVersion;
using Framework::Startup;
using Framework::VersionInfo;
using Framework::VersionNode;
using Platform::PlayerPrefs;

namespace {

class StartupHousekeepingTest : public TestSupport::EngineTest {
  protected:
    // Leaves one file of each kind that housekeeping treats differently: a manifest, a bundle,
    // versions.json and the installed version record. Nothing is written to PlayerPrefs here, so a
    // test that sets no versions sees a first start.
    StartupHousekeepingTest() {
        Platform::DeploySettings::LoadFromText(R"({"app_version": "2.0.0", "engine_version": "e2"})");
        Framework::VersionManager::Reset();
        Framework::VersionManager::Init();
        bundles = dir / "data" / "Bundles";
        TestSupport::WriteFile(bundles / "main_aa11.json", "{}");
        TestSupport::WriteFile(bundles / "0123456789abcdef0123456789abcdef.u", "bundle");
        TestSupport::WriteFile(bundles / "versions.json", "{}");
        TestSupport::WriteFile(dir / "data" / "res_version.txt", "12");
    }
    ~StartupHousekeepingTest() override {
        Platform::DeploySettings::Clear();
        Framework::VersionManager::Reset();
    }

    // The name is relative to the bundle directory and may hold a subfolder, as in
    // "sub/main_bb.json".
    bool Has(const std::string& name) const { return std::filesystem::exists(bundles / name); }
    bool HasInstalledVersion() const { return std::filesystem::exists(dir / "data" / "res_version.txt"); }

    std::filesystem::path bundles;
};

TEST_F(StartupHousekeepingTest, FirstStartStoresBothVersionsAndDeletesNothing) {
    Startup::Housekeep();
    EXPECT_EQ(PlayerPrefs::GetString("last_app_version"), "2.0.0");
    EXPECT_EQ(PlayerPrefs::GetString("last_engine_version"), "e2");
    EXPECT_TRUE(Has("main_aa11.json"));
    EXPECT_TRUE(Has("versions.json"));
    EXPECT_TRUE(HasInstalledVersion());
    EXPECT_FALSE(PlayerPrefs::HasKey(Framework::Define::PendingBundleCleanupKey));
}

// The app version is stored as unchanged, so the differing engine (e1 against e2) is the only
// possible cause of the wipe.
TEST_F(StartupHousekeepingTest, AnotherEngineWipesTheDownloadsAndStoresBothVersions) {
    PlayerPrefs::SetString("last_app_version", "2.0.0");
    PlayerPrefs::SetString("last_engine_version", "e1");
    Startup::Housekeep();
    EXPECT_TRUE(std::filesystem::is_empty(bundles));
    EXPECT_FALSE(HasInstalledVersion());
    EXPECT_EQ(PlayerPrefs::GetString("last_engine_version"), "e2");
}

// Here the engine matches and only the app version differs. The hashed .u file survives, and the
// cleanup key is set to 1 to leave the bundle files to a later cleanup.
TEST_F(StartupHousekeepingTest, ANewAppVersionDropsTheRecordsButKeepsTheBundleFiles) {
    PlayerPrefs::SetString("last_app_version", "1.9.0");
    PlayerPrefs::SetString("last_engine_version", "e2");
    TestSupport::WriteFile(bundles / "sub" / "main_bb.json", "{}");
    Startup::Housekeep();
    EXPECT_FALSE(Has("main_aa11.json"));
    EXPECT_FALSE(Has("versions.json"));
    EXPECT_FALSE(HasInstalledVersion());
    EXPECT_TRUE(Has("0123456789abcdef0123456789abcdef.u"));
    EXPECT_TRUE(Has("sub/main_bb.json")) << "only the bundle directory's own manifests are records";
    EXPECT_EQ(PlayerPrefs::GetInt(Framework::Define::PendingBundleCleanupKey, 0), 1);
    EXPECT_EQ(PlayerPrefs::GetString("last_app_version"), "2.0.0");
}

TEST_F(StartupHousekeepingTest, AnAppVersionDifferingOnlyInLetterCaseCountsAsUnchanged) {
    Platform::DeploySettings::LoadFromText(R"({"app_version": "2.0.0-RC", "engine_version": "e2"})");
    // The fixture has already run Init with "2.0.0", so it runs again after the new settings are
    // loaded.
    Framework::VersionManager::Init();
    PlayerPrefs::SetString("last_app_version", "2.0.0-rc");
    PlayerPrefs::SetString("last_engine_version", "e2");
    Startup::Housekeep();
    EXPECT_TRUE(Has("main_aa11.json"));
    EXPECT_TRUE(HasInstalledVersion());
    EXPECT_FALSE(PlayerPrefs::HasKey(Framework::Define::PendingBundleCleanupKey));
    // The stored spelling stays lower case, which shows that an equal version is not written back.
    EXPECT_EQ(PlayerPrefs::GetString("last_app_version"), "2.0.0-rc");
}

TEST_F(StartupHousekeepingTest, ARequestedWipeRunsOnceAndClearsItsFlag) {
    PlayerPrefs::SetString("last_app_version", "2.0.0");
    PlayerPrefs::SetString("last_engine_version", "e2");
    PlayerPrefs::SetInt("need_clear_data", 1);
    Startup::Housekeep();
    EXPECT_TRUE(std::filesystem::is_empty(bundles));
    EXPECT_FALSE(HasInstalledVersion());
    // The default of -1 tells a stored 0 from a missing key: the flag is reset, not removed.
    EXPECT_EQ(PlayerPrefs::GetInt("need_clear_data", -1), 0);
}

TEST_F(StartupHousekeepingTest, TheBootsFirstEventsCarryThePackagesAppVersion) {
    // "bi_game_start" and "bi_first_loading_start" go out before the update machine reads the versions.
    Framework::VersionManager::Reset();
    // VersionManager has just been reset and Init has not run again, so the version in the payload
    // has to come from the deploy settings still loaded.
    const nlohmann::json payload =
        nlohmann::json::parse(Framework::AnalyticsBI::BuildPayload("bi_game_start", nullptr));
    EXPECT_EQ(payload.value("apk_version", ""), "2.0.0");
}

struct CompareCase {
    const char* name;
    const char* app;
    const char* online;
    int onlineRes;
    const char* review;  // null: no review node
    int local;
    const char* next;
    const char* targetCode;  // null: no target
};

TEST(CompareVersionDecision, ChoosesTheNodeAndTheNextState) {
    // Resource numbers matter only once the app version lets the run go on. With equal apps, local
    // 49 against 50 leads to ResUpdate, while 210 against 205 leads to FinishUpdate, so a lower
    // number on the CDN causes no download. An app version of "1.4" cannot be compared with
    // "2.0.0" and goes on to the resources instead of to the store.
    const CompareCase cases[] = {
        {"store newer", "1.3.9", "1.4.0", 50, nullptr, 0, "AppUpdate", nullptr},
        {"app newer than store", "1.4.0", "1.3.9", 50, nullptr, 0, "ResUpdate", "online"},
        {"same app, resources newer", "1.4.0", "1.4.0", 50, nullptr, 49, "ResUpdate", "online"},
        {"same resources", "1.4.0", "1.4.0", 50, nullptr, 50, "FinishUpdate", "online"},
        {"lower on the CDN", "1.4.0", "1.4.0", 205, nullptr, 210, "FinishUpdate", "online"},
        {"under review while store is newer", "1.3.9", "1.4.0", 50, "1.3.9", 0, "ResUpdate", "review"},
        {"review of another build", "1.3.9", "1.4.0", 50, "1.3.8", 0, "AppUpdate", nullptr},
        {"review compared with case", "1.3.9-a", "1.3.9-A", 50, "1.3.9-A", 0, "ResUpdate", "online"},
        {"empty review version", "1.4.0", "1.4.0", 50, "", 50, "FinishUpdate", "online"},
        {"unreadable app version", "1.4", "2.0.0", 50, nullptr, 0, "ResUpdate", "online"},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        VersionInfo record;
        // The server code serves as a label here, so that the decision shows which of the two
        // nodes it took.
        record.Online = VersionNode{c.online, c.onlineRes, "online"};
        if (c.review != nullptr) {
            record.Review = VersionNode{c.review, 1, "review"};
        }
        const CompareVersion::Decision decision = CompareVersion::Decide(c.app, record, c.local);
        EXPECT_EQ(decision.next, c.next);
        // This has to be an ASSERT: the target is read below only if present, and a missing one
        // would otherwise pass that block unnoticed.
        ASSERT_EQ(decision.target.has_value(), c.targetCode != nullptr);
        if (decision.target) {
            EXPECT_EQ(decision.target->ServerCode, c.targetCode);
        }
    }
}

}  // namespace
