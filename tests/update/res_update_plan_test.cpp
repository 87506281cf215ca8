// What the resource update decides to fetch, from a versionlist and the files of a real download directory.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/version_manager.h"
#include "resources/bundle_inventory.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"
#include "update/res_update.h"

using Framework::BundleInventory;
using Framework::ResUpdate;

namespace {

class ResUpdatePlanTest : public TestSupport::EngineTest {
  protected:
    ResUpdatePlanTest() {
        Framework::VersionManager::Reset();
        BundleInventory::ResetPackage();
        TestSupport::WriteFile(dir / "package" / "res_version.txt", "1");
        TestSupport::WriteFile(dir / "package" / "Bundles" / "versionlist_1.txt",
                               "main_pkg.json|10\npacked.u|7\n");
    }
    ~ResUpdatePlanTest() override {
        BundleInventory::ResetPackage();
        Framework::VersionManager::Reset();
    }

    std::filesystem::path Bundles() const { return dir / "data" / "Bundles"; }
    void Local(const std::string& name, size_t size) {
        TestSupport::WriteFile(Bundles() / name, std::string(size, 'b'));
    }

    static std::vector<std::string> Names(const ResUpdate::Plan& plan) {
        std::vector<std::string> names;
        for (const auto& file : plan.files) {
            names.push_back(file.file);
        }
        return names;
    }
};

TEST_F(ResUpdatePlanTest, CountsOnlyMissingChangedAndPartialFiles) {
    const auto inventory = BundleInventory::Parse(
        "main_new.json|20\n"
        "same.u|5\n"      // present with its size: skipped
        "partial.u|10\n"  // 4 bytes of an unfinished download: only the tail is planned
        "short.u|10\n"    // a short file under the final name is no resumable prefix: fetched whole
        "longer.u|3\n"    // longer locally: deleted and fetched whole
        "zero.u|0\n"      // size unknown: always fetched
        "PACKED.U|9\n"    // the app package carries it: never fetched, local copy deleted
        "missing.u|6\n");
    ASSERT_TRUE(inventory);
    Local("same.u", 5);
    Local("partial.u.part", 4);
    Local("short.u", 4);
    Local("longer.u", 8);
    Local("zero.u", 2);
    Local("packed.u", 3);

    const ResUpdate::Plan plan = ResUpdate::MakePlan(*inventory, ResUpdate::ScanLocal(Bundles().string()));

    EXPECT_EQ(Names(plan), (std::vector<std::string>{"main_new.json", "longer.u", "missing.u", "partial.u",
                                                     "short.u", "zero.u"}));
    EXPECT_EQ(plan.bytes, 20 + 3 + 6 + (10 - 4) + 10 + 0);
    EXPECT_FALSE(std::filesystem::exists(Bundles() / "zero.u"));
    EXPECT_FALSE(std::filesystem::exists(Bundles() / "longer.u"));
    EXPECT_FALSE(std::filesystem::exists(Bundles() / "packed.u"));
    EXPECT_TRUE(std::filesystem::exists(Bundles() / "same.u"));
    EXPECT_TRUE(std::filesystem::exists(Bundles() / "partial.u.part"));
}

TEST_F(ResUpdatePlanTest, AManifestOnlyListHasTheManifestAsItsOneCandidate) {
    const auto inventory = BundleInventory::Parse("main_only.json|12\n");
    ASSERT_TRUE(inventory);
    const ResUpdate::Plan plan = ResUpdate::MakePlan(*inventory, ResUpdate::ScanLocal(Bundles().string()));
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"main_only.json"}));
    EXPECT_EQ(plan.bytes, 12);
}

TEST_F(ResUpdatePlanTest, HashesComeFromBundleNamesOnly) {
    EXPECT_EQ(ResUpdate::HashOf("0123abcd.u"), "0123abcd");
    EXPECT_EQ(ResUpdate::HashOf("0123abcd.U"), "0123abcd");
    EXPECT_EQ(ResUpdate::HashOf("main_0123.json"), "");
    EXPECT_EQ(ResUpdate::VersionListUrl("http://cdn/Android", 7), "http://cdn/Android/versionlist_7.txt");
}

}  // namespace
