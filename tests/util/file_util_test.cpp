/*
 * Checks FileUtil against real files in a temporary directory: path rules, whole-file reads and
 * writes, deletes, renames, copies and folder listings. FileUtilTest gives each test its own
 * directory and log capture; a test builds its files with TestSupport helpers or std::filesystem,
 * calls FileUtil, then compares the bytes on disk, the tree and the Error lines. The tests keep
 * apart quiet results, as for an empty path, and failures that must log one line each.
 * FileUtilListingTest adds a set tree with a link back to its root.
 */
#include "util/file_util.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "platform/engine/application.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Framework::FileUtil;
using Platform::LogType;
using TestSupport::LogCapture;
using TestSupport::ReadFile;
using TestSupport::TempDir;
using TestSupport::WriteFile;
using Names = FileUtil::Names;

class FileUtilTest : public ::testing::Test {
  protected:
    // `name` inside the test's directory, as the string the shell passes around.
    std::string At(const std::string& name) const { return (dir / name).string(); }

    // Only Error messages are returned, so an empty result says nothing about warnings.
    std::vector<std::string> Errors() const { return log.Messages(LogType::Error); }

    // Every entry below the test directory, relative to it, to show that a failure left nothing behind.
    Names Tree() const {
        Names names;
        // The iterator lists links to directories but does not enter them, which is its default,
        // so a link cycle cannot trap it.
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
            names.push_back(entry.path().lexically_relative(dir.Path()).string());
        }
        // Directory iteration has no guaranteed order; sorting makes two snapshots comparable with
        // ==.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    LogCapture log;
};

std::string Relative(const std::string& path, const std::string& root) {
    return fs::path(path).lexically_relative(root).string();
}

// The order of the input is kept, so comparisons also check how a listing is sorted. value()
// throws on an empty optional, so a listing that failed breaks the test instead of passing for an
// empty one.
Names RelativeAll(const std::optional<Names>& paths, const std::string& root) {
    Names out;
    for (const std::string& path : paths.value()) {
        out.push_back(Relative(path, root));
    }
    return out;
}

TEST(FileUtilPathTest, NormalisesSeparatorsAndExtensions) {
    EXPECT_EQ(FileUtil::FormatToEnginePath("C:\\game\\res\\a.png"), "C:/game/res/a.png");
    EXPECT_EQ(FileUtil::FormatToSysFilePath("a\\b/c\\"), "a/b/c/");
    EXPECT_EQ(FileUtil::FormatToEnginePath(""), "");

    // Only the last dot of the last path component counts, and the result is lower-cased:
    // "dir/b.tar.GZ" gives ".gz", while the dot in "dir.v2/noext" is ignored with either kind of
    // slash. A final dot gives no extension, and a name like ".hidden" is an extension as a whole.
    const std::vector<std::pair<std::string, std::string>> extensions = {
        {"a.PNG", ".png"},     {"dir/b.tar.GZ", ".gz"},    {"noext", ""},          {"dir.v2/noext", ""},
        {"dir.v2\\noext", ""}, {"trailing.", ""},          {".hidden", ".hidden"}, {"", ""},
        {"x/Ünï.LUA", ".lua"}, {"with space.Txt", ".txt"},
    };
    for (const auto& [path, extension] : extensions) {
        EXPECT_EQ(FileUtil::GetFileExtension(path), extension) << path;
    }
}

TEST(FileUtilPathTest, MapsPathsInsideTheDataDirectoryToAssetPaths) {
    // The paths are set for the whole process, so the old values are kept here and put back at the
    // end. The loop uses EXPECT and not ASSERT, so a failing case still reaches the restoring
    // call.
    const std::string oldPersistent = Platform::Application::PersistentDataPath();
    const std::string oldData = Platform::Application::DataPath();
    struct Case {
        std::string dataPath;
        std::string fullPath;
        std::optional<std::string> assetPath;
    };
    // The result begins at the last component of the data path, "Assets". "/app/Assets2/x.png"
    // guards the component boundary: it shares the prefix but lies in another folder. An empty
    // path on either side maps to nothing.
    const std::vector<Case> cases = {
        {"/app/Assets", "/app/Assets/Lua/main.lua", "Assets/Lua/main.lua"},
        {"/app/Assets", "\\app\\Assets\\Lua\\main.lua", "Assets/Lua/main.lua"},
        {"/app/Assets", "/app/Assets", "Assets"},
        {"/app/Assets/", "/app/Assets/x.png", "Assets/x.png"},
        {"/app/Assets", "/app/Assets2/x.png", std::nullopt},
        {"/app/Assets", "/other/x.png", std::nullopt},
        {"/app/Assets", "", std::nullopt},
        {"", "/app/Assets/x.png", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataPath + " | " + c.fullPath);
        Platform::Application::SetPaths("/persistent", c.dataPath);
        EXPECT_EQ(FileUtil::FullPathToAssetPath(c.fullPath), c.assetPath);
    }
    Platform::Application::SetPaths(oldPersistent, oldData);
}

