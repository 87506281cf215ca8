/*
 * Runs the CrossPlatform calls against real files, environment variables and settings under the
 * fixture's own directory, where "package" holds the shipped files and "data" what the app writes.
 * The tests pin down how each kind of failure shows: an absent file is a plain empty answer, a
 * refused or failed operation gives a fallback value plus a warning naming the operation, and a
 * store opener that cannot run throws to the caller. The device id cache, the deploy settings and
 * AppInfo are shared by the whole process, so the fixture resets them around each test.
 */
#include "services/cross_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "boot/app_info.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/device_uuid.h"
#include "platform/device/package_files.h"
#include "platform/device/scoped_env.h"
#include "platform/device/system_info.h"
#include "platform/engine/application.h"
#include "platform/sdk/service_log.h"
#include "platform/settings/player_prefs.h"
#include "support/engine_fixture.h"

namespace Framework {
namespace {

namespace fs = std::filesystem;
using Platform::LogType;
using TestSupport::WriteFile;

class CrossPlatformTest : public TestSupport::EngineTest {
  protected:
    CrossPlatformTest() {
        // The cached id outlives a fixture, so an id from an earlier test would otherwise hide
        // what this test's data directory holds.
        Platform::DeviceUuid::ForgetCached();
        // Cleared so that values set in the shell that runs the tests cannot decide the identifier
        // and store opener results.
        env_.Unset("REELSHELL_APP_IDENTIFIER");
        env_.Unset("REELSHELL_STORE_OPENER");
        WriteFile(dir / "package" / "Bundles" / "versionlist_118.txt", "main_ab.json|10\n");
        // Lies beside "package", not in it: the target that the path tests try to reach.
        WriteFile(dir / "outside.txt", "secret");
    }
    ~CrossPlatformTest() override {
        Platform::DeviceUuid::ForgetCached();
        // Tests here load settings and set an identifier; left in place, both would carry over
        // into the next test of the process.
        Platform::DeploySettings::Clear();
        AppInfo::ResetToDefaults();
    }

