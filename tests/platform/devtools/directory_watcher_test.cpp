// Which changes below watched folders come out of the watcher, with real files on the real kernel.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/devtools/directory_watcher.h"
#include "support/temp_dir.h"

using Platform::DirectoryWatcher;
using Platform::FileChange;
using Platform::FileChangeKind;

namespace {

namespace fs = std::filesystem;

// Turns changes into short texts relative to the root, such as "written Lua/Common/Main.lua", so
// that a test can compare kind, path and order at once. A change without a path gives the kind
// alone, because fs::relative has nothing to work on.
std::vector<std::string> Describe(const std::vector<FileChange>& changes, const fs::path& root) {
    std::vector<std::string> out;
    for (const FileChange& change : changes) {
        const char* kind = change.kind == FileChangeKind::Written   ? "written "
                           : change.kind == FileChangeKind::Removed ? "removed "
                                                                    : "overflow";
        out.push_back(kind + (change.path.empty() ? "" : fs::relative(change.path, root).string()));
    }
    return out;
}

class DirectoryWatcherTest : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir / "content/Lua/Common");
        // The folders must exist before Open, which refuses a missing one; Open then also takes in
        // the folders below the given root.
        std::string error;
        watcher = DirectoryWatcher::Open({(dir / "content").string()}, error);
        ASSERT_TRUE(watcher) << error;
    }

    // What the watcher has now; the kernel queues an event before the call that caused it returns.
    std::vector<std::string> Changes() {
        return Describe(watcher->Poll(std::chrono::milliseconds(0)), dir / "content");
    }

    TestSupport::TempDir dir;
    std::unique_ptr<DirectoryWatcher> watcher;
};

TEST_F(DirectoryWatcherTest, SavesRenamesAndRemovalsAreReportedInOrder) {
    EXPECT_TRUE(Changes().empty());
    // One watch per folder: content, content/Lua and content/Lua/Common.
    EXPECT_EQ(watcher->WatchCount(), 3u);
    TestSupport::WriteFile(dir / "content/Lua/Common/Main.lua", "return 1");
    EXPECT_EQ(Changes(), std::vector<std::string>{"written Lua/Common/Main.lua"});

    // An editor that writes a temporary file and renames it over the original.
    TestSupport::WriteFile(dir / "content/Lua/Common/.Main.lua.tmp", "return 2");
    // The rename gives two changes, the temporary name removed and the final name written. The
    // replaced Main.lua is not reported as removed, so a reader of the changes sees a plain save.
    fs::rename(dir / "content/Lua/Common/.Main.lua.tmp", dir / "content/Lua/Common/Main.lua");
    EXPECT_EQ(Changes(),
              (std::vector<std::string>{"written Lua/Common/.Main.lua.tmp",
                                        "removed Lua/Common/.Main.lua.tmp", "written Lua/Common/Main.lua"}));

    fs::remove(dir / "content/Lua/Common/Main.lua");
    EXPECT_EQ(Changes(), std::vector<std::string>{"removed Lua/Common/Main.lua"});
    EXPECT_TRUE(Changes().empty());
}

TEST_F(DirectoryWatcherTest, FoldersMadeOrMovedInLaterAreWatchedWithTheirFiles) {
    fs::create_directories(dir / "content/Lua/Logic");
    // New folders are not reported themselves. This poll comes before the file is written, so the
    // watcher has had the chance to start watching Logic.
    EXPECT_TRUE(Changes().empty());
    TestSupport::WriteFile(dir / "content/Lua/Logic/Lobby.lua", "return {}");
    EXPECT_EQ(Changes(), std::vector<std::string>{"written Lua/Logic/Lobby.lua"});

    TestSupport::WriteFile(dir / "elsewhere/UI/View.lua", "return {}");
    // View.lua was complete before its folder moved in, so no write happens inside the watched
    // tree. The watcher has to look through the new folder and report the files it finds there as
    // written.
    fs::rename(dir / "elsewhere/UI", dir / "content/Lua/UI");
    EXPECT_EQ(Changes(), std::vector<std::string>{"written Lua/UI/View.lua"});
    TestSupport::WriteFile(dir / "content/Lua/UI/View.lua", "return {1}");
    EXPECT_EQ(Changes(), std::vector<std::string>{"written Lua/UI/View.lua"});

    // A folder moved away takes its watches along and reports nothing under its old name.
    fs::rename(dir / "content/Lua/UI", dir / "elsewhere/UI2");
    // The result is dropped on purpose: it takes up whatever the move itself caused, so the check
    // below sees only the effect of the later write. A watch that stayed on the moved folder would
    // report that write under the old name.
    Changes();
    TestSupport::WriteFile(dir / "elsewhere/UI2/View.lua", "return {2}");
    EXPECT_TRUE(Changes().empty());
}

TEST_F(DirectoryWatcherTest, AWaitIsBoundedAndAMissingFolderIsRefused) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(watcher->Poll(std::chrono::milliseconds(20)).empty());
    // The wait asks for 20 ms; the limit of two seconds leaves room for a busy machine and still
    // catches a poll that blocks.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    std::string error;
    // Failure to open gives a null pointer and a readable reason in the error text, not an
    // exception.
    EXPECT_FALSE(DirectoryWatcher::Open({(dir / "missing").string()}, error));
    EXPECT_THAT(error, testing::HasSubstr("missing cannot be watched"));
}

}  // namespace
