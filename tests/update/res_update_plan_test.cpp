// What the resource update decides to fetch, from a versionlist and the files of a real download directory,
// as the directory's index vouches for them: the first plan scans, later ones believe the index while the
// directory is unchanged and read the directory's names again when it changed behind their back.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/version_manager.h"
#include "platform/bundles/bundle_index.h"
#include "platform/bundles/version_list.h"
#include "platform/crypto/md5.h"
#include "resources/bundle_inventory.h"
#include "resources/res_bundle_handler.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"
#include "update/res_update.h"
#include "update/res_update_plan.h"

using Framework::BundleInventory;
using Framework::ResUpdate;
using Framework::ResUpdatePlan;
using Platform::Bundles::BundleIndex;

namespace {

namespace fs = std::filesystem;

std::string Md5Name(const std::string& content) {
    return Platform::Crypto::Md5::ToHex(Platform::Crypto::Md5::Hash(content)) + ".u";
}

class ResUpdatePlanTest : public TestSupport::EngineTest {
  protected:
    ResUpdatePlanTest() {
        Framework::VersionManager::Reset();
        BundleInventory::ResetPackage();
        BundleIndex::ForgetLoaded();
        TestSupport::WriteFile(dir / "package" / "res_version.txt", "1");
        TestSupport::WriteFile(dir / "package" / "Bundles" / "versionlist_1.txt",
                               "main_pkg.json|10\npacked.u|7\n");
        fs::create_directories(Bundles());
    }
    ~ResUpdatePlanTest() override {
        BundleIndex::ForgetLoaded();
        BundleInventory::ResetPackage();
        Framework::VersionManager::Reset();
    }

    fs::path Bundles() const { return dir / "data" / "Bundles"; }
    void Local(const std::string& name, size_t size) {
        TestSupport::WriteFile(Bundles() / name, std::string(size, 'b'));
    }

    ResUpdatePlan Plan(const std::string& text) {
        const std::optional<Platform::Bundles::VersionList> list =
            Platform::Bundles::VersionList::Parse(text);
        EXPECT_TRUE(list) << text;
        return list ? ResUpdatePlan::Make(*list, BundleInventory::Package(), *ResUpdate::Index())
                    : ResUpdatePlan{};
    }
    // A later run of the app: nothing of the index is held in memory, it is read from its file again.
    static void Restart() { BundleIndex::ForgetLoaded(); }

    static std::vector<std::string> Names(const ResUpdatePlan& plan) {
        std::vector<std::string> names;
        for (const auto& file : plan.files) {
            names.push_back(file.file);
        }
        return names;
    }
};

TEST_F(ResUpdatePlanTest, CountsOnlyMissingChangedAndPartialFiles) {
    Local("same.u", 5);
    Local("partial.u.part", 4);
    Local("short.u", 4);
    Local("longer.u", 8);
    Local("zero.u", 2);
    Local("packed.u", 3);

    const ResUpdatePlan plan = Plan(
        "main_new.json|20\n"
        "same.u|5\n"      // present with its size: skipped
        "partial.u|10\n"  // 4 bytes of an unfinished download: only the tail is planned
        "short.u|10\n"    // a short file under the final name is no resumable prefix: fetched whole
        "longer.u|3\n"    // longer locally: deleted and fetched whole
        "zero.u|0\n"      // size unknown: always fetched
        "PACKED.U|9\n"    // the app package carries it: never fetched, local copy deleted
        "missing.u|6\n");

    EXPECT_EQ(Names(plan), (std::vector<std::string>{"main_new.json", "partial.u", "short.u", "longer.u",
                                                     "zero.u", "missing.u"}));
    EXPECT_EQ(plan.bytes, 20 + (10 - 4) + 10 + 3 + 0 + 6);
    EXPECT_EQ(plan.source, BundleIndex::Source::Scan) << "a directory without an index is scanned";
    EXPECT_FALSE(fs::exists(Bundles() / "zero.u"));
    EXPECT_FALSE(fs::exists(Bundles() / "longer.u"));
    EXPECT_FALSE(fs::exists(Bundles() / "packed.u"));
    EXPECT_TRUE(fs::exists(Bundles() / "same.u"));
    EXPECT_TRUE(fs::exists(Bundles() / "partial.u.part"));
    EXPECT_EQ(plan.files[1].bytesOnDisk, 4) << "the batch is told the partial length, so it need not look";
}

TEST_F(ResUpdatePlanTest, AManifestOnlyListHasTheManifestAsItsOneCandidate) {
    const ResUpdatePlan plan = Plan("main_only.json|12\n");
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"main_only.json"}));
    EXPECT_EQ(plan.bytes, 12);
}

TEST_F(ResUpdatePlanTest, ARepeatedNameKeepsItsFirstPlaceAndItsLastSize) {
    const ResUpdatePlan plan = Plan("main_m.json|1\nb.u|2\na.u|3\nB.U|7\n");
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"main_m.json", "b.u", "a.u"}));
    EXPECT_EQ(plan.bytes, 1 + 7 + 3);
}

