// Scripts loading assets and bundles through Framework.ResManager: a real release of bundles installed in
// the app package, the real resource manager, the real script loader reading its modules from the Lua
// bundles, and the binding with the type manifest's types.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/z_lua_type_manifest.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/lua_script_loader.h"
#include "lua_bridge/zlua_native.h"
#include "platform/bundles/asset_bundle.h"
#include "platform/bundles/asset_bundle_load.h"
#include "platform/bundles/asset_bundle_load_script_type.h"
#include "platform/bundles/asset_bundle_script_type.h"
#include "platform/bundles/asset_bundles.h"
#include "platform/engine/type_builder.h"
#include "resources/release_support.h"
#include "resources/res_manager.h"

using Framework::ResManager;
using Platform::LogType;
using Platform::Bundles::AssetBundles;
using testing::HasSubstr;

namespace {

// The evaluator scripts below run through; it ships in lua_core.u like any game module.
constexpr const char* kEvalModule = R"lua(
TestExec = {}
function TestExec.eval(code)
    local chunk = assert(load(code, "=test"))
    local result = chunk()
    if result == nil then return nil end
    return tostring(result)
end
)lua";

// The length is given because the bytes contain a zero: without it the string would end after 8
// bytes instead of 10.
const std::string kPictureBytes("\x89PNG\r\n\x1a\n\0\xff", 10);

// The sample bundles with two additions: the evaluator module in the first bundle, where require
// finds it, and a theme bundle with two texts and a picture that the tests load.
std::vector<ResTest::BundleContent> ReleaseContents() {
    auto contents = ResTest::SampleBundles();
    contents[0].assets["Assets/Lua/TestExec.lua.bytes"] = kEvalModule;
    contents.push_back({"theme.u",
                        {{"Assets/AssetsPackage/theme/readme.txt", "hello reels"},
                         {"Assets/AssetsPackage/theme/config.json", R"({"lines": 25})"},
                         {"Assets/AssetsPackage/theme/icon.png", kPictureBytes}},
                        {},
                        0});
    return contents;
}

// Runs each test's Lua code in a real VM on top of a running resource manager. The asset source,
// the type source and the VM are process-wide, so SetUp installs them and TearDown takes them away
// again for the next test.
class AssetLoadingScriptTest : public ResTest::ResManagerTest {
  protected:
    // The order matters. The package must be installed before the manager initializes from it, and
    // both sources must be set before the VM starts, since modules are read through the one and
    // types are found through the other. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        InstallPackage(ResTest::BuildRelease(ReleaseContents()));
        ASSERT_TRUE(RunToEnd(ResManager::Initialize()));
        ASSERT_TRUE(ResManager::Initialized());
        Framework::LuaScriptLoader::SetAssetSource(&ResManager::LoadLuaAsset);
        ZLua::ZLuaBinding::SetTypeSource(ZLuaTypeManifest::TypeSource());
        ASSERT_TRUE(RunToEnd(Framework::GLuaEnv::Initialize(&Framework::LuaScriptLoader::OnCustomLoad)));
        Framework::LuaScriptLoader::Instance().OnVmInitialized();
        const auto require = Framework::GLuaEnv::GetFunction<void(const std::string&)>("_G", "require");
        ASSERT_TRUE(require);
        require("TestExec");
        // Globals for all later chunks. Err calls a function in protected mode and gives its error
        // as text, or 'no error' when it went through, so that a missing error shows up in a
        // comparison.
        Eval(R"lua(
            RM = Framework.ResManager
            Kind = Engine.AssetBundles.AssetKind
            function Err(f, ...) local ok, e = pcall(f, ...) if ok then return 'no error' end return tostring(e) end
        )lua");
    }

    // The VM goes first, while the sources it was set up with are still in place.
    void TearDown() override {
        Framework::GLuaEnv::ResetForNewRun();
        Framework::LuaScriptLoader::SetAssetSource(nullptr);
        ZLua::ZLuaBinding::SetTypeSource(nullptr);
    }

    // Each call compiles its code as a chunk of its own, so locals end with it and anything a
    // later call needs must be a global. A nil result arrives as an empty string; other results
    // come through tostring. The function is looked up anew on each call, so no handle to it
    // outlives the call.
    std::string Eval(const std::string& code) {
        const auto eval =
            Framework::GLuaEnv::GetFunction<std::string(const std::string&)>("TestExec", "eval");
        if (!eval) {
            ADD_FAILURE() << "TestExec.eval is not available";
            return {};
        }
        return eval(code);
    }

    // Steps frames, calling the script's Tick() in each as the game host's frame hook would, until it
    // answers something other than nil; that answer, or "<timeout>".
    std::string TickUntilAnswer(int maxFrames = 30) {
        // A frame runs before each poll, so even the first answer comes at least one frame after
        // the load was started. An empty string means nil here, so a Tick must not answer with
        // one.
        for (int frame = 0; frame < maxFrames; ++frame) {
            Frame();
            const std::string answer = Eval("return Tick()");
            if (!answer.empty()) {
                return answer;
            }
        }
        return "<timeout>";
    }
};

