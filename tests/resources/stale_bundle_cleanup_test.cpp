/*
 * Checks which file names the cleanup of downloads has to spare, and when it must not run at all.
 * BuildKeepSet combines the manifest's bundle files with the registry's "Main" version and gives
 * either a complete set or nothing. No file is touched here.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/bundles/manifest.h"
#include "platform/bundles/versions_registry.h"
#include "resources/res_manager.h"
#include "resources/stale_bundle_cleanup.h"

using Framework::StaleBundleCleanup;
using Platform::Bundles::Manifest;
using Platform::Bundles::ManifestBundle;
using Platform::Bundles::ManifestVersion;
using Platform::Bundles::VersionsRegistry;

namespace {

std::shared_ptr<const Manifest> TwoBundles() {
    std::string error;
    // One file name is in upper case so that the lowering of names in the keep set can be seen.
    auto manifest = Manifest::Create(
        {ManifestBundle{"a.u", "AAAA.u", "", 1, {}}, ManifestBundle{"b.u", "bbbb.u", "", 1, {}}}, {}, &error);
    EXPECT_TRUE(manifest) << error;
    return manifest;
}

TEST(StaleBundleCleanupTest, KeepSetHoldsBundleFilesManifestAndVersionsFileInLowerCase) {
    const auto manifest = TwoBundles();
    VersionsRegistry registry;
    registry.Set(ManifestVersion{"Main", "ab12", 10, "", nullptr});
    const auto keep = StaleBundleCleanup::BuildKeepSet(manifest.get(), &registry);
    ASSERT_TRUE(keep);
    // The manifest's file name is derived from its version: "Main" and "ab12" give
    // "main_ab12.json".
    EXPECT_EQ(*keep, (StaleBundleCleanup::KeepSet{"aaaa.u", "bbbb.u", "main_ab12.json", "versions.json"}));
}

// Each call lacks one ingredient: a manifest, bundles in it, a registry, a "Main" entry or its
// hash. The answer is then no set at all, because a partial one would mark files still in use as
// stale.
TEST(StaleBundleCleanupTest, NothingToKeepByMeansNoCleanup) {
    const auto manifest = TwoBundles();
    std::string error;
    const auto empty = Manifest::Create({}, {}, &error);
    VersionsRegistry withMain;
    withMain.Set(ManifestVersion{"Main", "ab12", 10, "", nullptr});
    VersionsRegistry withoutMain;
    withoutMain.Set(ManifestVersion{"Other", "ab12", 10, "", nullptr});
    VersionsRegistry hashless;
    hashless.Set(ManifestVersion{"Main", "", 0, "", nullptr});
    EXPECT_FALSE(StaleBundleCleanup::BuildKeepSet(nullptr, &withMain));
    EXPECT_FALSE(StaleBundleCleanup::BuildKeepSet(empty.get(), &withMain));
    EXPECT_FALSE(StaleBundleCleanup::BuildKeepSet(manifest.get(), nullptr));
    EXPECT_FALSE(StaleBundleCleanup::BuildKeepSet(manifest.get(), &withoutMain));
    EXPECT_FALSE(StaleBundleCleanup::BuildKeepSet(manifest.get(), &hashless));
}

TEST(StaleBundleCleanupTest, ManagerWithoutManifestStartsNoWorker) {
    // The manager's state is static, so a manifest from an earlier test has to be cleared first.
    Framework::ResManager::Reset();
    EXPECT_FALSE(Framework::ResManager::StartStaleCleanup());
}

}  // namespace