TEST_F(FileUtilTest, WritesReplaceTheWholeFileAndReadBackExactly) {
    // Braces, mixed line endings, a missing final newline and Korean and Chinese text must all
    // survive unchanged, so neither formatting nor newline translation may touch the content.
    const std::string text = "첫 줄 {0}\n第二行\r\nlast";
    // Contains zero bytes and ends with the three bytes of a UTF-8 byte order mark, so a read that
    // stopped at a NUL or altered the mark would show.
    const FileUtil::Bytes bytes = {0x00, 0xFF, 0x0A, 0x00, 0xEF, 0xBB, 0xBF};
    const std::vector<std::string> names = {"plain.txt", "with space/and more.txt", "ünïcödé/ファイル.txt",
                                            "deep/er/still/x.bin"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = At(name);
        // Writes 5000 characters first, so that the much shorter text has to replace the file; an
        // overwrite in place would leave a tail of z behind.
        ASSERT_TRUE(FileUtil::WriteAllText(path, std::string(5000, 'z')));
        ASSERT_TRUE(FileUtil::WriteAllText(path, text));
        EXPECT_EQ(ReadFile(path), text);
        EXPECT_EQ(FileUtil::ReadAllText(path), text);

        ASSERT_TRUE(FileUtil::WriteAllBytes(path, bytes));
        EXPECT_EQ(FileUtil::ReadAllBytes(path), bytes);

        // Each line is ended with "\n", the last one too, and the empty line in the middle comes
        // back as an element of its own.
        ASSERT_TRUE(FileUtil::WriteAllLines(path, {"one", "", "three"}));
        EXPECT_EQ(ReadFile(path), "one\n\nthree\n");
        EXPECT_EQ(FileUtil::ReadAllLines(path), (Names{"one", "", "three"}));

        // An empty file reads as an empty value, not as nullopt, which is kept for a read that
        // found no file or failed.
        ASSERT_TRUE(FileUtil::WriteAllBytes(path, {}));
        EXPECT_EQ(FileUtil::ReadAllBytes(path), FileUtil::Bytes{});
        EXPECT_EQ(FileUtil::ReadAllText(path), "");
        EXPECT_EQ(FileUtil::ReadAllLines(path), Names{});
    }
    EXPECT_TRUE(Errors().empty());
    // Nothing but the files themselves: no temporaries are left beside them.
    EXPECT_EQ(Tree(), (Names{"deep", "deep/er", "deep/er/still", "deep/er/still/x.bin", "plain.txt",
                             "with space", "with space/and more.txt", "ünïcödé", "ünïcödé/ファイル.txt"}));
}

TEST_F(FileUtilTest, WriteOverAReadOnlyFileLeavesItWritable) {
    const std::string path = At("res_version.txt");
    WriteFile(path, "1.0.0");
    // Replaces the mode with read permission for owner and group only. After the write the owner
    // must have gained write permission, the group must still be able to read, and others must not
    // have been let in.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    ASSERT_TRUE(FileUtil::WriteAllText(path, "1.0.1"));
    EXPECT_EQ(ReadFile(path), "1.0.1");
    const fs::perms mode = fs::status(path).permissions();
    EXPECT_NE(mode & fs::perms::owner_write, fs::perms::none);
    EXPECT_NE(mode & fs::perms::group_read, fs::perms::none);
    EXPECT_EQ(mode & fs::perms::others_read, fs::perms::none) << "a replaced file keeps its narrow mode";
}

