// reelpack with several content folders: a later folder overlays the earlier ones file by file, which must
// give exactly the release of one folder holding the merged files.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bundles/bundle_test_support.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Both content folders hold files for each of these bundles, so the overlay changes the two of
// them.
constexpr const char* kOverlayLayout = R"({"bundles": [
    {"name": "lua_core.u", "files": ["Lua/Common/**"], "packaged": true},
    {"name": "art.u", "files": ["Art/**"], "prefix": 16}]})";

// The environment variable wins. Otherwise the path is derived from the running test program
// through Linux's /proc: a test at /build/tests/t looks for /build/tools/reelpack.
fs::path Reelpack() {
    if (const char* overridden = std::getenv("REELSHELL_REELPACK")) {
        return overridden;
    }
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "reelpack";
}

// Keys are paths relative to the root, so two releases in different folders compare equal when
// their files have the same names and bytes. Empty directories do not count.
std::map<std::string, std::vector<uint8_t>> Tree(const fs::path& root) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), root).generic_string()] = BundleTest::ReadBytes(entry.path());
        }
    }
    return files;
}

class ReelpackOverlayTest : public ::testing::Test {
  protected:
    // Version.lua is in both folders with different content, extra.txt only in the later one, and
    // the rest only in the base, which covers replacing, adding and keeping a file.
    ReelpackOverlayTest() {
        TestSupport::WriteFile(dir / "layout.json", kOverlayLayout);
        TestSupport::WriteFile(dir / "base/Lua/Common/Main.lua", "return require('Common.Version')");
        TestSupport::WriteFile(dir / "base/Lua/Common/Version.lua", "return 100");
        TestSupport::WriteFile(dir / "base/Art/reels.json", R"({"reels": 5})");
        TestSupport::WriteFile(dir / "next/Lua/Common/Version.lua", "return 101");
        TestSupport::WriteFile(dir / "next/Art/extra.txt", "added by the next release");
    }

    // Exit code of reelpack on the given content folders, writing release 101 into `out`.
    int Pack(const std::vector<fs::path>& content, const fs::path& out) {
        std::vector<std::string> args = {Reelpack().string()};
        // The order of the folders is the order of precedence: a later one overrides an earlier
        // one.
        for (const fs::path& folder : content) {
            args.insert(args.end(), {"--content", folder.string()});
        }
        args.insert(args.end(), {"--layout", (dir / "layout.json").string(), "--out", out.string(),
                                 "--res-version", "101", "--app-version", "1.0.0", "--quiet"});
        // Each run sends its output to the same file, so a test should read it before packing
        // again.
        return TestSupport::ChildProcess::Run({.args = args, .env = {}, .outputFile = dir / "output.txt"},
                                              std::chrono::seconds(60));
    }

    TestSupport::TempDir dir;
};

TEST_F(ReelpackOverlayTest, ALaterFolderReplacesAndAddsFilesAsIfTheyWereMergedIntoOne) {
    ASSERT_EQ(Pack({dir / "base", dir / "next"}, dir / "overlaid"), 0)
        << TestSupport::ReadFile(dir / "output.txt");

    fs::copy(dir / "base", dir / "merged", fs::copy_options::recursive);
    // Without overwrite_existing the copy would fail on Version.lua, which the base has already
    // put there.
    fs::copy(dir / "next", dir / "merged",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_EQ(Pack({dir / "merged"}, dir / "single"), 0) << TestSupport::ReadFile(dir / "output.txt");
    EXPECT_EQ(Tree(dir / "overlaid"), Tree(dir / "single"));

    // And the overlay did change the release: the base alone packs other bundles.
    ASSERT_EQ(Pack({dir / "base"}, dir / "base-only"), 0);
    EXPECT_NE(Tree(dir / "overlaid"), Tree(dir / "base-only"));
}

TEST_F(ReelpackOverlayTest, AMissingOverlayFolderFailsTheBuildAndWritesNothing) {
    // The base folder exists, so the failure can come only from the later one.
    EXPECT_EQ(Pack({dir / "base", dir / "no-such-folder"}, dir / "out"), 1);
    EXPECT_NE(TestSupport::ReadFile(dir / "output.txt").find("no-such-folder: not a folder"),
              std::string::npos)
        << TestSupport::ReadFile(dir / "output.txt");
    EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace
