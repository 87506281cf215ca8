// Runs the reelpack program (built beside this test program) and reads what it wrote with the package's
// own readers.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/bundles/asset_bundles.h"
#include "platform/bundles/bundle_file.h"
#include "platform/bundles/bundle_offset_finder.h"
#include "platform/bundles/bundle_test_support.h"
#include "platform/bundles/manifest_version.h"
#include "platform/bundles/version_list.h"
#include "support/temp_dir.h"

// Starts reelpack on a small content tree, keeps its exit code and both output streams, and then
// opens the written release with the same readers the app uses: versionlist, manifest, bundle file
// and asset loader. ReelpackTest makes fresh content and a layout for each test, Arguments builds
// a complete command line, and Tree turns an output directory into a map that can be compared. The
// later tests cover repeatable output and the two kinds of refusal: exit code 1 for a layout or
// content that cannot be packed, 2 for a bad command line.
extern char** environ;

using namespace Platform::Bundles;
namespace fs = std::filesystem;

namespace {

// An exitCode of -1 means that the program did not start or did not end by itself, as when a
// signal killed it; err carries a message if it could not be started.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The environment variable wins; otherwise the path is worked out from the running test, so
// build/tests/t leads to build/tools/reelpack.
fs::path Executable() {
    if (const char* overridden = std::getenv("REELSHELL_REELPACK")) {
        return overridden;
    }
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "reelpack";
}

// Sends the child's two streams to files in workDir, waits for its end and reads them back. Each
// call reuses the same two files, so the returned Outcome is what keeps a run's text.
Outcome RunReelpack(const fs::path& workDir, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), Executable().string());
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, so that vector must not change from here
    // until the spawn. The program path was therefore inserted before.
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    // The argument array has to end with a null pointer.
    argv.push_back(nullptr);
    const std::string outPath = (workDir / "stdout.txt").string();
    const std::string errPath = (workDir / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are opened in the child only. O_TRUNC clears what an earlier run left,
    // so a search cannot match old text.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // posix_spawn takes argv[0] as a path and does not search PATH. Passing environ gives the
    // child the test's own environment.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // Freed before the result is looked at, so both ways out of the function are covered.
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    // A non-zero result means there is no child, so there is nothing to wait for.
    if (spawned != 0) {
        outcome.err = "cannot start " + arguments[0];
        return outcome;
    }
    int status = 0;
    // The files are read only after the child has ended; earlier they could be incomplete.
    waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only for a normal exit, hence the test before it.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = TestSupport::ReadFile(outPath);
    outcome.err = TestSupport::ReadFile(errPath);
    return outcome;
}

constexpr const char* kLayout = R"({"bundles": [
    {"name": "lua_core.u", "files": ["Lua/Common/**"], "packaged": true},
    {"name": "lua_logic.u", "files": ["Lua/*.lua"], "dependencies": ["lua_core.u"], "packaged": true},
    {"name": "ui.u", "files": ["AssetsPackage/ui/**", "Data/*.json"], "dependencies": ["lua_core.u"],
     "prefix": 300}]})";

class ReelpackTest : public ::testing::Test {
  protected:
    ReelpackTest() {
        TestSupport::WriteFile(content / "Lua/Common/Main.lua", "return require('Common.Tools.event')");
        TestSupport::WriteFile(content / "Lua/Common/Tools/event.lua", "return {}");
        TestSupport::WriteFile(content / "Lua/GameMain.lua", "GameMain = {}");
        TestSupport::WriteFile(content / "AssetsPackage/ui/launch.prefab", R"({"name": "launch"})");
        // These eight bytes are the signature that opens a PNG file; no picture data follows.
        TestSupport::WriteFile(content / "AssetsPackage/ui/logo.png", std::string("\x89PNG\r\n\x1a\n", 8));
        TestSupport::WriteFile(content / "Data/board.json", R"({"reels": 5})");
        // No pattern of kLayout matches this file, so it must not turn up in the manifest.
        TestSupport::WriteFile(content / "Unlisted/readme.txt", "not packed");
        TestSupport::WriteFile(layout, kLayout);
    }

    // The tests look for these values again: 12 in the file names and in res_version.txt, and both
    // app versions and the server code in version.json.
    std::vector<std::string> Arguments(const fs::path& out, const fs::path& package) const {
        return {"--content",
                content.string(),
                "--layout",
                layout.string(),
                "--out",
                out.string(),
                "--res-version",
                "12",
                "--app-version",
                "1.4.0",
                "--server-code",
                "prod",
                "--review-app-version",
                "1.5.0",
                "--package",
                package.string()};
    }