TEST_F(FileUtilTest, TextReadsDropAUtf8ByteOrderMarkAndSplitEveryLineEnding) {
    struct Case {
        std::string content;
        std::string text;
        Names lines;
    };
    // A byte order mark is dropped only at the very start, so "x" followed by one keeps it. "\r\n"
    // ends one line and not two, a lone "\r" ends one as well, and a final line ending adds no
    // empty line: "a\r\nb\r\n" gives two lines, "\n" gives a single empty one.
    const std::vector<Case> cases = {
        {"\xEF\xBB\xBFversion=3\n", "version=3\n", {"version=3"}},
        {"\xEF\xBB\xBF", "", {}},
        {"a\r\nb\r\n", "a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", "a\rb\r", {"a", "b"}},
        {"a\n\nb", "a\n\nb", {"a", "", "b"}},
        {"\n", "\n", {""}},
        {"\r\n\r\n", "\r\n\r\n", {"", ""}},
        {"x\xEF\xBB\xBF", "x\xEF\xBB\xBF", {"x\xEF\xBB\xBF"}},
    };
    const std::string path = At("text.txt");
    for (const Case& c : cases) {
        // PrintToString escapes line endings and non-printing bytes, which keeps the trace
        // readable.
        SCOPED_TRACE(::testing::PrintToString(c.content));
        WriteFile(path, c.content);
        EXPECT_EQ(FileUtil::ReadAllText(path), c.text);
        EXPECT_EQ(FileUtil::ReadAllLines(path), c.lines);
        const std::optional<FileUtil::Bytes> bytes = FileUtil::ReadAllBytes(path);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.content) << "bytes are never altered";
    }
    ASSERT_TRUE(FileUtil::WriteAllText(path, "\xEF\xBB\xBFgiven"));
    // Compared through the test helper's ReadFile, because ReadAllText would strip the mark and
    // hide whether it was written.
    EXPECT_EQ(ReadFile(path), "\xEF\xBB\xBFgiven") << "a write adds no mark and keeps one that is given";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FileUtilTest, MissingFilesAndEmptyPathsGiveNothingQuietly) {
    // Covers an empty path, a missing file in an existing folder, and a missing file whose folder
    // is missing too. Reads give nullopt, while DeleteFile counts an absent file as done and
    // returns true.
    for (const std::string& path : {std::string(), At("missing.txt"), At("no/such/dir/file.txt")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FileUtil::ReadAllText(path), std::nullopt);
        EXPECT_EQ(FileUtil::ReadAllLines(path), std::nullopt);
        EXPECT_EQ(FileUtil::ReadAllBytes(path), std::nullopt);
        EXPECT_TRUE(FileUtil::DeleteFile(path));
    }
    EXPECT_FALSE(FileUtil::WriteAllText("", "x"));
    EXPECT_FALSE(FileUtil::WriteAllBytes("", {1}));
    EXPECT_FALSE(FileUtil::WriteAllLines("", {"x"}));
    EXPECT_FALSE(FileUtil::RenameFile("", At("b")));
    EXPECT_FALSE(FileUtil::RenameFile(At("missing"), At("b")));
    EXPECT_FALSE(FileUtil::CopyFile("", At("b")));
    EXPECT_FALSE(FileUtil::CopyFile(At("missing"), At("b")));
    EXPECT_TRUE(Errors().empty());
    // The empty tree shows that a rename or copy with no source does not leave a target behind.
    EXPECT_TRUE(Tree().empty());
}

