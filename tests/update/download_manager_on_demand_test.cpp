// On-demand bundle downloads against a loopback CDN: a bundle with its dependencies and its game's Lua
// theme, through a manifest installed in the asset-bundle package's registry.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "boot/version_manager.h"
#include "platform/bundles/asset_bundles.h"
#include "platform/bundles/manifest.h"
#include "platform/bundles/manifest_version.h"
#include "platform/bundles/versions_registry.h"
#include "platform/crypto/md5.h"
#include "resources/bundle_inventory.h"
#include "resources/res_manager.h"
#include "support/engine_fixture.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "update/download_manager.h"
#include "update/res_download_request_script_type.h"

using Framework::DownloadManager;
using Platform::LogType;
using Platform::Bundles::ManifestBundle;

namespace {

// One bundle to publish. The dependencies are positions in the constructor's list, so inserting or
// reordering entries there means renumbering them, along with the indices the tests use.
struct Fixture {
    std::string name;
    std::string content;
    std::vector<int> dependencies;
};

// Each test starts with seven small bundles offered by a local server and described by a manifest,
// none of them yet downloaded. `files` and `contents` run parallel to the fixture list, so one
// index names a bundle's file, its body and its entry in Fetched.
class DownloadManagerTest : public TestSupport::EngineTest {
  protected:
    DownloadManagerTest() {
        Reset();
        // A path not set up below gets a 404 at once, so a wrongly built address fails the
        // download rather than leaving it waiting.
        server.SetDefaultResponse({.status = 404, .body = "none"});
        // Game 12 reaches four bundles: 0 needs 1, its theme 2 needs 3, and 3 needs 1 again.
        // Bundles 4 and 5 look like a game and its theme but have no digits in their names, and 6
        // stands apart.
        const std::vector<Fixture> fixtures = {
            {"games_game12.u", "game 12 body", {1}},  // 0
            {"common.u", "common body", {}},          // 1
            {"luatheme_12.u", "theme 12 body", {3}},  // 2
            {"themefont.u", "font body", {1}},        // 3
            {"games_gameX.u", "game X body", {}},     // 4
            {"luatheme_X.u", "theme X body", {}},     // 5
            {"unrelated.u", "unrelated body", {}},    // 6
        };
        std::vector<ManifestBundle> bundles;
        for (const Fixture& fixture : fixtures) {
            // The file is named after the MD5 of its content, and the same name serves as the
            // address on the server and as the name on disk.
            const std::string hash =
                Platform::Crypto::Md5::ToHex(Platform::Crypto::Md5::Hash(fixture.content));
            bundles.push_back({.name = fixture.name,
                               .file = hash + ".u",
                               .hash = hash,
                               .size = static_cast<int64_t>(fixture.content.size()),
                               .dependencies = fixture.dependencies});
            server.SetResponse("/cdn/Android/" + hash + ".u", {.body = fixture.content});
            files.push_back(hash + ".u");
            contents.push_back(fixture.content);
        }
        std::string error;
        // The second list maps asset paths to bundle positions: game12's prefab lies in bundle 0
        // and gameX's in bundle 4. The other bundles have no asset path here.
        auto manifest =
            Platform::Bundles::Manifest::Create(bundles,
                                                {{"Assets/AssetsPackage/games/game12/main.prefab", 0},
                                                 {"Assets/AssetsPackage/games/gameX/main.prefab", 4}},
                                                &error);
        // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(manifest) << error;
        auto registry = Platform::Bundles::VersionsRegistry::CreateEmpty();
        registry->Set({.name = "Main", .hash = "feed", .size = 1, .file = "", .manifest = manifest});
        Platform::Bundles::AssetBundles::SetVersions(registry);
        // The extra slashes are deliberate: the test of Setup expects them to be stripped.
        DownloadManager::Setup(server.Url("/cdn/Android") + "//");
        log.Clear();
    }
    ~DownloadManagerTest() override { Reset(); }

