#include "boot/version_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "boot/define.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/scoped_env.h"
#include "support/engine_fixture.h"

namespace Framework {
namespace {

namespace fs = std::filesystem;
using Platform::LogType;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

class VersionManagerTest : public TestSupport::EngineTest {
  protected:
    VersionManagerTest() {
        VersionManager::Reset();
        // The environment overrides the deployment's app version, so a variable set on the machine
        // running the tests would spoil the expected values.
        env_.Unset(Platform::DeploySettings::EnvironmentName(VersionManager::AppVersionSetting));
    }
    ~VersionManagerTest() override {
        VersionManager::Reset();
        Platform::DeploySettings::Clear();
    }

    // Writes the version shipped with the app; the helper below writes the one recorded in the
    // data folder. Call either before the load that should see it.
    void Packaged(const std::string& text) { WriteFile(dir / "package" / "res_version.txt", text); }
    void Installed(const std::string& text) { WriteFile(dir / "data" / "res_version.txt", text); }

    TestSupport::ScopedEnv env_;
};

TEST_F(VersionManagerTest, PathsLieInTheDataDirectory) {
    EXPECT_EQ(Define::BundlesPath(), (dir / "data" / "Bundles").string());
    EXPECT_EQ(Define::ResVersionFilePath(), (dir / "data" / "res_version.txt").string());
    EXPECT_EQ(VersionManager::VersionsFilePath(), (dir / "data" / "Bundles" / "versions.json").string());
    EXPECT_EQ(Define::PlatformName(), "Android");
}

TEST_F(VersionManagerTest, TheLargerVersionWinsAndThePackageWinsTies) {
    // The recorded version follows the installed file even when the package wins: installed 100
    // against packaged 118 gives version 118 and record 100. White space around the number is
    // ignored, and a negative installed version counts as 0.
    const struct {
        const char* installed;  // nullptr: no file
        const char* packaged;
        int resVersion;
        int record;
    } cases[] = {
        {"120", "118", 120, 120}, {"0", "118", 118, 0},       {nullptr, "118", 118, 0},
        {"118", "118", 118, 118}, {"100", "118\n", 118, 100}, {" 7 \r\n", nullptr, 7, 7},
        {"-4", "3", 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.installed ? c.installed : "none") << " / " << (c.packaged ? c.packaged : "none"));
        // Forgets the cached versions and both files, so that no row sees values from the row
        // before it.
        VersionManager::Reset();
        fs::remove(dir / "data" / "res_version.txt");
        fs::remove(dir / "package" / "res_version.txt");
        if (c.installed != nullptr) {
            Installed(c.installed);
        }
        if (c.packaged != nullptr) {
            Packaged(c.packaged);
        }
        VersionManager::Init();
        EXPECT_EQ(VersionManager::ResVersion(), c.resVersion);
        EXPECT_EQ(VersionManager::RecordResVersion(), c.record);
    }
}

TEST_F(VersionManagerTest, BadVersionFilesAreLoggedAndTheAppRunsOn) {
    // A number followed by other characters is refused as a whole; "12a" is not read as 12. With
    // both files unusable the version falls back to 0.
    Installed("12a");
    Packaged("v118");
    VersionManager::Init();
    EXPECT_EQ(VersionManager::ResVersion(), 0);
    EXPECT_EQ(log.Count(LogType::Warning, "installed res_version.txt is not a number \"12a\""), 1u);
    EXPECT_EQ(
        log.Count(LogType::Warning, "StreamingAssets/res_version.txt is not a resource version \"v118\""),
        1u);

    // A bad installed file later in the run leaves the recorded version alone.
    VersionManager::SaveResVersion(130);
    Installed("garbage");
    EXPECT_EQ(VersionManager::LoadResVersion(), 130);
    EXPECT_EQ(VersionManager::RecordResVersion(), 130);
}

TEST_F(VersionManagerTest, ARecordDeletedSinceTheLastReadMeansNothingIsInstalled) {
    Packaged("118");
    ASSERT_TRUE(VersionManager::SaveResVersion(205));
    fs::remove(dir / "data" / "res_version.txt");
    EXPECT_EQ(VersionManager::LoadResVersion(), 118);
    EXPECT_EQ(VersionManager::RecordResVersion(), 0);

    ASSERT_TRUE(VersionManager::SaveResVersion(205));
    VersionManager::ForgetInstalledVersion();
    EXPECT_FALSE(fs::exists(dir / "data" / "res_version.txt"));
    EXPECT_EQ(VersionManager::ResVersion(), 118);
    EXPECT_EQ(VersionManager::RecordResVersion(), 0);
}

TEST_F(VersionManagerTest, TheAppVersionIsKnownBeforeInit) {
    // The boot's first analytics are sent before the update machine calls Init.
    Platform::DeploySettings::LoadFromText(R"({"app_version": " 3.1.4 "})");
    VersionManager::Reset();
    EXPECT_EQ(VersionManager::AppVersion(), "3.1.4");
    Platform::DeploySettings::LoadFromText("{}");
    VersionManager::Init();
    EXPECT_EQ(VersionManager::AppVersion(), "1.0.0");
}

TEST_F(VersionManagerTest, AMissingPackagedVersionIsZeroWithAWarning) {
    EXPECT_EQ(VersionManager::LoadPackageResVersion(), 0);
    EXPECT_EQ(log.Count(LogType::Warning, "VersionManager: StreamingAssets/res_version.txt missing"), 1u);
}

TEST_F(VersionManagerTest, ThePackagedVersionIsReadOnce) {
    Packaged("118");
    EXPECT_EQ(VersionManager::PackageResVersion(), 118);
    Packaged("119");
    // Init does not read the package again once its version is known, so the change to 119 goes
    // unnoticed until LoadPackageResVersion reads the file directly.
    VersionManager::Init();
    EXPECT_EQ(VersionManager::PackageResVersion(), 118);
    EXPECT_EQ(VersionManager::LoadPackageResVersion(), 119);
}

TEST_F(VersionManagerTest, SavingTheResourceVersionSurvivesARestart) {
    Packaged("118");
    // Removes the whole data folder, so the save has to create it before it can write.
    fs::remove_all(dir / "data");
    EXPECT_TRUE(VersionManager::SaveResVersion(205));
    EXPECT_EQ(ReadFile(dir / "data" / "res_version.txt"), "205");
    EXPECT_EQ(VersionManager::ResVersion(), 205);
    EXPECT_EQ(VersionManager::RecordResVersion(), 205);

    // Drops the values in memory; the 205 seen after Init must come from the file, where it beats
    // the packaged 118.
    VersionManager::Reset();
    VersionManager::Init();
    EXPECT_EQ(VersionManager::ResVersion(), 205);
}

TEST_F(VersionManagerTest, AnUnwritableVersionFileIsAnErrorButTheRunGoesOn) {
    // A folder with something in it stands where the file should go, so it can be neither opened
    // for writing nor replaced by a rename.
    fs::create_directories(dir / "data" / "res_version.txt" / "blocked");
    EXPECT_FALSE(VersionManager::SaveResVersion(205));
    // The new version applies in memory although the save reported failure.
    EXPECT_EQ(VersionManager::ResVersion(), 205);
    EXPECT_GE(log.Count(LogType::Error, "VersionManager: save res version failed"), 1u);
}

TEST_F(VersionManagerTest, AppVersionComesFromTheDeployment) {
    // Walks up the order of precedence: the default 1.0.0, then the deployment text, then the
    // environment variable. Init runs again after each change to pick up the new value.
    VersionManager::Init();
    EXPECT_EQ(VersionManager::AppVersion(), "1.0.0");
    ASSERT_TRUE(Platform::DeploySettings::LoadFromText(R"({"app_version": "2.7.1"})"));
    VersionManager::Init();
    EXPECT_EQ(VersionManager::AppVersion(), "2.7.1");
    env_.Set("REELSHELL_APP_VERSION", "3.0.0");
    VersionManager::Init();
    EXPECT_EQ(VersionManager::AppVersion(), "3.0.0");
}

TEST_F(VersionManagerTest, ServerCodeAndReviewFlags) {
    EXPECT_FALSE(VersionManager::IsGameReview());
    VersionManager::SetServerCode("review");
    EXPECT_TRUE(VersionManager::IsGameReview());
    // The server code is compared with its case, so "Review" does not count as review. The
    // channel-show flag is separate and starts switched on.
    VersionManager::SetServerCode("Review");
    EXPECT_FALSE(VersionManager::IsGameReview());
    EXPECT_TRUE(VersionManager::ScEnabled());
    VersionManager::ApplyScChannelShow(false);
    EXPECT_FALSE(VersionManager::ScEnabled());
}

TEST_F(VersionManagerTest, ManifestHashIsTheMiddleOfItsName) {
    // "main_" and ".json" match in any case, but the hash keeps its own, so "Main_AB12.Json" gives
    // "AB12". An empty middle is a match with an empty hash, which differs from no match at all,
    // as for "main.json" with its missing underscore.
    const struct {
        const char* name;
        std::optional<std::string> hash;
    } cases[] = {
        {"main_ab12.json", "ab12"},
        {"MAIN_ab12.JSON", "ab12"},
        {"Main_AB12.Json", "AB12"},
        {"main_.json", ""},
        {"main.json", std::nullopt},
        {"main_ab12.json.bak", std::nullopt},
        {"xmain_ab.json", std::nullopt},
        {"main_ab.txt", std::nullopt},
        {"", std::nullopt},
        {"main_json", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionManager::ExtractManifestHash(c.name), c.hash) << c.name;
    }
}

TEST_F(VersionManagerTest, SavedManifestVersionIsTheOnlyEntry) {
    WriteFile(dir / "data" / "Bundles" / "versions.json",
              R"({"versions":[{"name":"Old","hash":"x","size":1}]})");
    // The size is above 4294967295, so it would be damaged anywhere it passed through 32 bits. The
    // old entry written above must be replaced, not added to.
    VersionManager::SaveManifestVersion("main_9f8e.json", 5'000'000'000);
    // Compared as parsed JSON, so spacing and key order in the file do not matter.
    const auto saved = nlohmann::json::parse(ReadFile(dir / "data" / "Bundles" / "versions.json"));
    EXPECT_EQ(saved,
              nlohmann::json::parse(R"({"versions":[{"name":"Main","hash":"9f8e","size":5000000000}]})"));

    // An empty hash is still a usable name and is saved like any other.
    VersionManager::SaveManifestVersion("main_.json", 10);
    EXPECT_EQ(
        nlohmann::json::parse(ReadFile(dir / "data" / "Bundles" / "versions.json"))["versions"][0]["hash"],
        "");
}

TEST_F(VersionManagerTest, ManifestVersionFailuresAreWarnings) {
    VersionManager::SaveManifestVersion("lua_core.u", 10);
    EXPECT_EQ(
        log.Count(LogType::Warning, "VersionManager: skip saving manifest version, bad name 'lua_core.u'"),
        1u);
    EXPECT_FALSE(fs::exists(dir / "data" / "Bundles" / "versions.json"));

    // Blocks the target path with a non-empty folder, so this time the name is good and the write
    // itself fails.
    fs::create_directories(dir / "data" / "Bundles" / "versions.json" / "blocked");
    VersionManager::SaveManifestVersion("main_ab.json", 10);
    EXPECT_EQ(log.Count(LogType::Warning, "VersionManager: save manifest version failed "), 1u);

    // The path is still blocked, and in addition 0xff is not valid UTF-8, on which the JSON
    // library throws by default when it produces text. Either way the caller sees one more warning
    // and no exception.
    VersionManager::SaveManifestVersion("main_\xff.json", 10);
    EXPECT_EQ(log.Count(LogType::Warning, "VersionManager: save manifest version failed "), 2u);
}

TEST_F(VersionManagerTest, NewerVersionTable) {
    // Parts are compared as numbers from the left, so 1.10.0 is newer than 1.9.9 because 10 is
    // greater than 9. Versions with different numbers of parts give false without an error, even
    // 1.2 against 1.3.0. A part that is empty, has letters or does not fit an int gives false with
    // an error, while spaces around a part are allowed.
    const struct {
        const char* source;
        const char* target;
        bool newer;
        bool parseError;
    } cases[] = {
        {"1.9.9", "1.10.0", true, false},
        {"1.2", "1.3.0", false, false},
        {"1.2.3", "1.2.3.4", false, false},
        {"1.2.3", "1.2.4", true, false},
        {"1.2.3", "2.0.0", true, false},
        {"2.0.0", "1.9.9", false, false},
        {"1.4.0", "1.3.9", false, false},
        {"1.3.9", "1.4.0", true, false},
        {"1.2.3", "1.2.3", false, false},
        {"1.2.3.9", "1.2.4.0", true, false},
        {"1.2.3", "1.2", false, false},
        {"", "1.0.0", false, false},
        {"1.2.x", "1.2.4", false, true},
        {"1..2", "1.2.4", false, true},
        {"1.2.3", "1.2.99999999999", false, true},
        {" 1. 2 .3 ", "1.2.4", true, false},
        {"1.2.3", "1.2.3-beta", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.source << " -> " << c.target);
        // Cleared for each row, so the expected count of 0 or 1 concerns this comparison alone.
        log.Clear();
        EXPECT_EQ(VersionManager::CheckIsNewVersion(c.source, c.target), c.newer);
        EXPECT_EQ(log.Count(LogType::Error, std::string("parse version error. clientversion: ") + c.source +
                                                " serverversion: " + c.target + "\n "),
                  c.parseError ? 1u : 0u);
    }
}

}  // namespace
}  // namespace Framework