// Failures that reach the file system: each gives false or nothing and exactly its own log line, with the
// path written literally even when it holds braces.
TEST_F(FileUtilTest, FailuresAreLoggedWithTheirOperationsTextAndChangeNothing) {
    // The braces would be taken for a placeholder if a path were ever used as part of a format
    // string.
    const std::string folder = At("odd {0} folder");
    const std::string blocker = At("blocker");
    fs::create_directories(folder);
    WriteFile(blocker, "i am a file");
    WriteFile(At("odd {0} folder/inside.txt"), "keep");
    WriteFile(At("src.txt"), "source");

    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture anything; the paths they need
        // come in as arguments. The return value is true on success, which is why the reads are
        // reduced to has_value().
        bool (*run)(const std::string& folder, const std::string& blocker, const std::string& src);
        std::string prefix;
    };
    const std::vector<Case> cases = {
        {"ReadAllText of a folder",
         [](auto& f, auto&, auto&) { return FileUtil::ReadAllText(f).has_value(); },
         "ReadAllText failed! path = " + folder + " with err = "},
        {"ReadAllLines of a folder",
         [](auto& f, auto&, auto&) { return FileUtil::ReadAllLines(f).has_value(); },
         "ReadAllLines failed! path = " + folder + " with err = "},
        {"ReadAllBytes of a folder",
         [](auto& f, auto&, auto&) { return FileUtil::ReadAllBytes(f).has_value(); },
         "ReadAllBytes failed! path = " + folder + " with err = "},
        {"WriteAllText onto a folder", [](auto& f, auto&, auto&) { return FileUtil::WriteAllText(f, "x"); },
         "WriteAllText failed! path = " + folder + " with err = "},
        {"WriteAllBytes below a file",
         [](auto&, auto& b, auto&) {
             // The blocker is a regular file, so no folder can be made at its path and the write
             // fails before there is any file to write.
             return FileUtil::WriteAllBytes(b + "/x.bin", {1, 2});
         },
         "WriteAllBytes failed! path = " + blocker + "/x.bin with err = "},
        {"WriteAllLines onto a folder",
         [](auto& f, auto&, auto&) { return FileUtil::WriteAllLines(f, {"a"}); },
         "WriteAllLines failed! path = " + folder + " with err = "},
        {"WriteAllText to a trailing slash",
         [](auto& f, auto&, auto&) { return FileUtil::WriteAllText(f + "/", "x"); },
         "WriteAllText failed! path = " + folder + "/ with err = "},
        {"ClearDir of a file", [](auto&, auto& b, auto&) { return FileUtil::ClearDir(b); },
         "ClearDir failed! path = " + blocker + " with err = "},
        {"RenameFile onto a folder", [](auto& f, auto&, auto& s) { return FileUtil::RenameFile(s, f); },
         "RenameFile failed! path = " + At("src.txt") + " with err = "},
        {"RenameFile below a file",
         [](auto&, auto& b, auto& s) { return FileUtil::RenameFile(s, b + "/x.txt"); },
         "RenameFile failed! path = " + At("src.txt") + " with err = "},
        {"CopyFile onto a folder", [](auto& f, auto&, auto& s) { return FileUtil::CopyFile(s, f); },
         "CopyFile failed! formFile = " + At("src.txt") + ", toFile = " + folder + ", with err = "},
        {"CopyFile onto itself", [](auto&, auto&, auto& s) { return FileUtil::CopyFile(s, s); },
         "CopyFile failed! formFile = " + At("src.txt") + ", toFile = " + At("src.txt") + ", with err = "},
        {"CheckDirAndCreateWhenNeeded on a file",
         [](auto&, auto& b, auto&) { return FileUtil::CheckDirAndCreateWhenNeeded(b); },
         "CheckDirAndCreateWhenNeeded failed! path = " + blocker + " with err = "},
        {"CheckFileAndCreateDirWhenNeeded below a file",
         [](auto&, auto& b, auto&) { return FileUtil::CheckFileAndCreateDirWhenNeeded(b + "/x/y.txt"); },
         "CheckFileAndCreateDirWhenNeeded failed! path = " + blocker + "/x/y.txt with err = "},
    };
    // Taken once, after the setup and before the first case, so a temporary file or half-made
    // folder left by any case shows up in that case's comparison. It holds names only; the
    // contents are compared after the loop.
    const Names before = Tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, the errors of earlier cases would add up and the check for exactly one
        // line would fail from the second case on.
        log.Clear();
        EXPECT_FALSE(c.run(folder, blocker, At("src.txt")));
        const std::vector<std::string> errors = Errors();
        // Must be an ASSERT, since errors[0] is read next and would not exist in an empty list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with(c.prefix)) << errors[0];
        EXPECT_GT(errors[0].size(), c.prefix.size()) << "the error text names the cause";
        EXPECT_EQ(Tree(), before);
    }
    EXPECT_EQ(ReadFile(blocker), "i am a file");
    EXPECT_EQ(ReadFile(At("src.txt")), "source");
    EXPECT_EQ(ReadFile(At("odd {0} folder/inside.txt")), "keep");
}