// The short path and the full path under Assets/AssetsPackage both reach an asset. In the last
// part the count is 2 because the first script's load was never released; the count is read before
// the closing LoadAsset adds another reference.
TEST_F(AssetLoadingScriptTest, SynchronousLoadsGiveTheAssetWithItsTextBytesAndKind) {
    EXPECT_EQ(Eval(R"lua(
        local a = RM.LoadAsset('theme/readme.txt')
        return table.concat({a.text, a.name, a.path, tostring(a.kind == Kind.Text), tostring(a.isUnloaded),
                             tostring(a)}, '|')
    )lua"),
              "hello reels|readme.txt|Assets/AssetsPackage/theme/readme.txt|true|false|"
              "Assets/AssetsPackage/theme/readme.txt (Engine.AssetBundles.Asset)");

    // Bytes cross as a Lua string of the same bytes, zero and high bytes included.
    EXPECT_EQ(Eval(R"lua(
        local p = RM.LoadAsset('Assets/AssetsPackage/theme/icon.png', Kind.Picture)
        local b = p.bytes
        return table.concat({#b, string.byte(b, 1), string.byte(b, 9), string.byte(b, 10),
                             tostring(p.kind == Kind.Picture), Kind.Any, Kind.Template}, ' ')
    )lua"),
              "10 137 0 255 true 255 1");

    // The same path and kind is one request: the second load adds a reference.
    EXPECT_EQ(Eval(R"lua(
        local r = RM.LoadAssetAsync('theme/readme.txt')
        return r.refCount .. ' ' .. tostring(r.isDone) .. ' ' .. tostring(r:Succeeded()) .. ' ' .. r.asset.text
            .. ' ' .. tostring(r.asset == RM.LoadAsset('theme/readme.txt'))
    )lua"),
              "2 true true hello reels true");
}

// The poll count is exact. The Tick in the first script finds the request unfinished, counts 1 and
// yields; TickUntilAnswer then steps a frame, and the next resume finds it done and builds the
// answer. A load that finished at once would give 0 polls, a slower one more.
TEST_F(AssetLoadingScriptTest, AnAsynchronousLoadFinishesInALaterFrameWhileTheScriptPollsIsDone) {
    // A routine in the style of the game's scripts: resumed once a frame by the frame hook.
    EXPECT_EQ(Eval(R"lua(
        Request = RM.LoadAssetAsync('theme/config.json')
        Polls = 0
        local routine = coroutine.create(function()
            while not Request.isDone do Polls = Polls + 1 coroutine.yield() end
            Answer = Request.asset.text .. ' after ' .. Polls .. ' poll(s), error=[' .. Request.error .. '] '
                .. tostring(Request:Succeeded()) .. ' ' .. tostring(Request)
        end)
        function Tick()
            if coroutine.status(routine) ~= 'dead' then assert(coroutine.resume(routine)) end
            return Answer
        end
        -- Polled in the frame that started it, a load is never done yet.
        local first = tostring(Request.isDone) .. ' ' .. tostring(Request:IsDone()) .. ' '
            .. tostring(Request.asset) .. ' ' .. tostring(Request.isFinished)
        Tick()
        return first
    )lua"),
              "false false nil false");
    EXPECT_EQ(TickUntilAnswer(), R"({"lines": 25} after 1 poll(s), error=[] true )"
                                 "Assets/AssetsPackage/theme/config.json (Engine.AssetBundles.AssetRequest)");
    // The finished load must leave no work pending in the manager.
    EXPECT_FALSE(ResManager::IsBusy());
}

