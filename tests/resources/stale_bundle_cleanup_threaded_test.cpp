/*
 * Checks the background removal of downloaded files that the current manifest no longer names. The
 * first test starts the manager, fills the downloads with files to keep and files to drop, and
 * waits for the worker before it looks at the disk, the log and the bundle index. The second runs
 * the worker directly on a directory that does not exist.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bundles/bundle_index.h"
#include "resources/release_support.h"
#include "resources/res_manager.h"
#include "resources/stale_bundle_cleanup.h"

using Framework::ResManager;
using Platform::LogType;

namespace {

class StaleCleanupThreadedTest : public ResTest::ResManagerTest {};

TEST_F(StaleCleanupThreadedTest, WorkerDeletesOnlyWhatTheManifestDoesNotName) {
    const auto release = ResTest::BuildRelease(ResTest::SampleBundles());
    InstallPackage(release);
    ASSERT_TRUE(RunToEnd(ResManager::Initialize()));
    // Checked before the cleanup so that finding the file afterwards proves it was spared.
    ASSERT_TRUE(std::filesystem::exists(Downloads() / "versions.json"));

    std::string upper = release.FileOf("lua_core.u");
    for (char& c : upper) {
        // std::toupper is undefined for negative values, so the character goes through unsigned
        // char first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    TestSupport::WriteFile(Downloads() / upper, "kept: differs only in letter case");
    TestSupport::WriteFile(Downloads() / release.manifestFile, "kept: the manifest");
    TestSupport::WriteFile(Downloads() / "0123456789abcdef0123456789abcdef.u", "stale bundle");
    TestSupport::WriteFile(Downloads() / "main_old.json", "stale manifest");
    TestSupport::WriteFile(Downloads() / "sub" / "nested.u", "subdirectories are not visited");

    ASSERT_TRUE(ResManager::StartStaleCleanup());
    // The worker runs on its own thread; without this wait the checks would race with its
    // deletions and log lines.
    ResManager::WaitForStaleCleanup();

    EXPECT_TRUE(std::filesystem::exists(Downloads() / "versions.json"));
    EXPECT_TRUE(std::filesystem::exists(Downloads() / upper));
    EXPECT_TRUE(std::filesystem::exists(Downloads() / release.manifestFile));
    EXPECT_TRUE(std::filesystem::exists(Downloads() / "sub" / "nested.u"));
    EXPECT_FALSE(std::filesystem::exists(Downloads() / "0123456789abcdef0123456789abcdef.u"));
    EXPECT_FALSE(std::filesystem::exists(Downloads() / "main_old.json"));
    EXPECT_EQ(log.Count(LogType::Log, "StartGame: cleanup stale 0123456789abcdef0123456789abcdef.u"), 1u);
    EXPECT_EQ(log.Count(LogType::Log, "StartGame: cleanup stale main_old.json"), 1u);
    // The text matches any cleanup line, so a total of 2 shows that no third file was reported as
    // removed.
    EXPECT_EQ(log.Count(LogType::Log, "StartGame: cleanup stale"), 2u);
    // The worker read the directory for the index: the next plan finds it current and reads nothing.
    std::vector<std::string> indexed;
    // The returned source tells whether the entries came from the stored index or from a new look
    // at the directory.
    const auto source = Platform::Bundles::BundleIndex::For(Downloads())
                            ->Read([&](const Platform::Bundles::BundleIndex::Files& files) {
                                for (const auto& entry : files.Entries()) {
                                    indexed.push_back(entry.name);
                                }
                            });
    EXPECT_EQ(source, Platform::Bundles::BundleIndex::Source::Index);
    EXPECT_EQ(std::count(indexed.begin(), indexed.end(), "main_old.json"), 0);
    EXPECT_EQ(std::count(indexed.begin(), indexed.end(), release.manifestFile), 1);
}

TEST_F(StaleCleanupThreadedTest, UnreadableDirectoryEndsWithTheNonBlockingWarning) {
    {
        // The worker is joined as it goes out of scope.
        const std::jthread worker =
            Framework::StaleBundleCleanup::Start((dir / "no-such-dir").string(), {"versions.json"});
    }
    // The failure ends as a warning on the worker and does not reach the caller.
    EXPECT_EQ(log.Count(LogType::Warning, "StartGame: bundle cleanup failed (not blocking) "), 1u);
}

}  // namespace