    // Clears the process-wide state of the download, resource, bundle and version classes. It runs
    // before the setup too, so leftovers of an earlier test cannot make a bundle look ready.
    static void Reset() {
        DownloadManager::Reset();
        Framework::ResManager::Reset();
        Platform::Bundles::AssetBundles::Reset();
        Framework::BundleInventory::ResetPackage();
        Framework::VersionManager::Reset();
    }

    bool RunUntilDone(const Framework::ResDownloadRequest& request) {
        // Real time, because the answers come over a real socket while the frames are run by this
        // loop. After ten seconds it gives up with false, so a stuck download fails the test
        // instead of hanging it.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request.isDone()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            Frame();
            // Gives the server and the transfers time to work between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Turns the requests the server saw back into fixture positions, one entry per request, so a
    // bundle fetched twice appears twice. Requests for other paths are left out.
    std::vector<std::string> Fetched() const {
        std::vector<std::string> out;
        for (const auto& request : server.Requests()) {
            for (size_t i = 0; i < files.size(); ++i) {
                if (request.Path() == "/cdn/Android/" + files[i]) {
                    out.push_back(std::to_string(i));
                }
            }
        }
        // The order of arrival is not part of what the tests check. The sort is by text, which
        // matches numeric order only while positions have a single digit.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::filesystem::path Bundles() const { return dir / "data" / "Bundles"; }

    TestSupport::HttpTestServer server;
    std::vector<std::string> files;
    std::vector<std::string> contents;
};

TEST_F(DownloadManagerTest, ABundleComesWithItsDependenciesAndItsGamesLuaTheme) {
    EXPECT_FALSE(DownloadManager::IsBundleReady("games/game12/main.prefab"));
    // The size of the bundle alone, 12 bytes for "game 12 body", without its dependencies or
    // theme.
    EXPECT_EQ(DownloadManager::GetBundleSize("games/game12/main.prefab"), contents[0].size());
    const auto request = DownloadManager::DownloadBundleAsync("games/game12/main.prefab");
    ASSERT_TRUE(request);
    int finished = 0;
    request->RequestFinished.Add([&] { ++finished; });
    ASSERT_TRUE(RunUntilDone(*request));
    // One more frame after completion, which gives RequestFinished its chance to be raised, and
    // would also show it being raised twice.
    Frame();

    EXPECT_TRUE(request->Success());
    EXPECT_EQ(finished, 1);
    EXPECT_DOUBLE_EQ(request->progress(), 1.0);
    // Bundle 1 is needed by both 0 and 3 yet is listed once, so shared dependencies are fetched a
    // single time.
    EXPECT_EQ(Fetched(), (std::vector<std::string>{"0", "1", "2", "3"}));
    for (int i : {0, 1, 2, 3}) {
        EXPECT_EQ(TestSupport::ReadFile(Bundles() / files[i]), contents[i]);
    }
    EXPECT_TRUE(DownloadManager::IsBundleReady("games/game12/main.prefab"));
    // This one takes the name of the file on disk, not an asset path as IsBundleReady does.
    EXPECT_TRUE(DownloadManager::CheckPersistentFileExist(files[0]));
}

TEST_F(DownloadManagerTest, AGameWhoseNameIsNotDigitsGetsNoTheme) {
    const auto request = DownloadManager::DownloadBundlesAsync({"games/gameX/main.prefab"});
    ASSERT_TRUE(request);
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_TRUE(request->Success());
    // The manifest does contain luatheme_X.u, so its absence here comes from the naming rule and
    // not from a missing bundle.
    EXPECT_EQ(Fetched(), (std::vector<std::string>{"4"}));
}

TEST_F(DownloadManagerTest, ReadyBundlesAreNotFetchedAndTheEmptyRequestIsCompleteAtOnce) {
    // All four are needed: with the theme or its font missing there would still be something to
    // fetch.
    for (int i : {0, 1, 2, 3}) {
        TestSupport::WriteFile(Bundles() / files[i], contents[i]);
    }
    const auto request = DownloadManager::DownloadBundleAsync("games/game12/main.prefab");
    ASSERT_TRUE(request);
    // Read before any frame has run, so a request with nothing to fetch already reports full
    // progress.
    EXPECT_DOUBLE_EQ(request->progress(), 1.0);
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_TRUE(request->Success());
    EXPECT_TRUE(Fetched().empty());
}

TEST_F(DownloadManagerTest, RequestFinishedOfARequestWithNothingToFetchComesAfterItsMakerSubscribed) {
    for (int i : {0, 1, 2, 3}) {
        TestSupport::WriteFile(Bundles() / files[i], contents[i]);
    }
    const auto request = DownloadManager::DownloadBundleAsync("games/game12/main.prefab");
    ASSERT_TRUE(request);
    int finished = 0;
    request->RequestFinished.Add([&] { ++finished; });
    // The event waits for the next frame. Raised inside DownloadBundleAsync, it would be over
    // before the caller had a request to subscribe to. The second frame further down shows that it
    // is not repeated.
    EXPECT_EQ(finished, 0);
    Frame();
    EXPECT_EQ(finished, 1);
    Frame();
    EXPECT_EQ(finished, 1);
}

TEST_F(DownloadManagerTest, AHandleTheCallerLetsGoOfKeepsDownloadingAndOnlyDisposeCancels) {
    auto dropped = DownloadManager::DownloadBundleAsync("games/gameX/main.prefab");
    ASSERT_TRUE(dropped);
    int finished = 0;
    dropped->RequestFinished.Add([&] { ++finished; });
    // Lets go of the test's only handle. The event must still arrive, so the request has to be
    // kept alive elsewhere until it finishes.
    dropped.reset();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (finished == 0 && std::chrono::steady_clock::now() < limit) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(TestSupport::ReadFile(Bundles() / files[4]), contents[4]);

    // With a server that never answers, the request cannot finish by itself, so its completion
    // further down can be put down to Dispose.
    server.SetBehaviour("/cdn/Android/" + files[6], TestSupport::HttpTestBehaviour::NeverAnswer);
    // A bundle name in place of an asset path; the manifest lists no asset for this bundle, so the
    // lookup has to accept names as well.
    const auto disposed = DownloadManager::DownloadBundleAsync("unrelated.u");
    ASSERT_TRUE(disposed);
    Frame();
    EXPECT_FALSE(disposed->isDone());
    disposed->Dispose();
    Frame();
    EXPECT_TRUE(disposed->isDone());
    // A disposed request counts as done but not as successful, so callers have to check both.
    EXPECT_FALSE(disposed->Success());
}

// A script function as the binding hands it over: counts its calls, or fails like a script error.
class CountingCallable final : public Platform::Callable {
  public:
    explicit CountingCallable(bool fails = false) : fails_(fails) {}
    Platform::Value Invoke(std::span<const Platform::Value>) override {
        // Counted before the throw, so a failing call is included in the total.
        ++calls;
        if (fails_) {
            throw std::runtime_error("script error in RequestFinished");
        }
        return {};
    }
    int calls = 0;

  private:
    bool fails_;
};

TEST_F(DownloadManagerTest, ScriptsSubscribeToRequestFinishedThroughItsEventAccessors) {
    const Platform::TypeInfo& type =
        Framework::DescribeType(std::type_identity<Framework::ResDownloadRequest>());
    // Finds a described method by its name, the way a script would reach it, so the test goes
    // through the description instead of calling the C++ event directly.
    const auto method = [&](const std::string& name) -> const Platform::MethodInfo& {
        const auto found = std::find_if(type.methods.begin(), type.methods.end(),
                                        [&](const Platform::MethodInfo& m) { return m.name == name; });
        EXPECT_NE(found, type.methods.end()) << name;
        return *found;
    };
    const Platform::MethodInfo& add = method("add_RequestFinished");
    const Platform::MethodInfo& remove = method("remove_RequestFinished");
    ASSERT_EQ(add.params.size(), 1u);
    EXPECT_EQ(add.params[0].type.kind, Platform::FieldKind::Callable);

    const auto request = DownloadManager::DownloadBundleAsync("games/gameX/main.prefab");
    ASSERT_TRUE(request);
    auto failing = std::make_shared<CountingCallable>(true);
    auto kept = std::make_shared<CountingCallable>();
    auto removed = std::make_shared<CountingCallable>();
    // The failing listener is added first on purpose: if its exception escaped, the one after it
    // would not be called and the count of `kept` would stay 0.
    for (const auto& listener : {failing, kept, removed}) {
        // Converted to a pointer to the base type first, the form in which the value carries a
        // callable.
        const Platform::Value argument = std::shared_ptr<Platform::Callable>(listener);
        add.invoke(request.get(), std::span<const Platform::Value>(&argument, 1));
    }
    // A new value around the same callable. Removal therefore has to recognise the listener by the
    // callable it holds and not by the value passed to add.
    const Platform::Value argument = std::shared_ptr<Platform::Callable>(removed);
    remove.invoke(request.get(), std::span<const Platform::Value>(&argument, 1));
    ASSERT_TRUE(RunUntilDone(*request));
    Frame();

    EXPECT_EQ(failing->calls, 1);
    EXPECT_EQ(kept->calls, 1) << "a failing listener stopped the others";
    EXPECT_EQ(removed->calls, 0);
    EXPECT_EQ(log.Count(LogType::Exception, "script error in RequestFinished"), 1u);
}

TEST_F(DownloadManagerTest, AWrongDependencyLengthIsNotReadyAndIsFetchedAgain) {
    TestSupport::WriteFile(Bundles() / files[0], contents[0]);
    // The file exists but holds 16 bytes where the manifest states 11.
    TestSupport::WriteFile(Bundles() / files[1], contents[1] + "extra");
    EXPECT_FALSE(DownloadManager::IsBundleReady("games/game12/main.prefab"));
    const auto request = DownloadManager::DownloadBundleAsync("games/game12/main.prefab");
    ASSERT_TRUE(request);
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_TRUE(request->Success());
    // The download replaces the longer file; nothing of the old tail may remain.
    EXPECT_EQ(TestSupport::ReadFile(Bundles() / files[1]), contents[1]);
}

TEST_F(DownloadManagerTest, AnUnknownPathStartsNothing) {
    // One unknown path voids the whole call: game 12 is known, yet no request is returned and, as
    // the last check shows, the server is never contacted.
    EXPECT_EQ(DownloadManager::DownloadBundlesAsync({"games/game12/main.prefab", "nowhere/x.prefab"}),
              nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "DownloadManager: bundle not found for nowhere/x.prefab"), 1u);
    EXPECT_FALSE(DownloadManager::IsBundleReady("nowhere/x.prefab"));
    EXPECT_EQ(DownloadManager::GetBundleSize("nowhere/x.prefab"), 0u);
    EXPECT_FALSE(DownloadManager::IsBundleInPackage("nowhere/x.prefab"));
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(DownloadManagerTest, SetupStripsTrailingSlashesAndIgnoresAnEmptyBase) {
    EXPECT_EQ(DownloadManager::DownloadUrl(), server.Url("/cdn/Android"));
    DownloadManager::Setup("");
    EXPECT_EQ(log.Count(LogType::Error, "DownloadManager: cdnRoot empty, lazy download disabled"), 1u);
    // The rejected empty base leaves the earlier one in force.
    EXPECT_EQ(DownloadManager::DownloadUrl(), server.Url("/cdn/Android"));
}

TEST(DownloadManagerThemeTest, OnlyGameBundlesWithDigitsHaveATheme) {
    // The whole name has to match: a prefix of games_ or gameentrance_, then game, digits and a
    // lower-case .u. The digits may be missing, so games_game.u gives luatheme_.u, while a letter
    // among them (1a), a leading x, an upper-case .U or no ending at all gives no theme.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"games_game12.u", "luatheme_12.u"}, {"gameentrance_game7.u", "luatheme_7.u"},
        {"games_game.u", "luatheme_.u"},     {"games_gameX.u", std::nullopt},
        {"games_game12.U", std::nullopt},    {"xgames_game12.u", std::nullopt},
        {"games_game1a.u", std::nullopt},    {"games_game12", std::nullopt},
    };
    for (const auto& [name, theme] : cases) {
        EXPECT_EQ(DownloadManager::MatchLuaThemeBundle(name), theme) << name;
    }
}

}  // namespace
