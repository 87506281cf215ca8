/*
 * Exercises the loading of asset bundles from real files in the test's directory. A typical test
 * writes bundles and installs their manifest, then asks AssetBundles for a bundle or asset and
 * checks the request it gets back. An async load needs a Frame() or a Wait() to finish, while
 * LoadAsset finishes within the call. Requests are shared and counted: an asset request holds its
 * bundle, a bundle holds its dependencies, and what nothing holds is unloaded unless it is
 * resident. AssetBundles is used through static calls, so the fixture resets it around each test,
 * and versions must be installed before a load.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bundles/asset_bundle.h"
#include "platform/bundles/asset_bundle_load.h"
#include "platform/bundles/asset_bundles.h"
#include "platform/bundles/bundle_test_support.h"
#include "platform/bundles/local_bundle_handler.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_template.h"
#include "platform/engine/time.h"
#include "support/engine_fixture.h"

using namespace Platform;
using namespace Platform::Bundles;
using BundleTest::TestBundle;

namespace {

constexpr const char* kMain = "Assets/Lua/Common/Main.lua.bytes";
constexpr const char* kEvent = "Assets/Lua/Common/Tools/event.lua.bytes";
constexpr const char* kLaunch = "Assets/AssetsPackage/launch/launch.prefab";
constexpr const char* kPicture = "Assets/AssetsPackage/ui/a.png";

class Host : public MonoBehaviour {};

class AssetBundlesTest : public TestSupport::EngineTest {
  protected:
    // By the construction order of C++ this runs after the base has set up the engine, and the
    // destructor's Reset runs before the base takes it down. Resetting on both sides keeps loaded
    // requests and versions of one test out of the next.
    AssetBundlesTest() { AssetBundles::Reset(); }
    ~AssetBundlesTest() override { AssetBundles::Reset(); }

    std::filesystem::path Downloads() const { return dir / "data" / "Bundles"; }
    std::filesystem::path Package() const { return dir / "package" / "Bundles"; }

    // Writes the bundles into `where` (the download directory by default) and installs their manifest.
    std::shared_ptr<const Manifest> Install(const std::vector<TestBundle>& bundles,
                                            std::optional<std::filesystem::path> where = std::nullopt) {
        auto manifest = BundleTest::WriteRelease(where ? *where : Downloads(), bundles);
        AssetBundles::SetVersions(BundleTest::RegistryWith(manifest));
        return manifest;
    }
    // ui.u depends on lua_core.u, so loading the launch template or the picture brings in both
    // bundles, while the Lua sources need just the first.
    void InstallStandard() {
        Install({{"lua_core.u", {{kMain, "return 'main'"}, {kEvent, "return {}"}}, {}},
                 {"ui.u",
                  {{kLaunch, R"({"name": "launch", "children": [{"name": "art"}]})"}, {kPicture, "PNG"}},
                  {"lua_core.u"}}});
    }
    // The name on disk comes from the manifest, not from the bundle's name. The bundle must be in
    // the installed manifest, because the result of the lookup is used unchecked.
    std::filesystem::path FileOf(const std::string& bundle) const {
        return Downloads() / AssetBundles::Versions()->FindBundle(bundle).bundle->file;
    }
    // Tests compare the whole list, so order matters: it is by name, which is why b.u stands ahead
    // of c.u in the dependency test although it was requested later.
    static std::vector<std::string> LoadedBundleNames() {
        std::vector<std::string> names;
        for (const auto& request : AssetBundles::LoadedBundleRequests()) {
            names.push_back(request->Name());
        }
        return names;
    }
    // Wait() completes the load without a frame, and the caller owns the one reference taken here.
    // EXPECT is used because gtest's ASSERT macros need a function returning void; a null request
    // is therefore passed on to the caller.
    static std::shared_ptr<BundleRequest> LoadBundleNow(const std::string& name) {
        auto request = AssetBundles::LoadBundleAsync(name);
        EXPECT_TRUE(request) << name;
        if (request) {
            request->Wait();
        }
        return request;
    }
};

// A handler that delivers only after a number of polls, as a download would.
class SlowHandler final : public BundleHandler {
  public:
    SlowHandler(std::string path, int polls, int* disposed)
        : path_(std::move(path)), polls_(polls), disposed_(disposed) {}
    void Start(BundleRequest&) override {}
    void Update(BundleRequest& request) override {
        // Counts down before comparing: with 3 polls the updates leave 2, 1 and 0, and the third
        // delivers.
        if (--polls_ <= 0) {
            Deliver(request);
        }
    }
    void Wait(BundleRequest& request) override { Deliver(request); }
    void Dispose() override { ++*disposed_; }

  private:
    void Deliver(BundleRequest& request) {
        std::string error;
        request.Deliver(AssetBundle::LoadFromFile(path_, 0, &error), error);
    }
    std::string path_;
    int polls_;
    int* disposed_;
};

}  // namespace

TEST_F(AssetBundlesTest, AnAsyncLoadFinishesInALaterFrameNeverInTheOneThatStartedIt) {
    InstallStandard();
    const auto request = AssetBundles::LoadAssetAsync(kMain, AssetKind::Text);
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->IsDone());
    EXPECT_TRUE(AssetBundles::IsSchedulerWorking());
    EXPECT_FALSE(request->IsDone()) << "polling again in the same frame does no work";
    EXPECT_FALSE(request->GetAsset());
    Frame();
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->GetAsset()->Text(), "return 'main'");
    EXPECT_FALSE(AssetBundles::IsSchedulerWorking());
    EXPECT_FALSE(AssetBundles::IsDownloaderBusy());
}

TEST_F(AssetBundlesTest, ARoutineAwaitsARequestAndResumesTheNextFrame) {
    InstallStandard();
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    int64_t startFrame = -1;
    int64_t resumedFrame = -1;
    std::string text;
    // The lambda captures nothing and takes pointers as parameters: a coroutine copies its
    // parameters into its own frame, whereas captures live in the lambda object, which is gone
    // once this statement ends.
    host->RunRoutine([](int64_t* started, int64_t* resumed, std::string* out) -> Routine {
        const auto request = AssetBundles::LoadAssetAsync(kEvent);
        *started = Time::FrameCount();
        co_await request;
        *resumed = Time::FrameCount();
        *out = std::string(request->GetAsset()->Text());
        // A load that is already done does not cost another frame.
        co_await *request;
        *out += Time::FrameCount() == *resumed ? " at once" : " late";
    }(&startFrame, &resumedFrame, &text));
    for (int i = 0; i < 3 && resumedFrame < 0; ++i) {
        Frame();
    }
    EXPECT_EQ(resumedFrame, startFrame + 1);
    EXPECT_EQ(text, "return {} at once");
}

TEST_F(AssetBundlesTest, ReadsALuaSourceFromAResidentBundleAtOnceAndReleasingItKeepsTheBundle) {
    InstallStandard();
    const auto bundle = LoadBundleNow("lua_core.u");
    ASSERT_TRUE(bundle->Succeeded()) << bundle->Error();
    bundle->SetResident(true);

    const auto request = AssetBundles::LoadAsset(kMain, AssetKind::Text);
    ASSERT_TRUE(request);
    ASSERT_TRUE(request->IsFinished()) << "a load now needs no frame";
    const std::shared_ptr<Asset> asset = request->GetAsset();
    ASSERT_TRUE(asset);
    // Copied before the release, because releasing the last reference empties the asset even while
    // the shared pointer above keeps the object itself alive.
    const std::string bytes = BundleTest::Text(asset->Bytes());
    request->Release();
    EXPECT_EQ(bytes, "return 'main'");
    EXPECT_TRUE(request->IsUnloaded());
    EXPECT_TRUE(asset->IsUnloaded());
    EXPECT_TRUE(asset->Bytes().empty()) << "the asset goes with its request";
    EXPECT_TRUE(AssetBundles::LoadedAssetRequests().empty());
    EXPECT_EQ(bundle->RefCount(), 1);
    EXPECT_TRUE(bundle->Bundle()) << "the resident bundle stays loaded";
}

TEST_F(AssetBundlesTest, RequestsAreSharedAndCountedAndUnloadWithTheirLastReference) {
    InstallStandard();
    const auto first = AssetBundles::LoadAsset(kMain);
    const auto second = AssetBundles::LoadAsset(kMain);
    ASSERT_EQ(first, second);
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_NE(AssetBundles::LoadAsset(kMain, AssetKind::Text), first) << "another kind is another request";
    // The text request already holds one reference from the check above; this line and the next
    // each take another and return it, so it stays at one.
    AssetBundles::LoadAsset(kMain, AssetKind::Text)->Release();
    AssetBundles::LoadAsset(kMain, AssetKind::Text)->Release();

    const auto bundle = AssetBundles::FindLoadedBundle("lua_core.u");
    ASSERT_TRUE(bundle);
    // Two requests are live, the default kind with two references and the text kind with one, yet
    // the bundle counts 2 and not 3.
    EXPECT_EQ(bundle->RefCount(), 2) << "each live asset request holds its bundle once";
    first->Release();
    EXPECT_FALSE(first->IsUnloaded());
    ASSERT_EQ(AssetBundles::LoadedAssetRequests().size(), 2u);
    first->Release();
    EXPECT_TRUE(first->IsUnloaded());
    // One release too many and a retain after the end must both leave the count at 0, not bring it
    // to -1 or revive the request.
    first->Release();
    first->Retain();
    EXPECT_EQ(first->RefCount(), 0) << "an unloaded request stays unloaded";
    AssetBundles::LoadedAssetRequests().front()->Release();
    EXPECT_TRUE(AssetBundles::LoadedAssetRequests().empty());
    EXPECT_TRUE(LoadedBundleNames().empty()) << "nothing holds the bundle any more";
    EXPECT_TRUE(bundle->IsUnloaded());

    const auto again = AssetBundles::LoadAsset(kMain);
    EXPECT_NE(again, first) << "asking after the unload loads anew";
    EXPECT_TRUE(again->Succeeded()) << again->Error();
}

TEST_F(AssetBundlesTest, ResidentRequestsOutliveTheirReferencesUntilTheFlagIsCleared) {
    InstallStandard();
    const auto asset = AssetBundles::LoadAsset(kMain);
    asset->SetResident(true);
    // Takes the count from 1 to 0 while the flag is set, so that clearing the flag is what
    // triggers the unload.
    asset->Release();
    EXPECT_FALSE(asset->IsUnloaded());
    EXPECT_EQ(asset->RefCount(), 0);
    asset->SetResident(false);
    EXPECT_TRUE(asset->IsUnloaded());

    // The resource manager's unpinning: clear the flag, then give back its one reference.
    const auto bundle = LoadBundleNow("lua_core.u");
    bundle->SetResident(true);
    bundle->SetResident(false);
    EXPECT_FALSE(bundle->IsUnloaded()) << "still referenced";
    bundle->Release();
    EXPECT_TRUE(bundle->IsUnloaded());

    // Dropping one reference of a request that has three, as the cleanup of unused assets does.
    const auto shared = AssetBundles::LoadAsset(kEvent);
    shared->Retain();
    shared->Retain();
    shared->Release();
    EXPECT_EQ(shared->RefCount(), 2);
    EXPECT_FALSE(shared->IsUnloaded());
}

TEST_F(AssetBundlesTest, DependenciesLoadWithABundleAndStayWhileAnyHolderNeedsThem) {
    Install({{"a.u", {{"Assets/a", "a"}}, {"c.u"}},
             {"b.u", {{"Assets/b", "b"}}, {"c.u"}},
             {"c.u", {{"Assets/c", "c"}}, {"d.u"}},
             {"d.u", {{"Assets/d", "d"}}, {}}});
    const auto a = AssetBundles::LoadBundleAsync("a.u");
    // The whole chain is registered by the call itself, before a frame has run, whereas
    // Dependencies() lists the direct ones: c.u but not d.u.
    EXPECT_EQ(LoadedBundleNames(), (std::vector<std::string>{"a.u", "c.u", "d.u"}));
    EXPECT_EQ(a->Dependencies().size(), 1u);
    EXPECT_FALSE(a->IsDone());
    Frame();
    ASSERT_TRUE(a->IsDone());
    ASSERT_TRUE(a->Succeeded()) << a->Error();
    EXPECT_TRUE(AssetBundles::FindLoadedBundle("d.u")->Bundle());
    EXPECT_EQ(AssetBundles::FindLoadedBundle("c.u")->RefCount(), 0) << "dependencies are held, not counted";

    const auto b = LoadBundleNow("b.u");
    // c.u now has a reference of its own besides being held by a.u and b.u. Releasing a.u leaves
    // it to b.u, releasing b.u leaves it to this reference, and after that c.u and d.u go
    // together.
    const auto c = LoadBundleNow("c.u");
    EXPECT_EQ(c->RefCount(), 1);
    a->Release();
    EXPECT_TRUE(a->IsUnloaded());
    EXPECT_EQ(LoadedBundleNames(), (std::vector<std::string>{"b.u", "c.u", "d.u"}));
    b->Release();
    EXPECT_EQ(LoadedBundleNames(), (std::vector<std::string>{"c.u", "d.u"}));
    c->Release();
    EXPECT_TRUE(LoadedBundleNames().empty());
}

TEST_F(AssetBundlesTest, DependencyCyclesLoadAndUnloadWhole) {
    // Each bundle needs the other. If dependencies were counted as references, the two would keep
    // each other loaded, and if each waited for the other to finish first, neither load would end.
    Install({{"x.u", {{"Assets/x", "x"}}, {"y.u"}}, {"y.u", {{"Assets/y", "y"}}, {"x.u"}}});
    const auto x = AssetBundles::LoadBundleAsync("x.u");
    Frame();
    ASSERT_TRUE(x->IsDone());
    EXPECT_TRUE(x->Succeeded()) << x->Error();
    const auto y = AssetBundles::FindLoadedBundle("y.u");
    ASSERT_TRUE(y);
    EXPECT_TRUE(y->IsDone());
    // x.u has the single reference in the cycle, so once it is given back no referenced bundle
    // leads to y.u and both go.
    x->Release();
    EXPECT_TRUE(LoadedBundleNames().empty());
    EXPECT_TRUE(y->IsUnloaded());
}

TEST_F(AssetBundlesTest, AFailedLoadNamesTheCauseLeavesTheRegistryAndCanBeRetried) {
    InstallStandard();
    const std::filesystem::path core = FileOf("lua_core.u");
    const std::filesystem::path moved = dir / "core.keep";
    // Takes away the file of a dependency, not of ui.u itself, so the error has to carry the cause
    // up from below.
    std::filesystem::rename(core, moved);

    const auto request = AssetBundles::LoadAsset(kLaunch);
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->IsFinished());
    EXPECT_FALSE(request->Succeeded());
    EXPECT_NE(request->Error().find("dependency lua_core.u"), std::string::npos) << request->Error();
    EXPECT_NE(request->Error().find(core.filename().string()), std::string::npos) << request->Error();
    // No Release is called: a failed request unloads by itself, so the retry further down gets a
    // new load and not the remembered failure.
    EXPECT_TRUE(request->IsUnloaded());
    EXPECT_TRUE(AssetBundles::LoadedAssetRequests().empty());
    EXPECT_TRUE(LoadedBundleNames().empty());

    std::filesystem::rename(moved, core);
    const auto retry = AssetBundles::LoadAsset(kLaunch);
    EXPECT_TRUE(retry->Succeeded()) << retry->Error();
}

TEST_F(AssetBundlesTest, AFailureDeepInTheDependenciesFailsEveryBundleAboveItWhicheverIsPolledFirst) {
    Install({{"a.u", {{"Assets/a", "a"}}, {"c.u"}},
             {"b.u", {{"Assets/b", "b"}}, {"a.u"}},
             {"c.u", {{"Assets/c", "c"}}, {}}});
    // The manifest still lists c.u after its file is gone, so the chain from b.u over a.u to c.u
    // is built and breaks at its lowest link. Each level then names its direct dependency.
    std::filesystem::remove(FileOf("c.u"));
    const auto a = AssetBundles::LoadBundleAsync("a.u");
    const auto b = AssetBundles::LoadBundleAsync("b.u");
    Frame();
    ASSERT_TRUE(a->IsDone());
    EXPECT_NE(a->Error().find("dependency c.u"), std::string::npos) << a->Error();
    ASSERT_TRUE(b->IsDone());
    EXPECT_FALSE(b->Succeeded());
    EXPECT_NE(b->Error().find("dependency a.u"), std::string::npos) << b->Error();
    EXPECT_FALSE(b->Bundle());
    EXPECT_TRUE(LoadedBundleNames().empty());
}

TEST_F(AssetBundlesTest, ABrokenOrSwappedFileIsRefusedWithItsPath) {
    InstallStandard();
    const std::filesystem::path core = FileOf("lua_core.u");
    const auto size = std::filesystem::file_size(core);
    // The length is kept because a download whose size does not fit the manifest is passed over;
    // with the right size its content has to be judged.
    BundleTest::WriteBytes(core, std::vector<uint8_t>(size, 0x42));
    auto request = AssetBundles::LoadAsset(kMain);
    EXPECT_NE(request->Error().find(core.string() + ": "), std::string::npos) << request->Error();

    // The right length, but another bundle inside: it must not stand in for lua_core.u.
    std::vector<uint8_t> other = BundleTest::MakeBundle("other.u", {{kMain, "evil"}});
    other.resize(size, 0);
    BundleTest::WriteBytes(core, other);
    request = AssetBundles::LoadAsset(kMain);
    EXPECT_NE(request->Error().find("holds bundle 'other.u'"), std::string::npos) << request->Error();
}

TEST_F(AssetBundlesTest, AssetsLoadAsTheirKindAndNoOther) {
    InstallStandard();
    // There are two ways to fail: a path outside the manifest gives no request at all, while a
    // known path asked for as the wrong kind gives a request that carries an error. Paths are
    // matched with exact case.
    EXPECT_FALSE(AssetBundles::LoadAsset("Assets/Lua/None.lua.bytes")) << "no request for an unknown path";
    EXPECT_FALSE(AssetBundles::LoadAssetAsync("assets/lua/common/main.lua.bytes"));

    const auto wrongKind = AssetBundles::LoadAsset(kLaunch, AssetKind::Text);
    EXPECT_NE(wrongKind->Error().find("is a template asset, not a text asset"), std::string::npos)
        << wrongKind->Error();

    const auto launch = AssetBundles::LoadAsset(kLaunch, AssetKind::Template);
    ASSERT_TRUE(launch->Succeeded()) << launch->Error();
    const ObjectTemplate* launchTemplate = launch->GetAsset()->Template();
    ASSERT_TRUE(launchTemplate);
    GameObject* parent = GameObject::Create("parent");
    GameObject* copy = Instantiate(*launchTemplate, parent);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->FindChild("art"));

    const auto picture = AssetBundles::LoadAsset(kPicture, AssetKind::Picture);
    EXPECT_EQ(picture->GetAsset()->Text(), "PNG");
    EXPECT_FALSE(picture->GetAsset()->Template());
}

TEST_F(AssetBundlesTest, AMalformedTemplateFailsItsRequest) {
    // This is valid JSON, but an array, so it is refused for its shape and not for its syntax.
    Install({{"ui.u", {{kLaunch, "[1, 2]"}}, {}}});
    const auto request = AssetBundles::LoadAsset(kLaunch);
    EXPECT_FALSE(request->Succeeded());
    EXPECT_NE(request->Error().find("must be a JSON object"), std::string::npos) << request->Error();
}

TEST_F(AssetBundlesTest, LoadsAllAssetsAtAPathAcrossBundles) {
    // AB.lua.bytes begins with the searched text Assets/Lua/A but does not lie in that folder, so
    // three.u must stay out: the match goes by path parts, not by plain prefix.
    Install({{"one.u", {{"Assets/Lua/A/x.lua.bytes", "x"}, {"Assets/Lua/A/p.png", "p"}}, {}},
             {"two.u", {{"Assets/Lua/A/B/y.lua.bytes", "y"}}, {}},
             {"three.u", {{"Assets/Lua/AB.lua.bytes", "ab"}}, {}}});
    const auto all = AssetBundles::LoadAllAssetsAsync("Assets/Lua/A", AssetKind::Text);
    ASSERT_TRUE(all);
    EXPECT_EQ(LoadedBundleNames(), (std::vector<std::string>{"one.u", "two.u"}));
    Frame();
    ASSERT_TRUE(all->IsDone());
    ASSERT_TRUE(all->Succeeded()) << all->Error();
    std::vector<std::string> texts;
    for (const auto& asset : all->AllAssets()) {
        texts.emplace_back(asset->Text());
    }
    // The order follows the asset paths, not the bundles: A/B/y.lua.bytes sorts before
    // A/x.lua.bytes because 'B' is less than 'x'. The picture p.png in the same folder is left out
    // by its kind.
    EXPECT_EQ(texts, (std::vector<std::string>{"y", "x"}));

    const auto exact = AssetBundles::LoadAllAssetsAsync("Assets/Lua/AB.lua.bytes");
    // Assets exist under this folder but none is a template, so a request is made and then fails.
    // A path without matches gives no request, as the last check shows.
    const auto none = AssetBundles::LoadAllAssetsAsync("Assets/Lua/A", AssetKind::Template);
    Frame();
    ASSERT_TRUE(exact->IsDone() && none->IsDone());
    EXPECT_EQ(exact->AllAssets().size(), 1u);
    EXPECT_FALSE(none->Succeeded());
    EXPECT_FALSE(AssetBundles::LoadAllAssetsAsync("Assets/Lua/Nothing"));
}

TEST_F(AssetBundlesTest, TheHandlerHookDecidesWhereABundleComesFrom) {
    const std::filesystem::path elsewhere = dir / "elsewhere";
    // The files go to a directory that the default handler does not look in. lua_core.u also
    // carries a prefix of 123 bytes, which its load has to skip.
    Install({{"lua_core.u", {{kMain, "return 'main'"}}, {}, 123}, {"ui.u", {{kLaunch, "{}"}}, {}}},
            elsewhere);
    std::filesystem::create_directories(Downloads());
    const auto uiFile = AssetBundles::Versions()->FindBundle("ui.u").bundle->file;
    // Just ui.u is copied to the download directory, so lua_core.u has to come through the hook
    // and ui.u through the fallback for a null handler.
    std::filesystem::copy_file(elsewhere / uiFile, Downloads() / uiFile);

    std::vector<std::string> asked;
    AssetBundles::SetBundleHandlerFactory(
        [&](const BundleRequest& request) -> std::unique_ptr<BundleHandler> {
            asked.push_back(request.Name() + " " + request.File() + " " + std::to_string(request.Size()));
            if (request.Name() != "lua_core.u") {
                return nullptr;
            }
            return std::make_unique<LocalBundleHandler>((elsewhere / request.File()).string());
        });
    const auto main = AssetBundles::LoadAsset(kMain);
    EXPECT_TRUE(main->Succeeded()) << "the prefix is found by the bundle's name: " << main->Error();
    const auto launch = AssetBundles::LoadAsset(kLaunch);
    EXPECT_TRUE(launch->Succeeded()) << "no handler: the download directory's copy: " << launch->Error();
    ASSERT_EQ(asked.size(), 2u);
    const ManifestBundle& core = *AssetBundles::Versions()->FindBundle("lua_core.u").bundle;
    EXPECT_EQ(asked[0], "lua_core.u " + core.file + " " + std::to_string(core.size));
}

TEST_F(AssetBundlesTest, AHandlerMayDeliverOverSeveralFramesAndIsDisposedWithItsRequest) {
    InstallStandard();
    int disposed = 0;
    const std::string path = FileOf("lua_core.u").string();
    AssetBundles::SetBundleHandlerFactory([&](const BundleRequest&) -> std::unique_ptr<BundleHandler> {
        return std::make_unique<SlowHandler>(path, 3, &disposed);
    });
    const auto request = AssetBundles::LoadAssetAsync(kMain);
    int frames = 0;
    // Calling IsDone() between frames adds no poll, so a handler set to 3 polls takes exactly
    // three frames. The limit of 10 ends the loop if nothing is delivered.
    while (!request->IsDone() && frames < 10) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    // The asset request was the bundle's one holder, so this release unloads the bundle too and
    // disposes its handler, once.
    request->Release();
    EXPECT_EQ(disposed, 1);
}

TEST_F(AssetBundlesTest, TheOwnHandlerTakesTheDownloadedCopyOnlyWhenItsSizeFits) {
    const auto manifest = Install({{"lua_core.u", {{kMain, "packaged"}}, {}}}, dir / "package" / "Bundles");
    const ManifestBundle& core = manifest->Bundles().front();
    // The name is right but the file is 16 bytes long, as an interrupted download might leave it;
    // the size does not match the manifest, so the packaged copy is used.
    TestSupport::WriteFile(Downloads() / core.file, "partial download");
    const auto request = AssetBundles::LoadAsset(kMain);
    ASSERT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->GetAsset()->Text(), "packaged");
    // Without this release the next LoadAsset would return the request already loaded and not look
    // at the disk.
    request->Release();

    std::filesystem::remove(Package() / core.file);
    std::filesystem::remove(Downloads() / core.file);
    const auto missing = AssetBundles::LoadAsset(kMain);
    EXPECT_NE(missing->Error().find("neither in the download directory nor in the app package"),
              std::string::npos)
        << missing->Error();
}

TEST_F(AssetBundlesTest, DirectoriesFollowTheEngineAndNamesFromOutsideStayInside) {
    EXPECT_EQ(AssetBundles::DownloadDirectory(), (dir / "data" / "Bundles").string());
    EXPECT_EQ(AssetBundles::PackageDirectory(), (dir / "package" / "Bundles").string());
    EXPECT_EQ(AssetBundles::DownloadPath("aa.u"), (dir / "data" / "Bundles" / "aa.u").string());
    // Just a plain file name is accepted: x/aa.u is refused though it would stay inside the
    // directory, and a backslash is refused like a slash.
    for (const char* bad : {"../aa.u", "x/aa.u", "..", "", "/etc/passwd", "a\\b"}) {
        EXPECT_FALSE(AssetBundles::DownloadPath(bad)) << bad;
        EXPECT_FALSE(AssetBundles::PackagePath(bad)) << bad;
    }
    AssetBundles::SetDownloadDirectory("/tmp/elsewhere");
    EXPECT_EQ(AssetBundles::DownloadPath("aa.u"), "/tmp/elsewhere/aa.u");
}

TEST_F(AssetBundlesTest, ResetUnloadsEverythingItHandedOut) {
    InstallStandard();
    const auto asset = AssetBundles::LoadAsset(kLaunch);
    const auto bundle = AssetBundles::FindLoadedBundle("lua_core.u");
    ASSERT_TRUE(bundle && asset->Succeeded());
    // The asset request still has its reference and holds lua_core.u through ui.u; Reset unloads
    // them regardless.
    AssetBundles::Reset();
    EXPECT_TRUE(asset->IsUnloaded());
    EXPECT_TRUE(bundle->IsUnloaded());
    EXPECT_FALSE(bundle->Bundle());
    EXPECT_TRUE(AssetBundles::Versions()->Entries().empty());
    EXPECT_TRUE(AssetBundles::LoadedBundleRequests().empty());
}

TEST_F(AssetBundlesTest, ADirectLoadAtAnOffsetGivesTheSkinTemplateAndUnloadsWithOrWithoutItsObjects) {
    // The bundle begins after these 48 bytes, so the offset found must be 48 and a load at 0 must
    // fail.
    const std::vector<uint8_t> prefix(48, 7);
    const std::string path = (dir / "skin.u").string();
    BundleTest::WriteBytes(
        path, BundleTest::MakeBundle(
                  "skin.u", {{kLaunch, R"({"name": "launch"})"}, {"Assets/skin.txt", "text"}}, prefix));
    const uint64_t offset = AssetBundles::FindDataOffset(path, "skin.u");
    EXPECT_EQ(offset, prefix.size());
    // Uses AssetBundle itself, without the shared requests and counts of AssetBundles, so the test
    // has to unload by hand.
    const auto load = AssetBundle::LoadFromFileAsync(path, offset);
    EXPECT_FALSE(load->IsDone());
    Frame();
    ASSERT_TRUE(load->IsDone());
    const std::shared_ptr<AssetBundle> bundle = load->Bundle();
    ASSERT_TRUE(bundle) << load->Error();
    const std::optional<ObjectTemplate> launch = bundle->LoadTemplate("launch.prefab");
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->Name(), "launch");
    std::string error;
    EXPECT_FALSE(bundle->LoadTemplate("skin.txt", &error));
    EXPECT_NE(error.find("not a template asset"), std::string::npos) << error;

    // Unload(false) closes the bundle to new loads but leaves this asset its content, while
    // Unload(true) further down takes the loaded asset along.
    const auto kept = bundle->LoadAsset("Assets/skin.txt");
    bundle->Unload(false);
    EXPECT_TRUE(bundle->IsUnloaded());
    EXPECT_EQ(kept->Text(), "text") << "unloading without objects keeps what was loaded";
    EXPECT_FALSE(bundle->LoadAsset("Assets/skin.txt"));

    const auto again = AssetBundle::LoadFromFile(path, offset);
    const auto dropped = again->LoadAsset("Assets/skin.txt");
    again->Unload(true);
    EXPECT_TRUE(dropped->IsUnloaded());

    // Offset 0 points at the prefix instead of the bundle, so the magic does not match. The error
    // must begin with the path, which rfind at position 0 checks.
    const auto wrong = AssetBundle::LoadFromFileAsync(path, 0);
    wrong->Wait();
    EXPECT_FALSE(wrong->Bundle());
    EXPECT_EQ(wrong->Error().rfind(path + ": bad magic", 0), 0u) << wrong->Error();
}