TEST_F(FileUtilTest, ReadsRefuseSpecialFilesInsteadOfBlocking) {
    const std::string fifo = At("pipe");
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here, so a plain open would hang the test. Mode 0600 lets the owner read and write,
    // which rules out missing permission as the cause of the failure.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(FileUtil::ReadAllText(fifo), std::nullopt);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Errors()[0].starts_with("ReadAllText failed! path = " + fifo + " with err = "))
        << Errors()[0];
}

// A tree with read-only files and folders, a link to an outside folder and a link to an outside file.
void MakeTree(const TempDir& dir, const std::string& root) {
    WriteFile(dir / (root + "/a.txt"), "a");
    WriteFile(dir / (root + "/sub/b.txt"), "b");
    WriteFile(dir / (root + "/sub/deeper/c with space.txt"), "c");
    fs::create_directories(dir / (root + "/empty"));
    // Lies beside the root and not under it, so it survives unless a delete goes through one of
    // the two links.
    WriteFile(dir / "outside/keep.txt", "keep");
    fs::create_directory_symlink(dir / "outside", dir / (root + "/sub/link-to-outside"));
    fs::create_symlink(dir / "outside/keep.txt", dir / (root + "/file-link"));
    fs::permissions(dir / (root + "/a.txt"), fs::perms::owner_read);
    // Comes last because without write permission on the folder nothing more could be created in
    // it. For the same reason an ordinary user cannot remove the file inside until the folder is
    // made writable again, which the delete has to manage.
    fs::permissions(dir / (root + "/sub/deeper"), fs::perms::owner_read | fs::perms::owner_exec);
}

