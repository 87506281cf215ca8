// A device whose installed release was damaged after the update, or whose update brought a bad manifest, or
// whose start-up housekeeping dropped its records: the next run ends on the CDN's release, downloaded and
// verified, never on the package's scripts with another version recorded, and the stale cleanup never
// deletes the release's bundles.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/define.h"
#include "nginx_update_fixture.h"
#include "platform/crypto/md5.h"
#include "platform/settings/player_prefs.h"
#include "resources/res_manager.h"

using Platform::LogType;
using Platform::PlayerPrefs;
using UpdateTests::GameRelease;

namespace {

namespace fs = std::filesystem;

class InstallRepairNginxTest : public UpdateTests::NginxUpdateTest {
  protected:
    InstallRepairNginxTest() { UseStaleCleanup(); }

    // Release 101 installed by a first run, as a device has it before anything goes wrong.
    void InstallNext() {
        Start();
        ASSERT_TRUE(RunUntilFinished()) << Machine().CurrentName();
        ASSERT_EQ(Installed(), "101");
        ASSERT_EQ(LoadedVersionScript(), "return 101\n");
    }
    // A later start of the app, to its end.
    void RunAgain() {
        Machine().ResetForTests();
        ResetResources();
        log.Clear();
        Start();
        ASSERT_TRUE(RunUntilFinished()) << Machine().CurrentName();
    }
    size_t RequestsFor(const std::string& file) const { return cdn->Requests("/Android/" + file).size(); }
    std::string CoreFile() const { return next.fileOf.at("lua_core.u"); }
    std::vector<std::string> ArtFiles() const {
        std::vector<std::string> files;
        for (const std::string& bundle : GameRelease::ArtBundles()) {
            files.push_back(next.fileOf.at(bundle));
        }
        return files;
    }
    // The release is installed whole: the 101 scripts run, its manifest is recorded, its files are verified.
    void ExpectReleaseInstalled() const {
        EXPECT_EQ(Installed(), "101");
        EXPECT_EQ(LoadedVersionScript(), "return 101\n");
        EXPECT_EQ(RecordedManifestHash(), HashOfManifest(next.list.manifestFile));
        for (const auto& entry : GameRelease::Downloads(packaged, next)) {
            ExpectInstalled(entry);
        }
    }
};

TEST_F(InstallRepairNginxTest, ADamagedDownloadedLuaBundleIsFetchedAgainInsteadOfBlockingEveryLaterRun) {
    ASSERT_NO_FATAL_FAILURE(InstallNext());
    struct Damage {
        const char* name;
        void (*apply)(const fs::path& file);
    };
    const std::vector<Damage> damages = {
        {"deleted", [](const fs::path& file) { fs::remove(file); }},
        {"truncated", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
        {"one bit flipped",
         [](const fs::path& file) {
             std::string bytes = TestSupport::ReadFile(file);
             bytes[bytes.size() - 2] ^= 0x01;
             TestSupport::WriteFile(file, bytes);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        damage.apply(Bundles() / CoreFile());
        const size_t before = RequestsFor(CoreFile());
        ASSERT_NO_FATAL_FAILURE(RunAgain());
        ExpectReleaseInstalled();
        EXPECT_EQ(RequestsFor(CoreFile()), before + 1) << "the damaged bundle was not fetched again";
        EXPECT_GE(log.Count(LogType::Error, "ResManager: damaged download " + CoreFile()), 1u);
        // And the run after that needs nothing more.
        const size_t settled = FileRequests(*cdn).size();
        ASSERT_NO_FATAL_FAILURE(RunAgain());
        EXPECT_EQ(FileRequests(*cdn).size(), settled);
    }
}

TEST_F(InstallRepairNginxTest, ADamagedVersionRecordOrManifestNeverRollsTheGameBackToThePackage) {
    ASSERT_NO_FATAL_FAILURE(InstallNext());
    struct Damage {
        const char* name;
        fs::path file;
        bool remove;
    };
    const std::vector<Damage> damages = {
        {"versions.json garbled", Bundles() / "versions.json", false},
        {"versions.json deleted", Bundles() / "versions.json", true},
        {"manifest garbled", Bundles() / next.list.manifestFile, false},
        {"manifest deleted", Bundles() / next.list.manifestFile, true},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        if (damage.remove) {
            fs::remove(damage.file);
        } else {
            std::string bytes = TestSupport::ReadFile(damage.file);
            bytes[bytes.size() / 2] ^= 0x20;
            TestSupport::WriteFile(damage.file, bytes);
        }
        ASSERT_NO_FATAL_FAILURE(RunAgain());
        ExpectReleaseInstalled();
        for (const std::string& file : ArtFiles()) {
            EXPECT_TRUE(fs::exists(Bundles() / file)) << "the stale cleanup deleted a bundle of the release";
        }
    }
}

TEST_F(InstallRepairNginxTest, AManifestThatFailsItsDigestOrDoesNotLoadFailsTheUpdateAndRecordsNothing) {
    const fs::path served = Cdn() / "Android" / next.list.manifestFile;
    const std::string good = TestSupport::ReadFile(served);
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x01;
    // A file that matches its name's digest but is no manifest: the list names it, the CDN serves it.
    const std::string junk = "not a manifest bundle";
    const std::string junkName =
        "main_" + Platform::Crypto::Md5::ToHex(Platform::Crypto::Md5::Hash(junk)) + ".json";
    TestSupport::WriteFile(Cdn() / "Android" / junkName, junk);
    const std::string list = TestSupport::ReadFile(Cdn() / "Android" / "versionlist_101.txt");
    const std::string junkList = junkName + "|" + std::to_string(junk.size()) + list.substr(list.find('\n'));

    struct Case {
        const char* name;
        std::string manifest;
        std::string versionList;
    };
    for (const Case& c :
         {Case{"one byte flipped", flipped, list}, Case{"no manifest inside", good, junkList}}) {
        SCOPED_TRACE(c.name);
        TestSupport::WriteFile(served, c.manifest);
        TestSupport::WriteFile(Cdn() / "Android" / "versionlist_101.txt", c.versionList);
        Machine().ResetForTests();
        ResetResources();
        log.Clear();
        Start();
        ASSERT_TRUE(RunUntilState("ShowUpdateError")) << Machine().CurrentName();
        EXPECT_EQ(Machine().Context().ErrorReasonKey, "update_error_download");
        EXPECT_EQ(Installed(), "");
        EXPECT_EQ(log.Count(LogType::Warning, "StartGame: damaged resources"), 0u)
            << "the update let it through and only the game start caught it";
        EXPECT_FALSE(fs::exists(Bundles() / "versions.json") &&
                     RecordedManifestHash() != HashOfManifest(packaged.list.manifestFile))
            << "a manifest that failed was recorded";
        EXPECT_FALSE(fs::exists(Bundles() / next.list.manifestFile)) << "a manifest that failed was kept";
        EXPECT_FALSE(fs::exists(Bundles() / junkName));
    }
    // Once the CDN serves it right, the retry installs the release.
    TestSupport::WriteFile(served, good);
    TestSupport::WriteFile(Cdn() / "Android" / "versionlist_101.txt", list);
    ASSERT_TRUE(ClickRetry());
    ASSERT_TRUE(RunUntilFinished()) << Machine().CurrentName();
    ExpectReleaseInstalled();
}

TEST_F(InstallRepairNginxTest, EveryHousekeepingCaseIsFollowedByARunThatInstallsTheRelease) {
    ASSERT_NO_FATAL_FAILURE(InstallNext());
    struct Case {
        const char* name;
        void (*prepare)();
        std::string appVersion;
        std::string engineVersion;
        // The bundle files survive (only the records go), so only the manifest is fetched again.
        bool bundlesKept;
    };
    const std::vector<Case> cases = {
        {"wipe requested", [] { PlayerPrefs::SetInt("need_clear_data", 1); }, "1.0.0", "e1", false},
        {"engine changed", [] {}, "1.0.0", "e2", false},
        {"app changed", [] {}, "1.0.1", "e2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        UseRoots({cdn->Url()}, c.appVersion, c.engineVersion);
        const size_t coreBefore = RequestsFor(CoreFile());
        const size_t manifestBefore = RequestsFor(next.list.manifestFile);
        ASSERT_NO_FATAL_FAILURE(RunAgain());
        ExpectReleaseInstalled();
        EXPECT_EQ(RequestsFor(next.list.manifestFile), manifestBefore + 1);
        EXPECT_EQ(RequestsFor(CoreFile()), coreBefore + (c.bundlesKept ? 0 : 1));
        EXPECT_FALSE(PlayerPrefs::HasKey(Framework::Define::PendingBundleCleanupKey));
        // Straight through the download: the game start had nothing to repair.
        EXPECT_EQ(log.Count(LogType::Warning, "StartGame: damaged resources, updating again"), 0u);
    }
}

}  // namespace
