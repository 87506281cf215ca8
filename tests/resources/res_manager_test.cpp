/*
 * Exercises the resource manager from its start on a package and a downloads directory through
 * look-ups, reference handling and statistics to its shutdown. A typical test builds a release in
 * memory, writes it out as a package, changes files on disk where the case calls for it, and then
 * runs the Initialize coroutine to its end. Files must be in place before that call, because the
 * start picks the manifest and preloads the Lua bundles. The manager is reached through static
 * calls, so checks read its shared state, the captured log and the versions.json that a start
 * leaves behind.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "boot/version_manager.h"
#include "platform/bundles/asset_bundles.h"
#include "platform/bundles/bundle_writer.h"
#include "platform/bundles/versions_registry.h"
#include "resources/bundle_inventory.h"
#include "resources/release_support.h"
#include "resources/res_manager.h"
#include "support/temp_dir.h"

using Framework::ResManager;
using Platform::LogType;
using Platform::Bundles::AssetBundles;
using Platform::Bundles::AssetKind;
using ResTest::BuildRelease;
using ResTest::SampleBundles;

namespace {

// Adds access to versions.json, the record in the downloads directory that names the manifest in
// use, and a way to compare scripts as plain strings.
class ResManagerInitTest : public ResTest::ResManagerTest {
  protected:
    // Parsing throws on text that is not JSON, so a malformed record fails the calling test too.
    nlohmann::json VersionsJson() {
        return nlohmann::json::parse(TestSupport::ReadFile(Downloads() / "versions.json"));
    }
    // The extra pair of braces makes "versions" a list with one object in it: an initializer list
    // becomes an object only when its elements are all pairs that begin with a string.
    void WriteVersions(const std::string& hash, int64_t size) {
        TestSupport::WriteFile(
            Downloads() / "versions.json",
            nlohmann::json{{"versions", {{{"name", "Main"}, {"hash", hash}, {"size", size}}}}}.dump());
    }
    std::string LuaText(const std::string& path) {
        const auto bytes = ResManager::LoadLuaAsset(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }
};

// With no versions.json in the downloads the manifest has to come from the package, and the start
// then records that manifest's hash and size for the next one.
TEST_F(ResManagerInitTest, FreshDeviceAssemblesFromThePackageRecordsItAndPreloadsTheLuaBundles) {
    const auto release = BuildRelease(SampleBundles());
    InstallPackage(release);
    ASSERT_TRUE(RunToEnd(ResManager::Initialize()));

    ASSERT_TRUE(ResManager::Initialized());
    ASSERT_NE(ResManager::CurrentManifest(), nullptr);
    // The six are the four Lua bundles plus skin_art.u and boot_skin.u; only the Lua ones are
    // preloaded.
    EXPECT_EQ(ResManager::CurrentManifest()->Bundles().size(), 6u);
    const auto versions = VersionsJson();
    ASSERT_EQ(versions["versions"].size(), 1u);
    EXPECT_EQ(versions["versions"][0]["name"], "Main");
    EXPECT_EQ(versions["versions"][0]["hash"], release.manifestHash);
    EXPECT_EQ(versions["versions"][0]["size"], release.manifestSize);

    std::vector<std::string> resident;
    for (const auto& [name, request] : ResManager::ResidentBundles()) {
        resident.push_back(name);
        EXPECT_TRUE(request->Succeeded());
        EXPECT_TRUE(request->IsResident());
        // Being resident is worth exactly one reference, so a preload that took a second one would
        // show here.
        EXPECT_EQ(request->RefCount(), 1);
    }
    // The names are compared in iteration order, so this also relies on the resident bundles being
    // listed sorted by name.
    EXPECT_EQ(resident, (std::vector<std::string>{"lua_core.u", "lua_engine.u", "lua_logic.u", "lua_ui.u"}));
    EXPECT_EQ(log.Count(LogType::Log, "ResManager: preloaded 4/4 lua bundles"), 1u);
    EXPECT_EQ(log.Count(LogType::Log, "ResManager: initialized, 7 assets, 6 bundles"), 1u);

    // Scripts are read synchronously and nothing of the read stays referenced.
    EXPECT_EQ(LuaText("Assets/Lua/Common/Main.lua.bytes"), "return { name = 'main' }");
    EXPECT_EQ(LuaText("Assets/Lua/UI/View.lua.bytes"), "return 3");
    EXPECT_EQ(LuaText("Assets/Lua/Common/Missing.lua.bytes"), "<none>");
    EXPECT_TRUE(AssetBundles::LoadedAssetRequests().empty());
    EXPECT_FALSE(ResManager::IsBusy());
}

// The recorded hash and the size 999 fit no file on disk. The start must not stop at this dead
// entry, and it has to overwrite it with the package's hash, or the next start would meet it
// again.
TEST_F(ResManagerInitTest, RecordedManifestWhoseFileWasDeletedFallsBackToThePackageAndIsRewritten) {
    const auto release = BuildRelease(SampleBundles());
    InstallPackage(release);
    WriteVersions("0123456789abcdef0123456789abcdef", 999);
    ASSERT_TRUE(RunToEnd(ResManager::Initialize()));
    EXPECT_TRUE(ResManager::Initialized());
    EXPECT_EQ(VersionsJson()["versions"][0]["hash"], release.manifestHash);
}

TEST_F(ResManagerInitTest, RecordedDownloadedManifestWinsOverThePackageAndItsBundlesComeFromDownloads) {
    InstallPackage(BuildRelease(SampleBundles()));
    auto contents = SampleBundles();
    // Both releases hold this path, so the text that comes back tells which of them served it:
    // 'main' from the package, 'downloaded' from the update.
    contents[0].assets["Assets/Lua/Common/Main.lua.bytes"] = "return 'downloaded'";
    const auto update = BuildRelease(contents);
    InstallDownloads(update);
    // The record carries the update's own hash and size and so points at a manifest that is
    // present in the downloads.
    WriteVersions(update.manifestHash, update.manifestSize);
    ASSERT_TRUE(RunToEnd(ResManager::Initialize()));
    ASSERT_TRUE(ResManager::Initialized());
    EXPECT_EQ(LuaText("Assets/Lua/Common/Main.lua.bytes"), "return 'downloaded'");
    EXPECT_EQ(VersionsJson()["versions"][0]["hash"], update.manifestHash);
}

// Two starts against the same package: the first finds a download of the right length with the
// wrong content, the second finds one that is too short.
TEST_F(ResManagerInitTest, DownloadedCopyIsUsedOnlyWhenItsLengthMatchesTheManifest) {
    const auto release = BuildRelease(SampleBundles());
    InstallPackage(release);
    // Same name, other bytes: a Lua bundle whose content no longer has the digest its name says is damaged,
    // even at the right length; it goes, and the package's copy stands in. A partial one is not used either.
    auto contents = SampleBundles();
    // "return 9" is as long as the "return 1" it replaces, so a length check alone would accept
    // the rebuilt bundle.
    contents[1].assets["Assets/Lua/Engine/Board.lua.bytes"] = "return 9";
    const auto other = BuildRelease(contents);
    // The altered bytes are stored under the file name of the original release, which is the name
    // the installed manifest asks for.
    ResTest::WriteBytes(Downloads() / release.FileOf("lua_engine.u"),
                        other.files.at(other.FileOf("lua_engine.u")));
    ASSERT_TRUE(RunToEnd(ResManager::Initialize()));
    EXPECT_EQ(LuaText("Assets/Lua/Engine/Board.lua.bytes"), "return 1");
    // The damaged download is deleted and not merely passed over, so later starts do not have to
    // check it again.
    EXPECT_FALSE(std::filesystem::exists(Downloads() / release.FileOf("lua_engine.u")));

    // The manager and the bundle layer below it are both taken down before the next file is
    // written, so that the second start cannot answer from what the first one loaded.
    ASSERT_TRUE(RunToEnd(ResManager::Shutdown()));
    AssetBundles::Reset();
    auto partial = other.files.at(other.FileOf("lua_engine.u"));
    // One byte less is enough to break the match with the length in the manifest.
    partial.pop_back();
    ResTest::WriteBytes(Downloads() / release.FileOf("lua_engine.u"), partial);
    ASSERT_TRUE(RunToEnd(ResManager::Initialize()));
    EXPECT_EQ(LuaText("Assets/Lua/Engine/Board.lua.bytes"), "return 1");
}

// The entry's name climbs out of the directory. The file is dropped with one warning, the start
// goes on as on a fresh device, and a record of the package's manifest takes its place.
TEST_F(ResManagerInitTest, HostileVersionsFileIsIgnoredAndReplaced) {
    const auto release = BuildRelease(SampleBundles());
    InstallPackage(release);
    TestSupport::WriteFile(Downloads() / "versions.json",
                           R"({"versions":[{"name":"../../evil","hash":"ab","size":1}]})");
    ASSERT_TRUE(RunToEnd(ResManager::Initialize()));
    EXPECT_TRUE(ResManager::Initialized());
    EXPECT_EQ(log.Count(LogType::Warning, "ResManager: versions.json ignored"), 1u);
    EXPECT_EQ(VersionsJson()["versions"][0]["hash"], release.manifestHash);
}

// One package layout from which no manifest can be loaded, with the log lines that the start must
// leave.
struct RefusedStart {
    // Printed with a failing check, since the suite has no name generator and its cases are
    // otherwise known only by number.
    const char* label;
    std::string versionList;  // package versionlist; empty: none at all
    const char* expectedError;
    // An empty string means that warnings are not checked for this case, not that there must be
    // none.
    const char* expectedWarning;
};

class ResManagerRefusedStartTest : public ResManagerInitTest,
                                   public ::testing::WithParamInterface<RefusedStart> {};

// The package is laid out by hand here, because InstallPackage would write a list that is in
// order.
TEST_P(ResManagerRefusedStartTest, NoManifestLeavesTheManagerUninitialisedWithItsLogLine) {
    const RefusedStart& param = GetParam();
    std::filesystem::create_directories(PackageBundles());
    // The version in this file selects the list by name: 100 leads to versionlist_100.txt.
    TestSupport::WriteFile(dir / "package" / "res_version.txt", "100\n");
    if (!param.versionList.empty()) {
        TestSupport::WriteFile(PackageBundles() / "versionlist_100.txt", param.versionList);
    }
    // A refused start still runs to its end. The refusal shows only in Initialized(), the null
    // manifest and the log.
    ASSERT_TRUE(RunToEnd(ResManager::Initialize()));
    EXPECT_FALSE(ResManager::Initialized());
    EXPECT_EQ(ResManager::CurrentManifest(), nullptr);
    EXPECT_TRUE(ResManager::ResidentBundles().empty());
    EXPECT_EQ(log.Count(LogType::Error, param.expectedError), 1u) << param.label;
    if (param.expectedWarning[0] != '\0') {
        EXPECT_EQ(log.Count(LogType::Warning, param.expectedWarning), 1u) << param.label;
    }
    // A start without a manifest has nothing to record, and a file written here would mislead the
    // next start.
    EXPECT_FALSE(std::filesystem::exists(Downloads() / "versions.json"));
    // Loading a script from a manager that did not start answers nullopt.
    EXPECT_EQ(ResManager::LoadLuaAsset("Assets/Lua/Common/Main.lua.bytes"), std::nullopt);
}

// A list holds one "name|number" line per file, the manifest first. In the second and third cases
// one name contains a path, and the whole list is then treated as missing, even though the other
// line is well formed. The fourth list is readable but starts with a bundle, so no manifest
// version comes out of it. The fifth gets one step further and fails because the listed file is
// not there. The Chinese warning says that the package list is missing and that single files are
// probed instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResManagerRefusedStartTest,
    ::testing::Values(
        RefusedStart{"no inventory", "",
                     "ResManager: manifest version missing (versions.json & package inventory)",
                     "BundleInventory: 包内清单缺失（Bundles/versionlist_100.txt），退单文件探测兜底"},
        RefusedStart{"manifest line with a path", "../main_ab.json|10\nx.u|1\n",
                     "ResManager: manifest version missing (versions.json & package inventory)",
                     "BundleInventory: 包内清单缺失"},
        RefusedStart{"bundle line with a separator", "main_ab.json|10\nsub/x.u|1\n",
                     "BundleInventory: versionlist refused", "BundleInventory: 包内清单缺失"},
        RefusedStart{"first line is no manifest", "lua_core.u|10\n",
                     "ResManager: manifest version missing (versions.json & package inventory)", ""},
        RefusedStart{"manifest listed but absent", "main_ab.json|10\n",
                     "ResManager: manifest not found - main_ab.json", ""}));

// A single bundle entry whose file leads out of the directory costs the whole manifest: nothing is
// loaded from it and no record is written.
TEST_F(ResManagerInitTest, ManifestNamingAFileOutsideItsDirectoryIsRefusedWhole) {
    const std::string json =
        R"({"format":1,"bundles":[{"name":"lua_core.u","file":"../../escape.u","hash":"","size":1,"dependencies":[]}],)"
        R"("assets":[{"path":"Assets/Lua/Common/Main.lua.bytes","bundle":0}]})";
    // The manifest file is itself a bundle despite its .json name, so the JSON has to be wrapped
    // as a text asset before it is written.
    Platform::Bundles::BundleWriter writer("main");
    writer.AddText("Assets/Main.asset", json);
    ResTest::WriteBytes(PackageBundles() / "main_ab.json", writer.Build());
    TestSupport::WriteFile(PackageBundles() / "versionlist_100.txt", "main_ab.json|10\n");
    TestSupport::WriteFile(dir / "package" / "res_version.txt", "100\n");
    ASSERT_TRUE(RunToEnd(ResManager::Initialize()));
    EXPECT_FALSE(ResManager::Initialized());
    EXPECT_EQ(log.Count(LogType::Error, "ResManager: manifest load failed"), 1u);
    EXPECT_FALSE(std::filesystem::exists(Downloads() / "versions.json"));
}

// Two different failures in one start: lua_ui.u is left out before the release is built, so the
// manifest does not know it, while lua_logic.u is in the manifest but its file cannot be read as a
// bundle.
TEST_F(ResManagerInitTest, MissingOrBrokenLuaBundleIsSkippedAndTheStartGoesOn) {
    auto contents = SampleBundles();
    contents.erase(contents.begin() + 3);  // lua_ui.u
    const auto release = BuildRelease(contents);
    InstallPackage(release);
    TestSupport::WriteFile(PackageBundles() / release.FileOf("lua_logic.u"), "not a bundle");
    ASSERT_TRUE(RunToEnd(ResManager::Initialize()));

    EXPECT_TRUE(ResManager::Initialized());
    // The Chinese part says that the bundle is not in the manifest and cannot be preloaded.
    EXPECT_EQ(log.Count(LogType::Error, "ResManager: lua bundle lua_ui.u 不在 manifest，无法预载"), 1u);
    EXPECT_EQ(log.Count(LogType::Error, "ResManager: lua bundle lua_logic.u load failed - "), 1u);
    // The total stays at four although the manifest lists only three Lua bundles; lua_core.u and
    // lua_engine.u are the two that load.
    EXPECT_EQ(log.Count(LogType::Log, "ResManager: preloaded 2/4 lua bundles"), 1u);
    EXPECT_EQ(ResManager::ResidentBundles().size(), 2u);
}

TEST_F(ResManagerInitTest, ShutdownReleasesEverythingAndASecondInitializeStartsClean) {
    InstallPackage(BuildRelease(SampleBundles()));
    ASSERT_TRUE(RunToEnd(ResManager::Initialize()));
    // Holding the pointers keeps both request objects alive, so their state can still be read
    // after the manager has let go of them.
    const auto core = ResManager::ResidentBundles().at("lua_core.u");
    const auto pinned = ResManager::LoadAssetAsync("Assets/Lua/Engine/Board.lua.bytes");
    // Resident requests survive a cleanup of unused ones, but a shutdown must unload them as well.
    pinned->SetResident(true);

    ASSERT_TRUE(RunToEnd(ResManager::Initialize()));  // shuts down first
    EXPECT_TRUE(core->IsUnloaded());
    EXPECT_TRUE(pinned->IsUnloaded());
    EXPECT_TRUE(ResManager::Initialized());
    EXPECT_EQ(ResManager::ResidentBundles().size(), 4u);
    // The comparison is meaningful because the old request is still held here, so a new one cannot
    // have been given the same address.
    EXPECT_NE(ResManager::ResidentBundles().at("lua_core.u"), core);

    ASSERT_TRUE(RunToEnd(ResManager::Shutdown()));
    EXPECT_FALSE(ResManager::Initialized());
    EXPECT_EQ(ResManager::CurrentManifest(), nullptr);
    EXPECT_TRUE(ResManager::ResidentBundles().empty());
    // The version registry is still reachable after a shutdown, but it has been emptied.
    EXPECT_TRUE(AssetBundles::Versions()->Entries().empty());
    EXPECT_TRUE(AssetBundles::LoadedBundleRequests().empty());
}

// Starts every test with an installed sample release and an initialised manager.
class ResManagerLookupTest : public ResManagerInitTest {
  protected:
    void SetUp() override {
        InstallPackage(release);
        // A fatal failure in SetUp makes the framework skip the test body, so no look-up runs
        // against a manager that did not start.
        ASSERT_TRUE(RunToEnd(ResManager::Initialize()));
    }
    std::string BundleOf(const std::string& path) {
        const auto bundle = ResManager::TryGetBundle(path);
        return bundle ? bundle.bundle->name : "<none>";
    }
    // Built while the fixture is constructed, so it is ready when SetUp installs it, and tests can
    // ask it for file names and original bytes.
    ResTest::Release release = BuildRelease(SampleBundles());
};

// The prefix is added unless the path already begins with "Assets/". The test is case-sensitive,
// so "assets/x" is taken for a package path, and an empty path stays empty instead of turning into
// the package root.
TEST(ResManagerPathTest, ToManifestPath) {
    EXPECT_EQ(ResManager::ToManifestPath("ui/a.png"), "Assets/AssetsPackage/ui/a.png");
    EXPECT_EQ(ResManager::ToManifestPath("Assets/x"), "Assets/x");
    EXPECT_EQ(ResManager::ToManifestPath(""), "");
    EXPECT_EQ(ResManager::ToManifestPath("assets/x"), "Assets/AssetsPackage/assets/x");
}

TEST_F(ResManagerLookupTest, TryGetBundleByPathDirectoryCaseAndName) {
    // The expected names are in the manifest's spelling, whatever the caller wrote: "LUA_LOGIC.U"
    // matches no asset path, is then tried as a bundle name without regard to case, and gives
    // "lua_logic.u".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Assets/Lua/Common/Main.lua.bytes", "lua_core.u"},
        {"ui/a.png", "skin_art.u"},                    // package path
        {"Assets/Lua/Engine", "lua_engine.u"},         // a directory: its first asset
        {"Assets/lua/ui/VIEW.lua.bytes", "lua_ui.u"},  // letter case ignored as a last resort
        {"lua_ui.u", "lua_ui.u"},                      // no asset path: the bundle name
        {"LUA_LOGIC.U", "lua_logic.u"},
        {"", "<none>"},
        {"Assets/Nothing/here.txt", "<none>"},
    };
    for (const auto& [path, bundle] : cases) {
        EXPECT_EQ(BundleOf(path), bundle) << path;
    }
    // The answer is the file name the release gave the bundle, not the bundle's own name.
    EXPECT_EQ(ResManager::GetBundlePath("ui/a.png"), release.FileOf("skin_art.u"));
    EXPECT_EQ(ResManager::GetBundlePath("nope"), std::nullopt);
    EXPECT_TRUE(ResManager::ContainsAsset("ui/a.png"));
    EXPECT_FALSE(ResManager::ContainsAsset("ui/b.png"));
    EXPECT_FALSE(ResManager::TryGetBundleByName(""));
}

TEST_F(ResManagerLookupTest, SetBundleResidentHoldsOneReferenceUntilCleared) {
    const auto first = ResManager::SetBundleResident("skin_art.u", true);
    // Asking again in other letter case must find the same request and must not add a reference,
    // or the single clear further down would not unload it.
    const auto second = ResManager::SetBundleResident("SKIN_ART.U", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_TRUE(first->IsResident());
    EXPECT_EQ(ResManager::ResidentBundles().count("skin_art.u"), 1u);
    // The request is passed as a parameter so that the coroutine frame holds its own copy; a
    // capture would live in the lambda object instead.
    RunToEnd(
        [](std::shared_ptr<Platform::Bundles::BundleRequest> r) -> Platform::Routine { co_await r; }(first));
    EXPECT_TRUE(first->Succeeded());

    // Clearing gives back the one reference, the count goes from 1 to 0 and the bundle is
    // unloaded. The null result is the normal answer here.
    EXPECT_EQ(ResManager::SetBundleResident("skin_art.u", false), nullptr);
    EXPECT_EQ(ResManager::ResidentBundles().count("skin_art.u"), 0u);
    EXPECT_TRUE(first->IsUnloaded());

    EXPECT_EQ(ResManager::SetBundleResident("nothing.u", true), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "SetBundleResident: bundle not found for 'nothing.u'"), 1u);
    // From here on nothing may be logged: clearing an unknown bundle, or one that is already
    // cleared, is no error, unlike asking to hold an unknown one.
    log.Clear();
    EXPECT_EQ(ResManager::SetBundleResident("nothing.u", false), nullptr);
    EXPECT_EQ(ResManager::SetBundleResident("skin_art.u", false), nullptr);
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(ResManagerLookupTest, ResidentRequestThatFailedIsReplacedOnTheNextAsk) {
    // Removed after the start, so the manifest still names the bundle and the failure comes from
    // the load, not from the look-up.
    std::filesystem::remove(PackageBundles() / release.FileOf("skin_art.u"));
    const auto failed = ResManager::SetBundleResident("skin_art.u", true);
    RunToEnd(
        [](std::shared_ptr<Platform::Bundles::BundleRequest> r) -> Platform::Routine { co_await r; }(failed));
    EXPECT_FALSE(failed->Succeeded());
    ResTest::WriteBytes(PackageBundles() / release.FileOf("skin_art.u"),
                        release.files.at(release.FileOf("skin_art.u")));
    const auto retried = ResManager::SetBundleResident("skin_art.u", true);
    // A failed request must not be handed out again, or the bundle would stay unusable after its
    // file has come back.
    EXPECT_NE(retried, failed);
    RunToEnd([](std::shared_ptr<Platform::Bundles::BundleRequest> r) -> Platform::Routine {
        co_await r;
    }(retried));
    EXPECT_TRUE(retried->Succeeded());
}

TEST_F(ResManagerLookupTest, CleanupUnusedDropsOneReferenceOfEachNonResidentRequest) {
    const auto shared = ResManager::LoadAssetAsync("Assets/Lua/Logic/Lobby.lua.bytes", AssetKind::Text);
    // The same path and kind share one request, and each call adds a reference. Dropping the
    // returned pointer does not take it back, hence the count of 3 below.
    ResManager::LoadAssetAsync("Assets/Lua/Logic/Lobby.lua.bytes", AssetKind::Text);
    ResManager::LoadAssetAsync("Assets/Lua/Logic/Lobby.lua.bytes", AssetKind::Text);
    const auto pinned = ResManager::LoadAssetAsync("ui/a.png");
    pinned->SetResident(true);
    EXPECT_TRUE(ResManager::IsBusy());  // not polled in a later frame yet
    Frame();
    Frame();
    EXPECT_FALSE(ResManager::IsBusy());
    ASSERT_EQ(shared->RefCount(), 3);

    // One call takes one reference from a request, not all of them: 3 becomes 2 here, and the two
    // calls further down bring it to 0 and unload it. The resident request keeps its 1 throughout.
    ResManager::CleanupUnused();
    EXPECT_EQ(shared->RefCount(), 2);
    EXPECT_EQ(pinned->RefCount(), 1);
    ResManager::CleanupUnused();
    ResManager::CleanupUnused();
    EXPECT_TRUE(shared->IsUnloaded());
    EXPECT_FALSE(pinned->IsUnloaded());
}

TEST_F(ResManagerLookupTest, LoadAssetAnswersTheObjectOrNothing) {
    const auto asset = ResManager::LoadAsset("ui/a.png");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->Text(), "png-bytes");
    EXPECT_EQ(ResManager::LoadAsset("ui/none.png"), nullptr);
    // A directory stands for its first asset, so this loads the bundle lua_core.u, which holds two
    // assets.
    const auto all = ResManager::LoadAllAssetAsync("Assets/Lua/Common");
    ASSERT_NE(all, nullptr);
    // Blocks until the request is done, so no frames have to be run.
    all->Wait();
    EXPECT_EQ(all->AllAssets().size(), 2u);
}

TEST_F(ResManagerLookupTest, DumpStatsListsRequestsAndResidentBundles) {
    // No frame runs before the dump, so the request is listed as not done; its reference stays
    // although the pointer is dropped.
    ResManager::LoadAssetAsync("ui/a.png");
    // Removes the lines of the start, so that the dump must be the only message left.
    log.Clear();
    ResManager::DumpStats();
    const auto lines = log.Messages(LogType::Log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "[ResManager] loaded requests: 1, resident bundles: 4\n"
              "  request Assets/AssetsPackage/ui/a.png isDone=False refCount=1\n"
              "  resident lua_core.u refCount=1\n"
              "  resident lua_engine.u refCount=1\n"
              "  resident lua_logic.u refCount=1\n"
              "  resident lua_ui.u refCount=1\n");
}

// Asking for paths before the start loads a manifest on demand but leaves the manager
// uninitialised and logs no error.
TEST_F(ResManagerInitTest, LocalPathsBeforeInitialiseAssembleQuietlyAndListDependencies) {
    const auto release = BuildRelease(SampleBundles());
    InstallPackage(release);
    // Both vectors start with leftovers to show that the call replaces their content and does not
    // append to it.
    std::vector<std::string> paths{"stale"};
    std::vector<uint64_t> offsets{7};
    ASSERT_TRUE(ResManager::TryGetBundleLocalPaths("boot_skin.u", paths, offsets));
    EXPECT_FALSE(ResManager::Initialized());
    EXPECT_NE(ResManager::CurrentManifest(), nullptr);
    ASSERT_EQ(paths.size(), 2u);
    // The bundle itself comes first and its dependencies follow. The offsets run in parallel: 128
    // belongs to boot_skin.u, 0 to skin_art.u.
    EXPECT_EQ(std::filesystem::path(paths[0]), PackageBundles() / release.FileOf("boot_skin.u"));
    EXPECT_EQ(std::filesystem::path(paths[1]), PackageBundles() / release.FileOf("skin_art.u"));
    EXPECT_EQ(offsets, (std::vector<uint64_t>{128, 0}));

    ASSERT_TRUE(ResManager::TryGetBundleLocalPaths("lua_ui.u", paths, offsets));
    EXPECT_EQ(paths.size(), 2u);

    // A dependency that the device lacks makes the whole answer fail.
    std::filesystem::remove(PackageBundles() / release.FileOf("skin_art.u"));
    std::string list = release.versionList;
    const std::string line = release.FileOf("skin_art.u") + "|";
    // Erases from the start of the line up to and including its newline. With a line starting at
    // 40 and its newline at 60, that is 60 - 40 + 1 = 21 characters.
    list.erase(list.find(line), list.find('\n', list.find(line)) - list.find(line) + 1);
    TestSupport::WriteFile(PackageBundles() / "versionlist_100.txt", list);
    // The package list has been read already, so it must be forgotten before the edited one can
    // count.
    Framework::BundleInventory::ResetPackage();
    EXPECT_FALSE(ResManager::TryGetBundleLocalPaths("boot_skin.u", paths, offsets));
    // A failed call leaves both vectors empty, so a caller never sees part of the paths.
    EXPECT_TRUE(paths.empty());
    EXPECT_TRUE(offsets.empty());
    EXPECT_FALSE(ResManager::TryGetBundleLocalPaths("nothing.u", paths, offsets));
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

}  // namespace