TEST_F(FileUtilTest, DeleteDirectoryRemovesTheTreeButNeverFollowsLinks) {
    MakeTree(dir, "bundles");
    FileUtil::DeleteDirectory(At("bundles"));
    EXPECT_FALSE(fs::exists(At("bundles")));
    EXPECT_EQ(ReadFile(At("outside/keep.txt")), "keep");

    // A link given as the folder itself goes; its target stays.
    fs::create_directory_symlink(dir / "outside", dir / "alias");
    FileUtil::DeleteDirectory(At("alias"));
    // symlink_status looks at the link itself; a plain exists would look at whatever the link
    // points to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(At("alias"))));
    EXPECT_EQ(ReadFile(At("outside/keep.txt")), "keep");

    // DeleteDirectory reports a missing folder, a file or an empty path by exception and logs
    // nothing, unlike DeleteDir, which returns true for the same three.
    EXPECT_THROW(FileUtil::DeleteDirectory(At("missing")), System::IOException);
    EXPECT_THROW(FileUtil::DeleteDirectory(At("outside/keep.txt")), System::IOException);
    EXPECT_THROW(FileUtil::DeleteDirectory(""), System::IOException);
    EXPECT_EQ(ReadFile(At("outside/keep.txt")), "keep");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FileUtilTest, ClearDirLeavesAnEmptyFolderWhateverWasThere) {
    MakeTree(dir, "full");
    // Covers a full tree with links and read-only parts, a folder that does not exist and has to
    // be made along with its parent, and one that is already empty.
    for (const std::string name : {"full", "missing/nested", "empty-already"}) {
        SCOPED_TRACE(name);
        fs::create_directories(At("empty-already"));
        EXPECT_TRUE(FileUtil::ClearDir(At(name)));
        EXPECT_TRUE(fs::is_directory(At(name)));
        EXPECT_TRUE(fs::is_empty(At(name)));
    }
    EXPECT_EQ(ReadFile(At("outside/keep.txt")), "keep");

    const Names before = Tree();
    // An empty path counts as success and touches nothing; in particular it must not be taken for
    // the current directory.
    EXPECT_TRUE(FileUtil::ClearDir(""));
    EXPECT_EQ(Tree(), before);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FileUtilTest, DeleteDirAndDeleteFileSucceedWhenNothingIsLeftToDelete) {
    MakeTree(dir, "gone");
    EXPECT_TRUE(FileUtil::DeleteDir(At("gone")));
    EXPECT_FALSE(fs::exists(At("gone")));
    EXPECT_EQ(ReadFile(At("outside/keep.txt")), "keep");
    // The second call finds nothing left and still succeeds, so a caller may repeat a delete
    // without checking first.
    EXPECT_TRUE(FileUtil::DeleteDir(At("gone")));
    EXPECT_TRUE(FileUtil::DeleteDir(""));
    // A file is not a folder, so DeleteDir leaves it, and a folder is not a file for DeleteFile.
    EXPECT_TRUE(FileUtil::DeleteDir(At("outside/keep.txt")));
    // True here means only that there was no file to delete; the folder stays, as the next check
    // of its content shows.
    EXPECT_TRUE(FileUtil::DeleteFile(At("outside")));
    EXPECT_EQ(ReadFile(At("outside/keep.txt")), "keep");

    WriteFile(At("read-only.txt"), "x");
    fs::permissions(At("read-only.txt"), fs::perms::owner_read);
    // The target never exists, so an existence check that follows links would take this link for
    // absent and leave it in place.
    fs::create_symlink(At("nowhere"), At("dangling"));
    fs::create_symlink(At("outside/keep.txt"), At("file-link"));
    for (const std::string name : {"read-only.txt", "dangling", "file-link"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(FileUtil::DeleteFile(At(name)));
        // Asks about the link itself. For "dangling", a plain exists would return false even if
        // the link were still there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(At(name))));
    }
    EXPECT_EQ(ReadFile(At("outside/keep.txt")), "keep");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FileUtilTest, RenameAndCopyReplaceTheTargetAndCreateItsFolder) {
    WriteFile(At("new.txt"), "new");
    WriteFile(At("old.txt"), "old");
    // A read-only target must not stop the rename from replacing it.
    fs::permissions(At("old.txt"), fs::perms::owner_read);

    EXPECT_TRUE(FileUtil::RenameFile(At("new.txt"), At("old.txt")));
    EXPECT_FALSE(fs::exists(At("new.txt")));
    EXPECT_EQ(ReadFile(At("old.txt")), "new");

    // Neither "moved here" nor, further down, "copies/one" exists beforehand; rename and copy both
    // have to create the folders of their target.
    EXPECT_TRUE(FileUtil::RenameFile(At("old.txt"), At("moved here/ünï.txt")));
    EXPECT_EQ(ReadFile(At("moved here/ünï.txt")), "new");

    // Renaming a file onto itself succeeds, whereas CopyFile onto itself is one of the logged
    // failures above.
    EXPECT_TRUE(FileUtil::RenameFile(At("moved here/ünï.txt"), At("moved here/ünï.txt")));
    EXPECT_EQ(ReadFile(At("moved here/ünï.txt")), "new") << "renaming onto itself loses nothing";

    // Longer than the new content, so a copy that did not cut the old file off would leave its
    // tail behind.
    WriteFile(At("target.txt"), "a much longer old target");
    EXPECT_TRUE(FileUtil::CopyFile(At("moved here/ünï.txt"), At("target.txt")));
    EXPECT_EQ(ReadFile(At("target.txt")), "new");
    EXPECT_TRUE(FileUtil::CopyFile(At("target.txt"), At("copies/one/two.txt")));
    EXPECT_EQ(ReadFile(At("copies/one/two.txt")), "new");
    EXPECT_EQ(ReadFile(At("moved here/ünï.txt")), "new");
    EXPECT_TRUE(Errors().empty());
    // The old names are gone after the renames, while the source of the first copy is still
    // listed. No helper files may remain.
    EXPECT_EQ(Tree(), (Names{"copies", "copies/one", "copies/one/two.txt", "moved here", "moved here/ünï.txt",
                             "target.txt"}));
}

TEST_F(FileUtilTest, CreateDirHelpersMakeMissingFoldersOnly) {
    // Creates the parents of the path but not the file itself. The repeated call finds the folder
    // in place and must succeed as well.
    EXPECT_TRUE(FileUtil::CheckFileAndCreateDirWhenNeeded(At("a/b/c.txt")));
    EXPECT_TRUE(fs::is_directory(At("a/b")));
    EXPECT_FALSE(fs::exists(At("a/b/c.txt")));
    EXPECT_TRUE(FileUtil::CheckFileAndCreateDirWhenNeeded(At("a/b/c.txt")));
    EXPECT_TRUE(FileUtil::CheckDirAndCreateWhenNeeded(At("x/y z/ü")));
    EXPECT_TRUE(fs::is_directory(At("x/y z/ü")));
    EXPECT_TRUE(FileUtil::CheckDirAndCreateWhenNeeded(At("x")));
    // An empty path is refused with false and no log line here, whereas ClearDir and DeleteDir
    // answer true to it.
    EXPECT_FALSE(FileUtil::CheckDirAndCreateWhenNeeded(""));
    EXPECT_FALSE(FileUtil::CheckFileAndCreateDirWhenNeeded(""));
    EXPECT_TRUE(Errors().empty());
}

// Adds a tree under "res" to the fixture, built in the constructor so that it is complete before a
// test body runs. The names mix upper and lower case, a missing extension, a space, non-ASCII
// letters and a double extension.
class FileUtilListingTest : public FileUtilTest {
  protected:
    FileUtilListingTest() {
        for (const std::string name : {"a.PNG", "b.jpg", "noext", "with space.png", "sub/c.png",
                                       "sub/deep/d.txt", "sub/deep/ünï.png", "sub/e.png.bak"}) {
            WriteFile(dir / ("res/" + name), name);
        }
        fs::create_directories(dir / "res/sub/empty");
        // A link back to the root must neither loop nor list the tree twice.
        fs::create_directory_symlink(dir / "res", dir / "res/sub/loop");
        // Has no trailing slash, so root + "/" is exactly the prefix each listed path has to start
        // with.
        root = At("res");
    }

    // Hides the free function of the same name inside the tests of this fixture and strips the
    // root from a whole listing at once.
    Names Relative(const std::optional<Names>& paths) const { return RelativeAll(paths, root); }

    std::string root;
};

TEST_F(FileUtilListingTest, ExtensionFilterComparesLowerCaseExtensionsExactly) {
    const Names png = {".png"};
    const Names upper = {".PNG"};
    const Names several = {".jpg", ".txt", ""};
    const Names none;
    struct Case {
        const char* name;
        // A null pointer means no filter at all, which differs from an empty list: the empty list
        // selects nothing, or everything when exclude is set.
        const Names* extensions;
        bool exclude;
        bool topOnly;
        Names expected;
    };
    // The file's extension is lower-cased before the comparison but the list entries are not, so
    // ".png" finds "a.PNG" while ".PNG" finds nothing. An empty entry selects files without an
    // extension. "sub/e.png.bak" counts as ".bak" and so stays in when png is excluded. The
    // expected lists are in sorted order, and the comparison requires that order.
    const std::vector<Case> cases = {
        {"all files",
         nullptr,
         false,
         false,
         {"a.PNG", "b.jpg", "noext", "sub/c.png", "sub/deep/d.txt", "sub/deep/ünï.png", "sub/e.png.bak",
          "with space.png"}},
        {"png only", &png, false, false, {"a.PNG", "sub/c.png", "sub/deep/ünï.png", "with space.png"}},
        {"upper-case list entry", &upper, false, false, {}},
        {"all but png", &png, true, false, {"b.jpg", "noext", "sub/deep/d.txt", "sub/e.png.bak"}},
        {"several with no extension", &several, false, false, {"b.jpg", "noext", "sub/deep/d.txt"}},
        {"empty list", &none, false, false, {}},
        {"empty list excluded", &none, true, true, {"a.PNG", "b.jpg", "noext", "with space.png"}},
        {"png at the top", &png, false, true, {"a.PNG", "with space.png"}},
        {"top only", nullptr, false, true, {"a.PNG", "b.jpg", "noext", "with space.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Names> found =
            c.topOnly ? FileUtil::GetSpecifyFilesInFolderTopOnly(root, c.extensions, c.exclude)
                      : FileUtil::GetSpecifyFilesInFolder(root, c.extensions, c.exclude);
        ASSERT_TRUE(found);
        EXPECT_EQ(Relative(found), c.expected);
        // Relative would also turn a path outside the root into some relative name, so the prefix
        // is checked separately on the full paths.
        for (const std::string& path : *found) {
            EXPECT_TRUE(path.starts_with(root + "/")) << path;
        }
    }
    EXPECT_EQ(FileUtil::GetAllFilesInFolder(root), FileUtil::GetSpecifyFilesInFolder(root));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FileUtilListingTest, PatternMatchesWholeFileNamesWithStarAndQuestionMark) {
    const std::vector<std::pair<std::string, Names>> cases = {
        {"*.png", {"sub/c.png", "sub/deep/ünï.png", "with space.png"}},
        {"*.PNG", {"a.PNG"}},
        {"?.png", {"sub/c.png"}},
        {"???.png", {"sub/deep/ünï.png"}},
        {"*.*",
         {"a.PNG", "b.jpg", "noext", "sub/c.png", "sub/deep/d.txt", "sub/deep/ünï.png", "sub/e.png.bak",
          "with space.png"}},
        {"*",
         {"a.PNG", "b.jpg", "noext", "sub/c.png", "sub/deep/d.txt", "sub/deep/ünï.png", "sub/e.png.bak",
          "with space.png"}},
        {"*png*", {"sub/c.png", "sub/deep/ünï.png", "sub/e.png.bak", "with space.png"}},
        {"no?xt", {"noext"}},
        {"*.p*g", {"sub/c.png", "sub/deep/ünï.png", "with space.png"}},
        {"*.*.*", {"sub/e.png.bak"}},
        {"noext?", {}},
        {"", {}},
        {"../*", {}},
        {"sub/*", {}},
        {"ü*", {"sub/deep/ünï.png"}},
    };
    for (const auto& [pattern, expected] : cases) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(Relative(FileUtil::GetSpecifyFilesInFolder(root, pattern)), expected);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FileUtilListingTest, DirectoryListingIsRecursiveWithoutFollowingLinks) {
    // "sub/loop" is listed because it leads to a directory, but nothing beneath it appears, since
    // the link is not entered.
    EXPECT_EQ(Relative(FileUtil::GetAllDirsInFolder(root)),
              (Names{"sub", "sub/deep", "sub/empty", "sub/loop"}));
    // A folder without subfolders gives an empty list, not nullopt, which stands for a failed
    // listing.
    EXPECT_EQ(Relative(FileUtil::GetAllDirsInFolder(root + "/sub/deep")), Names{});
}

TEST_F(FileUtilListingTest, ListingsOfNoFolderGiveNothing) {
    // An empty path gives nullopt without a log line; the missing folder and the plain file below
    // give nullopt with one.
    EXPECT_EQ(FileUtil::GetSpecifyFilesInFolder(""), std::nullopt);
    EXPECT_EQ(FileUtil::GetSpecifyFilesInFolderTopOnly(""), std::nullopt);
    EXPECT_EQ(FileUtil::GetSpecifyFilesInFolder("", "*"), std::nullopt);
    EXPECT_EQ(FileUtil::GetAllDirsInFolder(""), std::nullopt);
    EXPECT_TRUE(Errors().empty());

    // Both calls checked against these prefixes log under the name GetSpecifyFilesInFolder,
    // although one of them is made through GetAllFilesInFolder.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {At("missing"), "GetSpecifyFilesInFolder failed! path = " + At("missing") + " with err = "},
        {root + "/b.jpg", "GetSpecifyFilesInFolder failed! path = " + root + "/b.jpg with err = "},
    };
    for (const auto& [path, prefix] : cases) {
        SCOPED_TRACE(path);
        log.Clear();
        EXPECT_EQ(FileUtil::GetAllFilesInFolder(path), std::nullopt);
        EXPECT_EQ(FileUtil::GetSpecifyFilesInFolder(path, "*"), std::nullopt);
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_TRUE(errors[0].starts_with(prefix)) << errors[0];
        EXPECT_TRUE(errors[1].starts_with(prefix)) << errors[1];
        log.Clear();
        EXPECT_EQ(FileUtil::GetAllDirsInFolder(path), std::nullopt);
        EXPECT_EQ(FileUtil::GetSpecifyFilesInFolderTopOnly(path), std::nullopt);
        // One line for each of the two calls; only their number is checked, not their text.
        EXPECT_EQ(Errors().size(), 2u);
    }
}

}  // namespace
