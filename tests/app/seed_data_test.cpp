// Seeding a fleet client's data directory from an updated one: digest-named downloads are shared as hard
// links, everything a client changes in place is its own copy, and the device identity and logs stay behind.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/seed_data.h"
#include "support/temp_dir.h"

namespace SeedDataTests {

namespace fs = std::filesystem;
using App::SeedData;
using App::SeedFailure;

ino_t Inode(const fs::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(SeedDataTest, DigestNamedDownloadsAreLinkedTheRestCopiedIdentityAndLogsLeftOut) {
    TestSupport::TempDir dir;
    const fs::path seed = dir / "seed";
    const std::string bundle = "0123456789abcdef0123456789ABCDEF.u";
    const std::string manifest = "main_0123456789abcdef0123456789abcdef.json";
    for (const std::string& name :
         {bundle, manifest, std::string("versions.json"), std::string("x.u.part")}) {
        TestSupport::WriteFile(seed / "Bundles" / name, name);
    }
    for (const char* name :
         {"settings.db", "res_version.txt", "device_uuid", "service.log.jsonl", "reelshell.log"}) {
        TestSupport::WriteFile(seed / name, name);
    }
    TestSupport::WriteFile(seed / "devserver" / "client.pub", "a helper's file");

    const fs::path client = dir / "client-00000";
    const App::SeedResult result = SeedData::Populate(seed.string(), client.string());
    ASSERT_TRUE(result.Succeeded()) << result.message;
    EXPECT_EQ(result.linked, 2);
    EXPECT_EQ(result.copied, 4);
    EXPECT_FALSE(result.fellBackToCopies);
    EXPECT_EQ(Inode(client / "Bundles" / bundle), Inode(seed / "Bundles" / bundle));
    EXPECT_EQ(Inode(client / "Bundles" / manifest), Inode(seed / "Bundles" / manifest));
    for (const char* copied :
         {"Bundles/versions.json", "Bundles/x.u.part", "settings.db", "res_version.txt"}) {
        SCOPED_TRACE(copied);
        ASSERT_TRUE(fs::exists(client / copied));
        EXPECT_NE(Inode(client / copied), Inode(seed / copied));
        EXPECT_EQ(TestSupport::ReadFile(client / copied), TestSupport::ReadFile(seed / copied));
    }
    for (const char* left : {"device_uuid", "service.log.jsonl", "reelshell.log", "devserver"}) {
        EXPECT_FALSE(fs::exists(client / left)) << left;
    }
    // A client's change to its own settings is not its neighbours'.
    TestSupport::WriteFile(client / "settings.db", "changed");
    EXPECT_EQ(TestSupport::ReadFile(seed / "settings.db"), "settings.db");

    // Seeding again (a second run over the same data root) replaces what is there.
    const App::SeedResult again = SeedData::Populate(seed.string(), client.string());
    ASSERT_TRUE(again.Succeeded()) << again.message;
    EXPECT_EQ(TestSupport::ReadFile(client / "settings.db"), "settings.db");
}

TEST(SeedDataTest, NamesAreJudgedByTheirDigestAndAMissingSeedIsSaidSo) {
    struct Case {
        std::string name;
        bool digestNamed;
    };
    const std::vector<Case> cases = {
        {"0123456789abcdef0123456789abcdef.u", true},
        {"0123456789ABCDEF0123456789abcdef.U", true},
        {"main_0123456789abcdef0123456789abcdef.json", true},
        {"0123456789abcdef.u", false},
        {"0123456789abcdef0123456789abcdeg.u", false},
        {"versions.json", false},
        {"main_.json", false},
        {"0123456789abcdef0123456789abcdef.u.part", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeedData::IsDigestNamed(c.name), c.digestNamed) << c.name;
    }
    TestSupport::TempDir dir;
    const App::SeedResult result = SeedData::Populate((dir / "none").string(), (dir / "client").string());
    EXPECT_EQ(result.failure, SeedFailure::NoSeed);
    EXPECT_NE(result.message.find("does not exist"), std::string::npos);
}

}  // namespace SeedDataTests
