/*
 * Checks where a bundle file is found on disk and whether it counts as part of the package. Small
 * files are written into the download and package directories of a temporary folder, and the
 * handler is asked for them by name, with or without an expected length. The answer for package
 * membership depends on the packaged version list, which is read once and kept, so a test that
 * adds a list later has to reset the inventory first.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "boot/version_manager.h"
#include "platform/bundles/asset_bundles.h"
#include "resources/bundle_inventory.h"
#include "resources/res_bundle_handler.h"
#include "support/engine_fixture.h"

using Framework::BundleInventory;
using Framework::ResBundleHandler;

namespace {

class ResBundleHandlerTest : public TestSupport::EngineTest {
  protected:
    // Sets the packaged version to 100, so versionlist_100.txt is the list that counts. No list is
    // written here, and a test starts without one.
    ResBundleHandlerTest() {
        Platform::Bundles::AssetBundles::Reset();
        Framework::VersionManager::Reset();
        BundleInventory::ResetPackage();
        TestSupport::WriteFile(dir / "package" / "res_version.txt", "100\n");
    }
    ~ResBundleHandlerTest() override {
        BundleInventory::ResetPackage();
        Framework::VersionManager::Reset();
        Platform::Bundles::AssetBundles::Reset();
    }
    std::filesystem::path Downloaded(const std::string& file) { return dir / "data" / "Bundles" / file; }
    std::filesystem::path Packaged(const std::string& file) { return dir / "package" / "Bundles" / file; }
    // The path starts with a leftover value, so the check also proves that a failed lookup empties
    // it. Results are given relative to the test folder to keep them comparable.
    std::string Path(const std::string& file, int64_t expected) {
        std::string path = "stale";
        const bool found = ResBundleHandler::TryGetLocalPath(file, path, expected);
        EXPECT_EQ(found, !path.empty()) << file;
        return found ? std::filesystem::relative(path, dir.Path()).string() : "<none>";
    }
};

TEST_F(ResBundleHandlerTest, DownloadedCopyOfTheRightLengthFirstThenThePackage) {
    TestSupport::WriteFile(Downloaded("a.u"), "12345");
    TestSupport::WriteFile(Packaged("a.u"), "package");
    TestSupport::WriteFile(Downloaded("b.u"), "123");
    EXPECT_EQ(Path("a.u", 5), "data/Bundles/a.u");
    EXPECT_EQ(Path("a.u", 0), "data/Bundles/a.u");  // no size to compare
    EXPECT_EQ(Path("a.u", -1), "data/Bundles/a.u");
    // The download has 5 bytes and 6 are expected. The package copy is returned although it has 7,
    // so its length is not compared.
    EXPECT_EQ(Path("a.u", 6), "package/Bundles/a.u");  // a partial download is passed over
    // The download has 3 bytes instead of 4, and there is no package copy to fall back on.
    EXPECT_EQ(Path("b.u", 4), "<none>");
    EXPECT_EQ(Path("c.u", 0), "<none>");
}

TEST_F(ResBundleHandlerTest, NamesThatLeaveTheDirectoryHaveNoPath) {
    // These files lie exactly where "../escape.u" would lead from either Bundles directory, so the
    // name is refused although a file exists there.
    TestSupport::WriteFile(dir / "data" / "escape.u", "x");
    TestSupport::WriteFile(dir / "package" / "escape.u", "x");
    for (const char* name : {"../escape.u", "..", "sub/a.u", "sub\\a.u", "", "/etc/passwd"}) {
        EXPECT_EQ(Path(name, 0), "<none>") << name;
        EXPECT_FALSE(ResBundleHandler::IsInPackage(name)) << name;
    }
}

TEST_F(ResBundleHandlerTest, PackageMembershipByInventoryWhenFoundElseByProbing) {
    TestSupport::WriteFile(Packaged("probed.u"), "x");
    // Without a version list the answer comes from looking for the file itself.
    EXPECT_TRUE(ResBundleHandler::IsInPackage("probed.u"));
    EXPECT_FALSE(ResBundleHandler::IsInPackage("listed.u"));

    // The calls above have already stored the missing list, so the new one would go unnoticed
    // without this reset.
    BundleInventory::ResetPackage();
    // The name is listed in capitals and asked for in small letters, which shows that case is
    // ignored. No file of that name exists.
    TestSupport::WriteFile(Packaged("versionlist_100.txt"), "main_ab.json|1\nLISTED.U|1\n");
    EXPECT_TRUE(ResBundleHandler::IsInPackage("listed.u"));  // the list is trusted without looking
    EXPECT_TRUE(ResBundleHandler::IsInPackage("main_ab.json"));
    // The file is still on disk, but once a list is found, it alone decides.
    EXPECT_FALSE(ResBundleHandler::IsInPackage("probed.u"));
}

}  // namespace