    TestSupport::ScopedEnv env_;
};

TEST_F(CrossPlatformTest, PackageFilesByRelativePath) {
    // Backslashes count as separators, so this finds Bundles/versionlist_118.txt even on a system
    // where a backslash is an ordinary file name character.
    EXPECT_EQ(CrossPlatform::ReadFile("Bundles\\versionlist_118.txt"), "main_ab.json|10\n");
    EXPECT_TRUE(CrossPlatform::IsFileExist("Bundles\\versionlist_118.txt"));
    EXPECT_EQ(CrossPlatform::ReadFile("Bundles/missing.u"), std::nullopt);
    EXPECT_FALSE(CrossPlatform::IsFileExist("Bundles/missing.u"));
    EXPECT_EQ(log.Count(LogType::Warning), 0u);  // a missing file is an answer, not a failure
}

TEST_F(CrossPlatformTest, PathsOutOfThePackageAreRefusedLikeMissingFiles) {
    // The link itself is inside the package and its name has no "..", so only resolving it shows
    // that it leads out.
    fs::create_symlink(dir / "outside.txt", dir / "package" / "link.txt");
    // Four ways out: a leading "..", a ".." that first goes down into Bundles, an absolute path,
    // and the symlink.
    const std::vector<std::string> paths = {"..\\outside.txt", "Bundles/../../outside.txt",
                                            (dir / "outside.txt").string(), "link.txt"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Each path starts with an empty log, so the counts of one below belong to this path
        // alone.
        log.Clear();
        EXPECT_EQ(CrossPlatform::ReadFile(path), std::nullopt);
        EXPECT_FALSE(CrossPlatform::IsFileExist(path));
        // The warnings show the path with its separators normalized, so the expected text goes
        // through the same function.
        const std::string shown = Platform::PackageFiles::NormalizeSeparators(path);
        EXPECT_EQ(log.Count(LogType::Warning, "CrossPlatform: android read " + shown + " failed "), 1u);
        EXPECT_EQ(log.Count(LogType::Warning, "CrossPlatform: android exists " + shown + " failed "), 1u);
    }
}

TEST_F(CrossPlatformTest, DeviceFiguresComeFromTheKernel) {
    EXPECT_GT(CrossPlatform::GetAvailableMemory(), 0);
    EXPECT_GT(CrossPlatform::GetUsedMemory(), 0);
    EXPECT_LE(CrossPlatform::GetAvailableMemory(), Platform::SystemInfo::SystemMemorySize());
    // Read once and kept: free space can change between two calls, and both checks below must
    // judge the same figure.
    const int64_t available = CrossPlatform::GetAvailableDiskSpace();
    EXPECT_GT(available, 0);
    EXPECT_GE(CrossPlatform::GetTotalDiskSpace(), available);
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

TEST_F(CrossPlatformTest, AFailedDiskQueryIsMinusOneWithAWarning) {
    // With the data directory gone there is nothing to query. The result is -1, which cannot be
    // mistaken for a full disk's 0.
    fs::remove_all(dir / "data");
    EXPECT_EQ(CrossPlatform::GetAvailableDiskSpace(), -1);
    EXPECT_EQ(CrossPlatform::GetTotalDiskSpace(), -1);
    EXPECT_EQ(log.Count(LogType::Warning, "CrossPlatform: android available disk space failed "), 1u);
    EXPECT_EQ(log.Count(LogType::Warning, "CrossPlatform: android total disk space failed "), 1u);
}

TEST_F(CrossPlatformTest, TheDeviceUuidIsStableAndNeverEmpty) {
    const std::string uuid = CrossPlatform::GetDeviceUUID();
    EXPECT_TRUE(Platform::DeviceUuid::IsWellFormed(uuid));
    // Without this the second call could answer from memory; now an equal id shows that it was
    // read back from the file.
    Platform::DeviceUuid::ForgetCached();
    EXPECT_EQ(CrossPlatform::GetDeviceUUID(), uuid);
    EXPECT_EQ(TestSupport::ReadFile(dir / "data" / "device_uuid"), uuid + "\n");

    // outside.txt is a regular file, so no directory can exist below it and no id can be stored
    // there. The id must still be non-empty and the same on repeated calls.
    Platform::Application::SetPaths((dir / "outside.txt" / "data").string(), (dir / "package").string());
    const std::string unkept = CrossPlatform::GetDeviceUUID();
    EXPECT_FALSE(unkept.empty());
    EXPECT_EQ(CrossPlatform::GetDeviceUUID(), unkept);
}

TEST_F(CrossPlatformTest, PrefValuesAreKeptApartFromTheStoredSettings) {
    EXPECT_EQ(CrossPlatform::GetPrefValue("token_hint"), "");
    CrossPlatform::SetPrefValue("token_hint", "native");
    // Same key, other store: neither write may overwrite the other, and deleting the engine's
    // value must leave the native one.
    Platform::PlayerPrefs::SetString("token_hint", "engine");
    EXPECT_EQ(CrossPlatform::GetPrefValue("token_hint"), "native");
    EXPECT_EQ(Platform::PlayerPrefs::GetString("token_hint"), "engine");
    Platform::PlayerPrefs::DeleteKey("token_hint");
    EXPECT_EQ(CrossPlatform::GetPrefValue("token_hint"), "native");
    EXPECT_TRUE(fs::exists(dir / "data" / "native_prefs.json"));
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

TEST_F(CrossPlatformTest, PrefFailuresAreWarningsAndEmptyTexts) {
    // The byte 0xff never occurs in valid UTF-8, so this text cannot be written as JSON. The value
    // is dropped with a warning and the key stays unset.
    CrossPlatform::SetPrefValue("k", "\xff");
    EXPECT_EQ(log.Count(LogType::Warning, "CrossPlatform: android set pref value failed "), 1u);
    EXPECT_EQ(CrossPlatform::GetPrefValue("k"), "");

    WriteFile(dir / "data" / "native_prefs.json", "{broken");
    EXPECT_EQ(CrossPlatform::GetPrefValue("k"), "");
    // The count covers the whole test, so it also shows that the earlier read of the unset key
    // logged no warning.
    EXPECT_EQ(log.Count(LogType::Warning, "CrossPlatform: android get pref value failed "), 1u);
    // A damaged file must not block later writes: the new value is stored, and the unreadable
    // content is kept under the .broken name.
    CrossPlatform::SetPrefValue("k", "again");
    EXPECT_EQ(CrossPlatform::GetPrefValue("k"), "again");
    EXPECT_TRUE(fs::exists(dir / "data" / "native_prefs.json.broken"));
}

TEST_F(CrossPlatformTest, LanguageAndTimeZoneFollowTheEnvironment) {
    // LC_ALL and LC_MESSAGES take precedence over LANG, so both must go before LANG can decide the
    // language.
    env_.Unset("LC_ALL");
    env_.Unset("LC_MESSAGES");
    env_.Set("LANG", "pt_BR.UTF-8");
    // The leading colon is a form TZ allows; the id is expected without it.
    env_.Set("TZ", ":America/Sao_Paulo");
    EXPECT_EQ(CrossPlatform::GetPreferredLanguage(), "pt-BR");
    EXPECT_EQ(CrossPlatform::GetDeviceTimeZoneId(), "America/Sao_Paulo");
    // The C locale names no language, so the answer is empty rather than "C".
    env_.Set("LANG", "C.UTF-8");
    EXPECT_EQ(CrossPlatform::GetPreferredLanguage(), std::nullopt);
}

TEST_F(CrossPlatformTest, AppActionsAreRecordedAndOpenerErrorsReachTheCaller) {
    Platform::ServiceLog::ClearRecent();
    CrossPlatform::RestartApp();
    CrossPlatform::OpenSettings();
    CrossPlatform::OpenMarket("market://details?id=com.example");
    const auto lines = Platform::ServiceLog::Recent();
    // Stops the test here if a line is missing, since the indexes below would run past the end.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["call"], "RestartApp");
    EXPECT_EQ(lines[1]["call"], "OpenSettings");
    EXPECT_EQ(lines[2]["args"]["url"], "market://details?id=com.example");

    // An opener that does not exist makes OpenMarket throw, unlike the file, disk and pref calls,
    // which turn failures into warnings.
    ASSERT_TRUE(Platform::DeploySettings::LoadFromText(R"({"store_opener": "/nonexistent/opener"})"));
    EXPECT_THROW(CrossPlatform::OpenMarket("market://x"), System::IOException);
}

TEST_F(CrossPlatformTest, PlatformConstants) {
    // Both start with values other than the expected ones, so the checks prove that the call wrote
    // them.
    std::string ip = "unchanged";
    int type = 0;
    CrossPlatform::ResolveIPv6("10.1.2.3", 9000, ip, type);
    EXPECT_EQ(ip, "10.1.2.3");
    EXPECT_EQ(type, 2);
    EXPECT_EQ(CrossPlatform::GetStoreCountryCode(), std::nullopt);
    CrossPlatform::RequestAttAuthorization();
    EXPECT_EQ(CrossPlatform::GetAttAuthorizationStatus(), 0);

    AppInfo::SetIdentifier("com.example.fromfile");
    EXPECT_EQ(CrossPlatform::GetIdentifier(), "com.example.fromfile");
    // The deployed identifier wins over the one AppInfo still holds from the lines above.
    ASSERT_TRUE(Platform::DeploySettings::LoadFromText(R"({"app_identifier": "com.example.deployed"})"));
    EXPECT_EQ(CrossPlatform::GetIdentifier(), "com.example.deployed");
}

}  // namespace
}  // namespace Framework