TEST_F(ResUpdatePlanTest, HashesComeFromBundleNamesAndTheManifestsDigest) {
    const std::string digest = "0123456789abcdef0123456789ABCDEF";
    EXPECT_EQ(ResUpdate::HashOf("0123abcd.u"), "0123abcd");
    EXPECT_EQ(ResUpdate::HashOf("0123abcd.U"), "0123abcd");
    EXPECT_EQ(ResUpdate::HashOf("main_" + digest + ".json"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(ResUpdate::HashOf("MAIN_" + digest + ".JSON"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(ResUpdate::HashOf("main_0123.json"), "") << "no digest: checked by its size";
    EXPECT_EQ(ResUpdate::HashOf("versions.json"), "");
    EXPECT_EQ(ResUpdate::VersionListUrl("http://cdn/Android", 7), "http://cdn/Android/versionlist_7.txt");
}

TEST_F(ResUpdatePlanTest, AnUnchangedDirectoryIsTakenFromTheIndexAndOnlyPartialFilesAreLookedAt) {
    Local("a.u", 5);
    Local("b.u.part", 2);
    const std::string list = "main_m.json|1\na.u|5\nb.u|9\n";
    EXPECT_EQ(Plan(list).source, BundleIndex::Source::Scan);
    Restart();
    ASSERT_TRUE(fs::exists(Bundles().string() + ".index")) << "the index is kept beside the directory";

    // Growing a partial file changes nothing the directory shows, and its new length is still found.
    TestSupport::WriteFile(Bundles() / "b.u.part", std::string(6, 'b'));
    const ResUpdatePlan plan = Plan(list);
    EXPECT_EQ(plan.source, BundleIndex::Source::Index);
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"main_m.json", "b.u"}));
    EXPECT_EQ(plan.bytes, 1 + (9 - 6));
}

TEST_F(ResUpdatePlanTest, FilesChangedBehindTheIndexsBackEndInACorrectPlan) {
    const std::string kept = "kept content";
    const std::string deleted = "deleted content";
    const std::string replaced = "replaced content";
    const std::string added = "added content";
    for (const std::string* content : {&kept, &deleted, &replaced}) {
        TestSupport::WriteFile(Bundles() / Md5Name(*content), *content);
    }
    std::string list = "main_m.json|1\n";
    for (const std::string* content : {&kept, &deleted, &replaced, &added}) {
        list += Md5Name(*content) + "|" + std::to_string(content->size()) + "\n";
    }
    ASSERT_EQ(Names(Plan(list)), (std::vector<std::string>{"main_m.json", Md5Name(added)}));
    Restart();

    fs::remove(Bundles() / Md5Name(deleted));
    // Another file of the same length put in its place (a new inode), and a file the index never saw.
    const fs::path stranger = Bundles() / "stranger";
    TestSupport::WriteFile(stranger, std::string(replaced.size(), 'x'));
    fs::rename(stranger, Bundles() / Md5Name(replaced));
    TestSupport::WriteFile(Bundles() / Md5Name(added), added);

    const ResUpdatePlan plan = Plan(list);
    EXPECT_EQ(plan.source, BundleIndex::Source::Listing);
    // The files of the right length the index does not vouch for are handed to the batch, which checks them
    // against their digest (from what is on disk, so nothing is fetched again when they are right).
    EXPECT_EQ(Names(plan),
              (std::vector<std::string>{"main_m.json", Md5Name(deleted), Md5Name(replaced), Md5Name(added)}));
    EXPECT_EQ(plan.bytes, 1 + static_cast<int64_t>(deleted.size()));
    EXPECT_EQ(plan.files[2].bytesOnDisk, static_cast<int64_t>(replaced.size()));
}

TEST_F(ResUpdatePlanTest, AFileTruncatedInPlaceIsPlannedOnceItsUseFoundItShort) {
    // A change inside a file shows nowhere in its directory: the index still vouches for it until the file is
    // used, where its length is checked, and the check takes it out of the index.
    const std::string content = "a bundle that will be cut short";
    const std::string name = Md5Name(content);
    TestSupport::WriteFile(Bundles() / name, content);
    const std::string list = "main_m.json|1\n" + name + "|" + std::to_string(content.size()) + "\n";
    ASSERT_EQ(Names(Plan(list)), (std::vector<std::string>{"main_m.json"}));
    ASSERT_EQ(truncate((Bundles() / name).c_str(), 10), 0);

    std::string path;
    EXPECT_FALSE(
        Framework::ResBundleHandler::TryGetLocalPath(name, path, static_cast<int64_t>(content.size())));
    const ResUpdatePlan plan = Plan(list);
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"main_m.json", name}));
    EXPECT_EQ(plan.bytes, 1 + static_cast<int64_t>(content.size()));
}

TEST_F(ResUpdatePlanTest, ADamagedIndexIsRebuiltFromAScan) {
    Local("a.u", 5);
    const std::string list = "main_m.json|1\na.u|5\n";
    Plan(list);
    const std::string indexPath = Bundles().string() + ".index";
    for (const std::string& damage : {std::string("garbage"), TestSupport::ReadFile(indexPath).substr(0, 40),
                                      std::string("reelshell bundle index 1\nstamp -\n5 1 a.u\nend 7\n")}) {
        SCOPED_TRACE(damage);
        TestSupport::WriteFile(indexPath, damage);
        Restart();
        const ResUpdatePlan plan = Plan(list);
        EXPECT_EQ(plan.source, BundleIndex::Source::Scan);
        EXPECT_EQ(Names(plan), (std::vector<std::string>{"main_m.json"}));
    }
}

}  // namespace