    // Maps each regular file's path relative to root to its bytes. Two releases in different
    // directories therefore compare equal when names and contents agree; times and empty
    // directories do not count.
    static std::map<std::string, std::vector<uint8_t>> Tree(const fs::path& root) {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) {
                files[fs::relative(entry.path(), root).generic_string()] =
                    BundleTest::ReadBytes(entry.path());
            }
        }
        return files;
    }

    // Must stay ahead of content and layout, whose initialisers use it: members are initialised in
    // the order they are declared.
    TestSupport::TempDir dir;
    fs::path content = dir / "content";
    fs::path layout = dir / "layout.json";
};

}  // namespace

TEST_F(ReelpackTest, HelpDescribesTheCommandLineAndTheLayout) {
    const Outcome outcome = RunReelpack(dir.Path(), {"--help"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    for (const char* part : {"--content", "--layout", "--out", "--res-version", "--app-version", "--package",
                             "dependencies", "packaged", "prefix", "**"}) {
        EXPECT_NE(outcome.out.find(part), std::string::npos) << part;
    }
}

TEST_F(ReelpackTest, WritesAReleaseThatThePackageReadsBack) {
    const Outcome outcome = RunReelpack(dir.Path(), Arguments(dir / "cdn", dir / "app"));
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("app 1.4.0, resources 12"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("bundle ui.u -> "), std::string::npos) << outcome.out;

    const fs::path cdn = dir / "cdn" / "Android";
    const std::optional<VersionList> list =
        VersionList::Parse(TestSupport::ReadFile(cdn / "versionlist_12.txt"));
    ASSERT_TRUE(list);
    // Starts with the three files that are not bundle entries; the loop below adds the bundles.
    std::set<std::string> listed{list->manifestFile, "versionlist_12.txt", "version.json"};
    // The manifest is named main_, 32 hex digits and .json. Skipping five characters and taking 32
    // gives the MD5, which must be that of the file's own bytes.
    EXPECT_EQ(BundleTest::Md5Hex(BundleTest::ReadBytes(cdn / list->manifestFile)),
              list->manifestFile.substr(5, 32));
    EXPECT_EQ(list->manifestSize, static_cast<int64_t>(fs::file_size(cdn / list->manifestFile)));
    ASSERT_EQ(list->files.size(), 3u);
    for (const VersionListEntry& file : list->files) {
        listed.insert(file.name);
        // The whole file is hashed, so for ui.u the 300 bytes ahead of the bundle count towards
        // its name and size.
        const std::vector<uint8_t> bytes = BundleTest::ReadBytes(cdn / file.name);
        EXPECT_EQ(BundleTest::Md5Hex(bytes) + ".u", file.name);
        EXPECT_EQ(file.size, static_cast<int64_t>(bytes.size()));
    }
    std::set<std::string> present;
    for (const auto& [name, bytes] : Tree(cdn)) {
        present.insert(name);
    }
    // Equal sets mean that nothing listed is absent and nothing unlisted was written: three
    // bundles and three other files, six in all.
    EXPECT_EQ(present, listed);

    // Rebuilt from only the hash and size that the versionlist gives; FileName must lead back to
    // the same manifest file.
    ManifestVersion version{"Main", list->manifestFile.substr(5, 32), list->manifestSize, "", nullptr};
    EXPECT_EQ(version.FileName(), list->manifestFile);
    std::string error;
    // The manifest pointer starts out null and is filled by LoadManifest, so this has to succeed
    // before the dereference below.
    ASSERT_TRUE(version.LoadManifest((cdn / version.FileName()).string(), &error)) << error;
    const Manifest& manifest = *version.manifest;
    ASSERT_EQ(manifest.Bundles().size(), 3u);
    const ManifestBundle* ui = manifest.FindBundle("ui.u");
    ASSERT_TRUE(ui);
    EXPECT_EQ(manifest.DependenciesOf(*ui).front()->name, "lua_core.u");
    EXPECT_EQ(ui->file, ui->hash + ".u");
    EXPECT_FALSE(manifest.FindAsset("Assets/Unlisted/readme.txt"));
    // An asset's name is Assets/ and the path under content, and a Lua source gets .bytes added:
    // Lua/Common/Main.lua becomes Assets/Lua/Common/Main.lua.bytes.
    const ManifestAsset* main = manifest.FindAsset("Assets/Lua/Common/Main.lua.bytes");
    ASSERT_TRUE(main) << "Lua sources become .lua.bytes assets";
    EXPECT_EQ(manifest.BundleOf(*main).name, "lua_core.u");

    const std::string uiPath = (cdn / ui->file).string();
    // The finder gets the path and the bundle name but no offset, and must arrive at the 300 set
    // in the layout.
    EXPECT_EQ(BundleOffsetFinder::Find(uiPath, "ui.u"), 300u);
    const BundleFile uiBundle = BundleFile::OpenFile(uiPath, 300);
    EXPECT_EQ(uiBundle.Name(), "ui.u");
    // The kind differs by file: the prefab comes back as a Template, the png below as a Picture.
    EXPECT_EQ(uiBundle.EntryAt(*uiBundle.Find("Assets/AssetsPackage/ui/launch.prefab")).kind,
              AssetKind::Template);
    EXPECT_EQ(uiBundle.EntryAt(*uiBundle.Find("Assets/AssetsPackage/ui/logo.png")).kind, AssetKind::Picture);
    EXPECT_EQ(BundleTest::Text(uiBundle.Read(*uiBundle.Find("Assets/Data/board.json"))), R"({"reels": 5})");

    const nlohmann::json versionJson = nlohmann::json::parse(TestSupport::ReadFile(cdn / "version.json"));
    EXPECT_EQ(versionJson["Online"]["BundleVersion"], "1.4.0");
    EXPECT_EQ(versionJson["Online"]["ResVersion"], 12);
    EXPECT_EQ(versionJson["Online"]["ServerCode"], "prod");
    // Online and Review share resource version 12 but differ in app version. The review server
    // code was not given on the command line.
    EXPECT_EQ(versionJson["Review"]["BundleVersion"], "1.5.0");
    EXPECT_EQ(versionJson["Review"]["ResVersion"], 12);
    EXPECT_EQ(versionJson["Review"]["ServerCode"], "review");
}

TEST_F(ReelpackTest, ThePackageOutputServesTheLuaSourcesOnAFreshInstall) {
    ASSERT_EQ(RunReelpack(dir.Path(), Arguments(dir / "cdn", dir / "app")).exitCode, 0);
    const fs::path bundles = dir / "app" / "Bundles";
    EXPECT_EQ(TestSupport::ReadFile(dir / "app" / "res_version.txt"), "12\n");
    const std::optional<VersionList> list =
        VersionList::Parse(TestSupport::ReadFile(bundles / "versionlist_12.txt"));
    ASSERT_TRUE(list);
    // lua_core.u and lua_logic.u; ui.u has no packaged flag.
    EXPECT_EQ(list->files.size(), 2u) << "only the packaged bundles";
    EXPECT_EQ(Tree(bundles).size(), 4u) << "manifest, two bundles, versionlist";

    // AssetBundles keeps its directories and versions in static state, so the test clears it here,
    // before setting its own, and again at the end.
    AssetBundles::Reset();
    AssetBundles::SetPackageDirectory(bundles.string());
    // This directory is never created, so whatever loads must come from the package, as on a first
    // start.
    AssetBundles::SetDownloadDirectory((dir / "nothing-downloaded").string());
    ManifestVersion version{"Main", list->manifestFile.substr(5, 32), list->manifestSize, "", nullptr};
    std::string error;
    ASSERT_TRUE(version.LoadManifest(*AssetBundles::PackagePath(version.FileName()), &error)) << error;
    auto registry = VersionsRegistry::CreateEmpty();
    // Registered after LoadManifest, so that the version handed over already has its manifest.
    registry->Set(version);
    AssetBundles::SetVersions(registry);

    // GameMain.lua lies in lua_logic.u, which depends on lua_core.u; both are in the package, so
    // the load can finish.
    const auto request = AssetBundles::LoadAsset("Assets/Lua/GameMain.lua.bytes", AssetKind::Text);
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->GetAsset()->Text(), "GameMain = {}");
    // The asset belongs to ui.u, which went only to the cdn tree, so the request must fail and say
    // where the bundle was looked for.
    const auto ui = AssetBundles::LoadAsset("Assets/AssetsPackage/ui/launch.prefab");
    EXPECT_NE(ui->Error().find("neither in the download directory nor in the app package"), std::string::npos)
        << "ui.u is not packaged: " << ui->Error();
    AssetBundles::Reset();
}

TEST_F(ReelpackTest, TheSameContentGivesByteIdenticalReleases) {
    ASSERT_EQ(RunReelpack(dir.Path(), Arguments(dir / "first", dir / "app1")).exitCode, 0);
    // Same bytes, new files: other creation order, other times.
    const auto files = Tree(content);
    fs::remove_all(content);
    // Tree returns a sorted map, so walking it backwards creates the files in the opposite order.
    // The bytes were read into memory before the directory was removed.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        BundleTest::WriteBytes(content / it->first, it->second);
    }
    ASSERT_EQ(RunReelpack(dir.Path(), Arguments(dir / "second", dir / "app2")).exitCode, 0);
    // Covers names as well as contents, for the cdn output here and the package output below.
    EXPECT_EQ(Tree(dir / "first"), Tree(dir / "second"));
    EXPECT_EQ(Tree(dir / "app1"), Tree(dir / "app2"));

    TestSupport::WriteFile(content / "Lua/GameMain.lua", "GameMain = {changed = true}");
    ASSERT_EQ(RunReelpack(dir.Path(), Arguments(dir / "third", dir / "app3")).exitCode, 0);
    // The counterpart of the equal case: a changed Lua file gives its bundle another MD5, and so
    // another file name.
    EXPECT_NE(Tree(dir / "first"), Tree(dir / "third"));
}