// The rest of the resource manager, as scripts reach it: the manifest's records as copies, nil where nothing
// was found, and its routines as loads the script polls.
TEST_F(AssetLoadingScriptTest, ScriptsReadTheManifestsRecordsAndRunTheManagersRoutines) {
    // Looks the bundle up by asset path, then by the name in that record, and compares the hashes,
    // so both lookups must lead to the same record. The file name is 34 characters long: 32 and
    // the ending ".u".
    EXPECT_EQ(Eval(R"lua(
        local b = RM.TryGetBundle('theme/readme.txt')
        local same = RM.TryGetBundleByName(b.name)
        return b.name .. ' ' .. tostring(#b.file == 34 and b.file:sub(-2) == '.u') .. ' ' .. tostring(b.size > 0) ..
               ' ' .. tostring(same.hash == b.hash) .. ' ' .. tostring(RM.TryGetBundle('no/such')) .. ' ' ..
               tostring(RM.TryGetBundleByName('nothing.u'))
    )lua"),
              "theme.u true true true nil nil");
    // zlua.to_table turns the host's lists into Lua tables so that # and concat work on them. The
    // theme bundle depends on no other, hence one path. The preload names are compared in order.
    EXPECT_EQ(Eval(R"lua(
        local paths = zlua.to_table(RM.TryGetBundleLocalPaths('theme/readme.txt'))
        return #paths .. ' ' .. tostring(paths[1]:find('%.u$') ~= nil) .. ' ' ..
               tostring(RM.TryGetBundleLocalPaths('no/such')) .. ' ' ..
               table.concat(zlua.to_table(RM.PreloadLuaBundleNames), ',') .. ' ' .. tostring(RM.TryAssembleManifest(true))
    )lua"),
              "1 true nil lua_core.u,lua_engine.u,lua_logic.u,lua_ui.u true");
    Eval(
        "Reload = RM.Initialize() function Tick() if Reload.isDone then return tostring(Reload:Succeeded()) "
        ".. "
        "' ' .. tostring(RM.Initialized) end end");
    // Allows 120 frames instead of the usual 30 to leave room for that shutdown.
    EXPECT_EQ(TickUntilAnswer(120), "true true") << "a running manager shuts down for half a second first";
    // Waiting at once works for asset loads but not for the manager's routines: the operation
    // reports failure with a reason instead of blocking. This check comes last because it starts
    // shutting the manager down.
    EXPECT_EQ(Eval("local w = RM.Shutdown() w:Wait() return tostring(w:Succeeded()) .. ' ' .. w.error"),
              "false a routine of the shell cannot be finished at once; poll isDone instead");
}

// The same directory is requested twice, and the kind keeps the two requests apart: the text one
// lacks icon.png, while the JSON file counts as text. allAssets is a host array, indexed from 0
// with a Length. The names are sorted so that the test does not depend on the order of loading.
TEST_F(AssetLoadingScriptTest, LoadAllListsTheAssetsUnderADirectoryFilteredByKind) {
    Eval(R"lua(
        Everything = RM.LoadAllAssetAsync('theme')
        Texts = RM.LoadAllAssetAsync('theme', Kind.Text)
        local function names(r)
            local list = {}
            for i = 0, r.allAssets.Length - 1 do list[#list + 1] = r.allAssets[i].name end
            table.sort(list)
            return table.concat(list, ',')
        end
        function Tick()
            if not (Everything.isDone and Texts.isDone) then return nil end
            return names(Everything) .. ' | ' .. names(Texts) .. ' | ' .. tostring(Everything.loadsAll) .. ' '
                .. tostring(Texts.kind == Kind.Text) .. ' ' .. tostring(Everything.asset ~= nil)
        end
    )lua");
    EXPECT_EQ(TickUntilAnswer(), "config.json,icon.png,readme.txt | config.json,readme.txt | true true true");
}

// The label becomes the end of the test's name, where GoogleTest accepts only letters, digits and
// underscores; call is the Lua expression to evaluate.
struct MissingCase {
    const char* label;
    const char* call;
};

class AssetLoadingMissingTest : public AssetLoadingScriptTest,
                                public testing::WithParamInterface<MissingCase> {};

// Nil alone is not enough: the registry must hold no request afterwards, and a good load must
// still work, so a refused path leaves nothing behind.
TEST_P(AssetLoadingMissingTest, APathTheManifestDoesNotKnowGivesNilAndHoldsNothing) {
    EXPECT_EQ(Eval(std::string("return tostring(") + GetParam().call + ")"), "nil");
    EXPECT_TRUE(AssetBundles::LoadedAssetRequests().empty());
    EXPECT_EQ(Eval("return RM.LoadAsset('theme/readme.txt').text"), "hello reels");
}

// The directory 'theme' is refused here as a single asset, although LoadAllAssetAsync accepts it.
// The last row names a known path with the wrong kind: the synchronous load gives nil for it,
// while the asynchronous one, tested next, gives a request that fails.
INSTANTIATE_TEST_SUITE_P(
    Paths, AssetLoadingMissingTest,
    testing::Values(MissingCase{"SyncMissing", "RM.LoadAsset('theme/nope.txt')"},
                    MissingCase{"AsyncMissing", "RM.LoadAssetAsync('theme/nope.txt')"},
                    MissingCase{"AllMissing", "RM.LoadAllAssetAsync('nothing/here')"},
                    MissingCase{"Empty", "RM.LoadAsset('')"},
                    MissingCase{"OutOfThePackage", "RM.LoadAssetAsync('../../../etc/passwd')"},
                    MissingCase{"DirectoryIsNoAsset", "RM.LoadAssetAsync('theme')"},
                    MissingCase{"WrongKindSync", "RM.LoadAsset('theme/readme.txt', Kind.Picture)"}),
    [](const testing::TestParamInfo<MissingCase>& caseInfo) { return caseInfo.param.label; });

// The path is known, so the script does get a request, and the kind is found wrong only when it
// finishes. The failed request then has no asset, an empty list, a count of 0 and reads as
// unloaded.
TEST_F(AssetLoadingScriptTest, ALoadOfTheWrongKindFailsWithItsErrorAndLeavesTheRegistry) {
    Eval(R"lua(
        Wrong = RM.LoadAssetAsync('theme/readme.txt', Kind.Template)
        function Tick()
            if not Wrong.isDone then return nil end
            return tostring(Wrong:Succeeded()) .. ' ' .. tostring(Wrong.asset) .. ' ' .. Wrong.allAssets.Length
                .. ' ' .. tostring(Wrong.isUnloaded) .. ' ' .. Wrong.refCount .. ' [' .. Wrong.error .. ']'
        end
    )lua");
    EXPECT_EQ(TickUntilAnswer(),
              "false nil 0 true 0 [Assets/AssetsPackage/theme/readme.txt is a text asset, not a template "
              "asset]");
    // The failed request has left by itself; the script never called Release.
    EXPECT_TRUE(AssetBundles::LoadedAssetRequests().empty());
    // Asking again tries again rather than handing back the failure.
    EXPECT_EQ(Eval("return tostring(RM.LoadAssetAsync('theme/readme.txt', Kind.Template) == Wrong)"),
              "false");
}

// Each of the four calls must raise its own error. They come back joined by line breaks, are split
// again, and each line is compared with the message of its position.
TEST_F(AssetLoadingScriptTest, BadArgumentsRaiseScriptErrorsAndLoadNothing) {
    const std::string result = Eval(R"lua(
        return table.concat({
            Err(RM.LoadAsset, 'theme/readme.txt', 7),
            Err(RM.LoadAssetAsync, {}),
            Err(RM.SetBundleResident, 'theme.u', 'yes'),
            Err(function() local r = RM.LoadAsset('theme/readme.txt') r.text = 'x' end),
        }, '\n')
    )lua");
    const std::vector<std::string> expected = {
        "zlua argument mismatch: expected Engine.AssetBundles.AssetKind at index 2",
        "zlua argument mismatch: expected string or nil, got: table",
        "zlua argument mismatch: expected boolean at index 2",
        "zlua: property is read-only: Engine.AssetBundles.Asset.text"};
    std::vector<std::string> lines;
    // With "a\nb" of size 3 the pieces are 0 to 1 and 2 to 3, after which start is 4 and the loop
    // ends. The <= keeps an empty last line, so a missing message changes no other's position.
    for (size_t start = 0; start <= result.size();) {
        const size_t end = std::min(result.find('\n', start), result.size());
        lines.push_back(result.substr(start, end - start));
        start = end + 1;
    }
    // Fatal, because the loop below indexes expected by the position in lines.
    ASSERT_EQ(lines.size(), expected.size()) << result;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_THAT(lines[i], HasSubstr(expected[i])) << i;
    }
    // Only the read-only write's own load is held; the VM goes on.
    EXPECT_EQ(AssetBundles::LoadedAssetRequests().size(), 1u);
    EXPECT_EQ(Eval("return RM.LoadAsset('theme/readme.txt').text"), "hello reels");
}

// Two loads of one path count 2, and the release leaves 1. CleanupUnused still unloads the asset,
// since a counted reference does not protect a request that is not resident. The script's old
// handles stay usable: the text reads empty and the bytes have length 0 instead of raising an
// error.
TEST_F(AssetLoadingScriptTest, ReleasedAndCleanedUpAssetsAreUnloadedAndReadEmpty) {
    EXPECT_EQ(Eval(R"lua(
        Kept = RM.LoadAsset('theme/readme.txt')
        Request = RM.LoadAssetAsync('theme/readme.txt')
        Request:Release()
        local afterRelease = Request.refCount .. ' ' .. tostring(Kept.isUnloaded)
        RM.CleanupUnused()
        Request:Release()   -- no reference left: harmless
        return afterRelease .. ' | ' .. Request.refCount .. ' ' .. tostring(Request.isUnloaded) .. ' '
            .. tostring(Request.asset) .. ' ' .. tostring(Kept.isUnloaded) .. ' [' .. Kept.text .. '] '
            .. #Kept.bytes
    )lua"),
              "1 false | 0 true nil true [] 0");
    // Cleanup must empty the registry as well, not only mark the request as unloaded.
    EXPECT_TRUE(AssetBundles::LoadedAssetRequests().empty());
    // Nothing holds the theme bundle any more.
    EXPECT_EQ(AssetBundles::FindLoadedBundle("theme.u"), nullptr);
    // A new load reads the bundle again.
    EXPECT_EQ(Eval("return RM.LoadAsset('theme/readme.txt').text .. ' ' .. tostring(Kept.isUnloaded)"),
              "hello reels true");
}

// The same request meets two cleanups, and only the flag differs. While resident it keeps its
// asset, and its count stays at 1, so the flag is not a reference; once the flag is cleared, the
// next cleanup unloads it.
TEST_F(AssetLoadingScriptTest, AResidentAssetRequestOutlivesCleanup) {
    EXPECT_EQ(Eval(R"lua(
        local r = RM.LoadAssetAsync('theme/config.json')
        r:Wait()
        r.isResident = true
        RM.CleanupUnused()
        local kept = tostring(r.isUnloaded) .. ' ' .. r.refCount .. ' ' .. r.asset.text
        r.isResident = false
        RM.CleanupUnused()
        return kept .. ' | ' .. tostring(r.isUnloaded)
    )lua"),
              R"(false 1 {"lines": 25} | true)");
}

TEST_F(AssetLoadingScriptTest, AResidentBundleStaysLoadedAcrossCleanupUntilReleased) {
    // Bundle is a global because the later scripts of this test go on using the same request.
    Eval(R"lua(
        Bundle = RM.SetBundleResident('theme.u', true)
        function Tick()
            if not Bundle.isDone then return nil end
            return Bundle.name .. ' ' .. tostring(Bundle.isResident) .. ' ' .. Bundle.refCount .. ' '
                .. tostring(Bundle:Succeeded()) .. ' ' .. Bundle.bundle.name .. ' ' .. Bundle.size .. ' '
                .. tostring(#Bundle.file == 34)
        end
    )lua");
    EXPECT_EQ(TickUntilAnswer(), "theme.u true 1 true theme.u " +
                                     std::to_string(AssetBundles::FindLoadedBundle("theme.u")->Size()) +
                                     " true");

    // Loading an asset raises the bundle's count to 2, and the cleanup that unloads the asset
    // brings it back to 1 while the bundle stays. Making it resident a second time returns the
    // same request without raising the count, so a single call with false is enough to let it go.
    EXPECT_EQ(Eval(R"lua(
        local a = RM.LoadAsset('theme/readme.txt')
        local held = Bundle.refCount
        RM.CleanupUnused()
        local again = RM.SetBundleResident('theme.u', true)
        return held .. ' ' .. tostring(a.isUnloaded) .. ' ' .. Bundle.refCount .. ' '
            .. tostring(Bundle.isUnloaded) .. ' '
            .. tostring(Bundle.bundle:Contains('Assets/AssetsPackage/theme/readme.txt')) .. ' '
            .. tostring(again == Bundle) .. ' ' .. Bundle.refCount
    )lua"),
              "2 true 1 false true true 1");
    ASSERT_NE(AssetBundles::FindLoadedBundle("theme.u"), nullptr);

    // The preloaded Lua bundles are resident too, with their dependencies.
    EXPECT_EQ(Eval(R"lua(
        local engine = RM.SetBundleResident('lua_engine.u', true)
        return engine.dependencies.Length .. ' ' .. engine.dependencies[0].name .. ' '
            .. tostring(engine.isResident)
    )lua"),
              "1 lua_core.u true");

    // Ending residence answers nil, and with no asset in use the bundle is unloaded in the same
    // call. An unknown bundle gives nil for true and for false alike.
    EXPECT_EQ(Eval(R"lua(
        local answer = tostring(RM.SetBundleResident('theme.u', false))
        return answer .. ' ' .. tostring(Bundle.isUnloaded) .. ' ' .. tostring(Bundle.bundle) .. ' '
            .. tostring(RM.SetBundleResident('no_such.u', true)) .. ' '
            .. tostring(RM.SetBundleResident('no_such.u', false))
    )lua"),
              "nil true nil nil nil");
    EXPECT_EQ(AssetBundles::FindLoadedBundle("theme.u"), nullptr);
    // Two calls above name the unknown bundle, but only one error may be logged.
    EXPECT_EQ(log.Count(LogType::Error, "SetBundleResident: bundle not found for 'no_such.u'"), 1u);
    // A script cannot take a bundle out of the resident map behind the manager's back.
    EXPECT_THAT(Eval("local b = RM.SetBundleResident('lua_ui.u', true) return Err(function() b.isResident = "
                     "false end)"),
                HasSubstr("zlua: property is read-only: Engine.AssetBundles.BundleRequest.isResident"));
}

// Creates and drops requests in bulk, then compares the binding's statistics from before and
// after, so a handle kept for each request would show up as growth.
TEST_F(AssetLoadingScriptTest, ScriptsDroppingManyRequestsLeaveTheHostAsItWas) {
    // One request the host can watch: the script gets the very same object and lets go of it.
    std::weak_ptr<Platform::Bundles::AssetRequest> watched =
        ResManager::LoadAssetAsync("theme/config.json", Platform::Bundles::AssetKind::Any);
    // The weak pointer keeps nothing alive, so the request is held by the registry at this point.
    ASSERT_FALSE(watched.expired());
    // Handles of earlier host calls are released on a later frame; start from a settled domain.
    Frame();
    const ZLua::LuaDomainStats before = ZLua::ZLuaNative::Domain().Stats();
    // The first block releases twice: once for its own load and once for the reference the host's
    // load took, which brings the count from 2 to 0. Locals in blocks leave nothing reachable
    // afterwards. The second collection frees objects whose finalizers ran in the first.
    EXPECT_EQ(Eval(R"lua(
        do
            local w = RM.LoadAssetAsync('theme/config.json')
            w:Release() w:Release()
        end
        for i = 1, 2000 do
            local r = RM.LoadAssetAsync('theme/readme.txt')
            r:Wait()
            local a = r.asset
            r:Release()
        end
        collectgarbage() collectgarbage()
        return 'ok'
    )lua"),
              "ok");
    // Expired means that the host object itself is gone: neither the registry nor a Lua handle
    // still owns it.
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(AssetBundles::LoadedAssetRequests().empty());
    // Gives the handles just collected their later frame, as before the first reading.
    Frame();
    const ZLua::LuaDomainStats after = ZLua::ZLuaNative::Domain().Stats();
    // Live references must match exactly, while the registry may also have become shorter, so only
    // growth is refused there.
    EXPECT_EQ(after.liveReferences, before.liveReferences);
    EXPECT_LE(after.registryLength, before.registryLength);
}

// Bundle-file loads are not started by scripts; one made by the host reads through the same description,
// its LoadOperation members included, as a script holding it would.
TEST_F(AssetLoadingScriptTest, ABundleFileLoadReadsThroughItsDescriptionAndItsBase) {
    const auto source = ZLuaTypeManifest::TypeSource();
    for (const char* name :
         {"Engine.AssetBundles.LoadOperation", "Engine.AssetBundles.AssetRequest",
          "Engine.AssetBundles.BundleRequest", "Engine.AssetBundles.AssetBundleLoad",
          "Engine.AssetBundles.Asset", "Engine.AssetBundles.AssetBundle", "Engine.AssetBundles.AssetKind"}) {
        EXPECT_NE(source->Find(name), nullptr) << name;
    }
    const Platform::TypeInfo& type = Platform::TypeOf<Platform::Bundles::AssetBundleLoad>();
    // Compares addresses: the manifest must hand out the very description that TypeOf gives, not
    // an equal copy.
    ASSERT_EQ(source->Find(type.fullName), &type);

    // Reads a member as the binding would, by name through its getter. The getter expects a
    // pointer to the class that declares the member, so the lambda checks by address whether the
    // member is among the type's own and casts to the type or else to its base. Only the direct
    // base is considered.
    const auto read = [&type](const std::shared_ptr<Platform::Bundles::AssetBundleLoad>& load,
                              const char* name) {
        const Platform::MemberInfo* member = type.FindMember(name);
        if (member == nullptr) {
            ADD_FAILURE() << "no member " << name;
            return Platform::Value{};
        }
        const Platform::TypeInfo& owner =
            type.members.end() != std::find_if(type.members.begin(), type.members.end(),
                                               [member](const auto& own) { return &own == member; })
                ? type
                : *type.base;
        return member->get(type.CastTo(load.get(), owner));
    };

    // An unknown path becomes an empty string, which the next line turns into a clear failure.
    const std::string file = ResManager::GetBundlePath("theme/readme.txt").value_or("");
    ASSERT_FALSE(file.empty());
    const auto load = Platform::Bundles::AssetBundle::LoadFromFileAsync((PackageBundles() / file).string());
    const auto missing = Platform::Bundles::AssetBundle::LoadFromFileAsync((dir / "no_such.u").string());
    // Must be read before the frame below: even a load of an existing file is not done in the
    // frame that started it.
    EXPECT_FALSE(std::get<bool>(read(load, "isDone")));
    Frame();
    EXPECT_TRUE(std::get<bool>(read(load, "isDone")));
    EXPECT_EQ(std::get<std::string>(read(load, "error")), "");
    EXPECT_EQ(std::get<int64_t>(read(load, "offset")), 0);
    // std::get also checks the type: a value holding another alternative throws. The object behind
    // the reference must be the load's own bundle, not a copy.
    const auto bundle = std::get<Platform::HostRef>(read(load, "bundle"));
    EXPECT_EQ(bundle.type, &Platform::TypeOf<Platform::Bundles::AssetBundle>());
    EXPECT_EQ(bundle.object.get(), load->Bundle().get());

    // A missing file finishes as well, with an error naming it and an empty value for its bundle,
    // so a script polling isDone does not wait forever.
    EXPECT_TRUE(std::get<bool>(read(missing, "isDone")));
    EXPECT_THAT(std::get<std::string>(read(missing, "error")), HasSubstr("no_such.u"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(read(missing, "bundle")));
}

}  // namespace
