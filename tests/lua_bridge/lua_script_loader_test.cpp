// Module names to asset paths, the asset source seam, and the native modules every script relies on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lua_bridge/zlua_exceptions.h"
#include "lua_test_support.h"
#include "support/temp_dir.h"

using Framework::GLuaEnv;
using Framework::LuaScriptLoader;
using testing::HasSubstr;

namespace LuaTest {
namespace {

// Keeps the base fixture's in-memory asset source, and no script environment exists until a test
// calls `StartEnv`. The first three tests therefore exercise the loader alone, without a domain.
class LuaScriptLoaderTest : public LuaEnvTest {};

TEST_F(LuaScriptLoaderTest, ModuleNamesMapToScriptAndAssetPaths) {
    struct Case {
        const char* module;
        const char* asset;
    };
    // Each dot becomes one slash and empty segments are kept, so "a..b" gives "a//b" rather than
    // being collapsed or refused.
    const Case cases[] = {
        {"Common.Main", "Assets/Lua/Common/Main.lua.bytes"},
        {"GameMain", "Assets/Lua/GameMain.lua.bytes"},
        {"Common.Tools.event", "Assets/Lua/Common/Tools/event.lua.bytes"},
        {"a..b", "Assets/Lua/a//b.lua.bytes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LuaScriptLoader::AssetPath(c.module), c.asset) << c.module;
    }
    EXPECT_EQ(LuaScriptLoader::ScriptPath("Common.Tools.event"), "Common/Tools/event.lua");
}

TEST_F(LuaScriptLoaderTest, OnCustomLoadReturnsTheBytesOrLogsOneLine) {
    // `AddModule` files the text under `AssetPath("Common.Main")`, the same key the loader builds,
    // so the lookup meets it only if both sides agree on the mapping.
    AddModule("Common.Main", "return 1");
    const auto found = LuaScriptLoader::OnCustomLoad("Common.Main");
    ASSERT_TRUE(found);
    EXPECT_EQ(std::string(found->begin(), found->end()), "return 1");
    // The fixture's source records every path it is given, so the last entry shows that the loader
    // asked by asset path and not by module name.
    EXPECT_EQ(Requests().back(), "Assets/Lua/Common/Main.lua.bytes");
    EXPECT_EQ(log.Count(Platform::LogType::Error), 0u);

    // The source answers an unknown path with `nullopt`. The whole list of errors is compared, so
    // a second line for the same miss would fail the test.
    EXPECT_FALSE(LuaScriptLoader::OnCustomLoad("Common.Missing"));
    EXPECT_EQ(log.Messages(Platform::LogType::Error),
              std::vector<std::string>{
                  "Load lua script failed : Common/Missing.lua, You should preload assetbundle first!!!"});

    // A source that fails is one error line too, never an exception.
    LuaScriptLoader::SetAssetSource([](const std::string&) -> std::optional<std::vector<uint8_t>> {
        // The exception's text must end up behind the script path in the log line, while the
        // caller just gets an empty result as for a missing module.
        throw std::runtime_error("bundle unreadable");
    });
    // `Messages` still holds the line for Common.Missing, and the comparison below covers the full
    // list.
    log.Clear();
    EXPECT_FALSE(LuaScriptLoader::OnCustomLoad("Common.Main"));
    EXPECT_EQ(log.Messages(Platform::LogType::Error),
              std::vector<std::string>{"Load lua script failed : Common/Main.lua : bundle unreadable"});
    // And with no source at all, every module is missing.
    LuaScriptLoader::SetAssetSource(nullptr);
    EXPECT_FALSE(LuaScriptLoader::OnCustomLoad("Common.Main"));
}

// The file in the root itself is there so that a refusal can be told from a plain miss:
// "Assets/Lua/../../secret.lua.bytes" would resolve to an existing file if the dots were followed.
TEST_F(LuaScriptLoaderTest, FolderSourceReadsBelowItsRootOnly) {
    TestSupport::TempDir root;
    TestSupport::WriteFile(root / "Assets/Lua/Game/Rules.lua.bytes", "return 'rules'");
    TestSupport::WriteFile(root / "secret.lua.bytes", "return 'secret'");
    const LuaScriptLoader::AssetSource source = LuaScriptLoader::FolderSource(root.Str());
    const auto rules = source("Assets/Lua/Game/Rules.lua.bytes");
    ASSERT_TRUE(rules);
    EXPECT_EQ(std::string(rules->begin(), rules->end()), "return 'rules'");
    // The explicit length 19 keeps the zero byte inside the string: 16 characters of file name,
    // the zero and ".x". Without it the text would end at the zero and name a file that exists.
    // The last two entries are an empty path and an ordinary missing file.
    for (const std::string& hostile :
         std::vector<std::string>{"Assets/Lua/../../secret.lua.bytes", "../secret.lua.bytes", "/etc/passwd",
                                  std::string("secret.lua.bytes\0.x", 19), "Assets\\..\\..\\secret.lua.bytes",
                                  "", "Assets/Lua/Nope.lua.bytes"}) {
        EXPECT_FALSE(source(hostile)) << hostile;
    }
    // Module names cannot climb out: their dots become folders.
    LuaScriptLoader::SetAssetSource(source);
    // "..secret" maps to "Assets/Lua///secret.lua.bytes", which holds no parent step and so stays
    // below the script folder, where no such file exists.
    EXPECT_FALSE(LuaScriptLoader::OnCustomLoad("..secret"));
    EXPECT_TRUE(LuaScriptLoader::OnCustomLoad("Game.Rules"));
}

TEST_F(LuaScriptLoaderTest, NativeModulesAreOpenedInOrderAtStart) {
    // The order is part of the contract, so it is compared as a sequence and not as a set.
    EXPECT_EQ(std::vector<std::string>(LuaScriptLoader::NativeModuleOpenOrder.begin(),
                                       LuaScriptLoader::NativeModuleOpenOrder.end()),
              (std::vector<std::string>{"cjson", "cjson.safe", "lpeg", "bl_struct"}));
    StartEnv();
    for (const std::string_view name : LuaScriptLoader::NativeModuleOpenOrder) {
        // An entry that was never opened would read as "nil" here, because indexing
        // `package.loaded` does not load anything.
        EXPECT_EQ(Eval("return type(package.loaded['" + std::string(name) + "'])"), "table") << name;
    }
    // Opened from the archives, never through the bundle loader.
    for (const std::string& request : Requests()) {
        // The substring also covers "cjson.safe". The list is not empty at this point, since
        // `StartEnv` has loaded TestExec through the same source.
        EXPECT_THAT(request, testing::Not(HasSubstr("cjson")));
    }
    EXPECT_EQ(log.Count(Platform::LogType::Error), 0u);
}

TEST_F(LuaScriptLoaderTest, NativeModulesWorkFromScripts) {
    StartEnv();
    EXPECT_EQ(Eval("return require('cjson').encode({a = {1, 2}})"), R"({"a":[1,2]})");
    // Lua CJSON 2.1.0 reads every number as a float: scripts compare numerically, never by math.type.
    EXPECT_EQ(Eval("return require('cjson').decode('{\"n\":3}').n == 3"), "true");
    // The safe variant returns nil and a reason where plain `cjson` raises, which is why the next
    // check needs `pcall` to get at the message.
    EXPECT_EQ(Eval("local v, err = require('cjson.safe').decode('{bad'); return tostring(v) .. '|' .. "
                   "tostring(err ~= nil)"),
              "nil|true");
    EXPECT_THAT(Eval("local ok, err = pcall(require('cjson').decode, '{bad'); return err"),
                HasSubstr("Expected object key string"));
    // LPeg 1.0: the version is a function there (1.1 made it a string).
    EXPECT_EQ(Eval("local lpeg = require('lpeg'); return type(lpeg.version)"), "function");
    // LPeg matches only at the given position and does not search. Position 4 of 'abc123' is the
    // '1', so the capture takes the digits "123"; from position 1 the match would fail.
    EXPECT_EQ(Eval("local lpeg = require('lpeg'); return lpeg.match(lpeg.C(lpeg.R('09')^1), 'abc123', 4)"),
              "123");
    // The length of the packed string is checked: the unsigned integer takes four bytes.
    EXPECT_EQ(Eval("return #require('bl_struct').pack('>I', 5)"), "4");
}

TEST_F(LuaScriptLoaderTest, RegisteringWithoutADomainIsLoggedAndNothingElseHappens) {
    // `StartEnv` was not called, so there is no domain to register into. The call must return
    // normally and leave exactly one error line.
    LuaScriptLoader::Instance().OnVmInitialized();
    EXPECT_EQ(
        log.Messages(Platform::LogType::Error),
        std::vector<std::string>{"zlua_register_modules 失败(1)：必须在 LuaAppDomain.Initialize 之后调用"});
}

TEST_F(LuaScriptLoaderTest, AModuleThatFailsToOpenDoesNotStopTheOthers) {
    StartEnv();
    // Without the preload searcher "lpeg" cannot be found; "bl_struct" after it still gets required.
    AddModule("bl_struct", "return { stand_in = true }");
    // `require` returns a cached entry first, so both names are cleared from `package.loaded`.
    // Emptying the two paths stops the standard file searchers, which leaves the custom loader: it
    // has a script for bl_struct and none for lpeg.
    Eval(
        "table.remove(package.searchers, 1); package.path = ''; package.cpath = ''; "
        "package.loaded.lpeg = nil; package.loaded.bl_struct = nil");
    LuaScriptLoader::Instance().OnVmInitialized();
    // Counted by its text, because the loader can add a line of its own for the missing script.
    EXPECT_EQ(log.Count(Platform::LogType::Error, "zLua require 'lpeg' exception : "), 1u);
    // The field exists only in the script added above, so it proves that bl_struct was required
    // anew after lpeg had failed.
    EXPECT_EQ(Eval("return package.loaded.bl_struct.stand_in"), "true");
    EXPECT_EQ(Eval("return type(package.loaded.cjson)"), "table");
}

}  // namespace
}  // namespace LuaTest
