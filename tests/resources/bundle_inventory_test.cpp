/*
 * Checks how a version list of "file|size" lines becomes an inventory, and how the packaged
 * inventory is found and kept. The parse tests feed text directly and cover trimming, repeats,
 * missing sizes and names that contain path parts. The package tests write real files:
 * res_version.txt gives the version, which selects the list to read, and the result is held until
 * it is reset. A list must therefore be in place before the first request for it.
 */
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "boot/version_manager.h"
#include "resources/bundle_inventory.h"
#include "support/engine_fixture.h"

using Framework::BundleInventory;
using Platform::LogType;

namespace {

TEST(BundleInventoryParseTest, LinesNamesAndSizes) {
    // The first named line is the manifest; later lines are bundles. Indentation, carriage returns
    // and blank lines have no effect.
    const auto inventory = BundleInventory::Parse(
        "  main_ab.json|100\r\n\r\n"
        "a.u|10\n"
        "|77\n"       // no name: skipped, and its size not counted
        "b.u\n"       // no size
        "c.u|lots\n"  // not a number
        "A.U|15\n"    // a repeat, ignoring case: the last size wins, both are counted
        "   \n");
    ASSERT_TRUE(inventory);
    EXPECT_EQ(inventory->ManifestFile, "main_ab.json");
    EXPECT_EQ(inventory->ManifestSize, 100);
    // a.u, b.u and c.u: the repeat A.U falls on the existing a.u entry instead of adding a fourth.
    EXPECT_EQ(inventory->Bundles.size(), 3u);
    EXPECT_EQ(inventory->Bundles.at("a.u"), 15);
    EXPECT_EQ(inventory->Bundles.at("b.u"), 0);
    EXPECT_EQ(inventory->Bundles.at("c.u"), 0);
    // 100 for the manifest, then 10 and 15 for the two a.u lines. The entries without a usable
    // size add 0, and the nameless 77 is left out.
    EXPECT_EQ(inventory->TotalBytes, 125);
    // Parsing alone does not mark an inventory as loaded; the package test below sees the flag set
    // for a list read from the package.
    EXPECT_FALSE(inventory->IsLoaded);
    EXPECT_TRUE(inventory->Contains("B.u"));
    EXPECT_TRUE(inventory->Contains("MAIN_AB.JSON"));
    EXPECT_FALSE(inventory->Contains("d.u"));
    EXPECT_FALSE(inventory->Contains(""));
}

TEST(BundleInventoryParseTest, OnlyTheManifestLine) {
    const auto inventory = BundleInventory::Parse("main_ab.json|5");
    ASSERT_TRUE(inventory);
    EXPECT_TRUE(inventory->Bundles.empty());
    // The manifest's own size is part of the total.
    EXPECT_EQ(inventory->TotalBytes, 5);
}

TEST(BundleInventoryParseTest, EmptyAndHostileListsGiveNothing) {
    struct Case {
        const char* text;
        bool logged;
    };
    // Lists without a manifest name give nothing and stay silent. A name with a path separator or
    // a bare ".." is refused with an error, and one such line rejects the whole list even after a
    // good manifest line.
    const Case cases[] = {
        {"", false},
        {"\n \r\n\t\n", false},
        {"|12\n", false},
        {"../main_ab.json|1\n", true},
        {"main_ab.json|1\nsub/a.u|2\n", true},
        {"main_ab.json|1\nsub\\a.u|2\n", true},
        {"main_ab.json|1\n..|2\n", true},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps one case's errors out of the next one's count.
        TestSupport::LogCapture log;
        EXPECT_FALSE(BundleInventory::Parse(c.text)) << c.text;
        EXPECT_EQ(log.Count(LogType::Error, "BundleInventory: versionlist refused"), c.logged ? 1u : 0u)
            << c.text;
    }
}

class BundleInventoryPackageTest : public TestSupport::EngineTest {
  protected:
    // Version 100 makes versionlist_100.txt the list to look for. Both the version and the
    // inventory are kept between calls, so both are cleared before a test and again after it.
    BundleInventoryPackageTest() {
        Framework::VersionManager::Reset();
        BundleInventory::ResetPackage();
        TestSupport::WriteFile(dir / "package" / "res_version.txt", "100\n");
    }
    ~BundleInventoryPackageTest() override {
        BundleInventory::ResetPackage();
        Framework::VersionManager::Reset();
    }
};

TEST_F(BundleInventoryPackageTest, MissingPackageListWarnsOnceAndIsNotLoaded) {
    const BundleInventory& package = BundleInventory::Package();
    EXPECT_FALSE(package.IsLoaded);
    EXPECT_TRUE(package.ManifestFile.empty());
    // The second request must not warn again: the missing list is remembered just as a found one
    // would be.
    BundleInventory::Package();
    EXPECT_EQ(log.Count(LogType::Warning,
                        "BundleInventory: 包内清单缺失（Bundles/versionlist_100.txt），退单文件探测兜底"),
              1u);
}

TEST_F(BundleInventoryPackageTest, PackageListIsReadOnceFromThePackagedVersion) {
    TestSupport::WriteFile(dir / "package" / "Bundles" / "versionlist_100.txt", "main_ab.json|9\na.u|3\n");
    const BundleInventory& package = BundleInventory::Package();
    EXPECT_TRUE(package.IsLoaded);
    EXPECT_EQ(package.ManifestFile, "main_ab.json");
    // With the file gone, the next lookup can succeed from the kept inventory alone. After the
    // reset the list is looked for again and is missing.
    std::filesystem::remove(dir / "package" / "Bundles" / "versionlist_100.txt");
    EXPECT_TRUE(BundleInventory::Package().Contains("a.u"));
    BundleInventory::ResetPackage();
    EXPECT_FALSE(BundleInventory::Package().IsLoaded);
}

}  // namespace