TEST_F(ReelpackTest, RefusesBadLayoutsAndContentWithTheCause) {
    // Each layout is paired with a phrase that its error must contain. In the second,
    // Lua/GameMain.lua matches both patterns. In the seventh, a.u and A.U count as the same name,
    // so case does not tell bundles apart. A prefix of 70000 is refused, while the 300 of kLayout
    // is accepted.
    const std::vector<std::pair<std::string, std::string>> layouts = {
        {R"({"bundles": [{"name": "a.u", "files": ["Lua/**"], "dependencies": ["b.u"]}]})",
         "which the layout lacks"},
        {R"({"bundles": [{"name": "a.u", "files": ["Lua/**"]}, {"name": "b.u", "files": ["Lua/*.lua"]}]})",
         "named by both"},
        {R"({"bundles": [{"name": "a.u", "files": ["Nothing/*"]}]})", "matches no file"},
        {R"({"bundles": [{"name": "../a.u", "files": ["Lua/**"]}]})", "plain file name"},
        {R"({"bundles": [{"name": "a.u", "files": ["Lua/**"], "compress": true}]})", "unknown key"},
        {R"({"bundles": [{"name": "a.u", "files": ["Lua/**"], "prefix": 70000}]})", "prefix"},
        {R"({"bundles": [{"name": "a.u", "files": ["Lua/**"]}, {"name": "A.U", "files": ["Data/*"]}]})",
         "twice"},
        {R"({"bundles": [{"name": "a.u", "files": ["Lua/**"], "dependencies": ["a.u"]}]})", "itself"},
        {R"({"bundles": []})", "non-empty list"},
        {"not json", "not a JSON object"},
    };
    for (const auto& [text, expected] : layouts) {
        TestSupport::WriteFile(layout, text);
        const Outcome outcome = RunReelpack(dir.Path(), Arguments(dir / "cdn", dir / "app"));
        EXPECT_EQ(outcome.exitCode, 1) << text;
        EXPECT_NE(outcome.err.find(expected), std::string::npos) << text << " -> " << outcome.err;
    }
    // One check after the loop is enough, since all ten layouts were given the same output
    // directory.
    EXPECT_FALSE(fs::exists(dir / "cdn")) << "nothing is written for a refused build";

    // This layout takes in every file, so the broken ones added next are sure to reach the packer.
    TestSupport::WriteFile(layout, R"({"bundles": [{"name": "a.u", "files": ["**"]}]})");
    // Valid JSON, but a list where launch.prefab has an object.
    TestSupport::WriteFile(content / "AssetsPackage/ui/broken.prefab", "[1]");
    Outcome outcome = RunReelpack(dir.Path(), Arguments(dir / "cdn", dir / "app"));
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("broken.prefab"), std::string::npos) << outcome.err;
    // Taken out again so that the next run can fail only on the broken data file.
    fs::remove(content / "AssetsPackage/ui/broken.prefab");
    TestSupport::WriteFile(content / "Data/broken.json", "{");
    outcome = RunReelpack(dir.Path(), Arguments(dir / "cdn", dir / "app"));
    // The message names the file by its path under content.
    EXPECT_NE(outcome.err.find("Data/broken.json: not valid JSON"), std::string::npos) << outcome.err;
}

TEST_F(ReelpackTest, RefusesABadCommandLine) {
    // In turn: no resource version, resource version 0, an app version of two parts, no output
    // directory, and an unknown option.
    const std::vector<std::vector<std::string>> lines = {
        {"--content", "c", "--layout", "l", "--out", "o", "--app-version", "1.0.0"},
        {"--content", "c", "--layout", "l", "--out", "o", "--res-version", "0", "--app-version", "1.0.0"},
        {"--content", "c", "--layout", "l", "--out", "o", "--res-version", "3", "--app-version", "1.0"},
        {"--content", "c", "--layout", "l", "--res-version", "3", "--app-version", "1.0.0"},
        {"--bogus"},
    };
    for (const auto& line : lines) {
        const Outcome outcome = RunReelpack(dir.Path(), line);
        // Exit code 2 together with the usage text sets these apart from a refused layout, which
        // gives 1.
        EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
        EXPECT_NE(outcome.err.find("usage: reelpack"), std::string::npos);
    }
}
