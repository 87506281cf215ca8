// Reloading a module of the running domain in place: what the scripts that hold the module see afterwards,
// what stays as it was when the new source is bad, and when a reload must wait or cannot happen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lua_bridge/devtools/lua_module_reloader.h"
#include "lua_bridge/lua_api.h"
#include "lua_bridge/lua_test_support.h"

using testing::HasSubstr;
using ZLua::LuaModuleReloader;
using ZLua::ModuleReloadOutcome;

namespace LuaTest {
namespace {

// A counter module whose functions refer to their own table, as modules usually do.
constexpr const char* kCounterV1 = R"lua(
local M = {count = 0, version = 1}
function M.Bump() M.count = M.count + 1 return M.count end
function M.Version() return M.version end
return M
)lua";

constexpr const char* kCounterV2 = R"lua(
local M = {count = 100, version = 2}
local function step() return 10 end
function M.Bump() M.count = M.count + step() return M.count end
function M.Version() return M.version end
function M.on_reload(self) self.reloadedWith = (self == M) and "kept table" or "other table" end
return M
)lua";

class LuaModuleReloaderTest : public LuaEnvTest {
  protected:
    void SetUp() override {
        AddModule("Game.Counter", kCounterV1);
        StartEnv();
        Eval("Holder = require('Game.Counter') Holder.Bump() Holder.Bump()");
    }

    // Lets the references of finished host calls go back, as the frame pump does every frame.
    void Settle() {
        Eval("collectgarbage('collect')");
        Frame();
        Frame();
    }

    ZLua::ModuleReloadResult Reload(const std::string& source, const std::string& module = "Game.Counter") {
        return LuaModuleReloader::Reload(ZLua::ZLuaNative::Domain(), module, source, "@Game/Counter.lua");
    }
};

TEST_F(LuaModuleReloaderTest, TheKeptTableRunsTheNewCodeWithFreshState) {
    const auto result = Reload(kCounterV2);
    ASSERT_EQ(result.outcome, ModuleReloadOutcome::Reloaded) << result.message;
    // The table a script kept is the module, its state starts afresh and its functions are the new ones,
    // which refer to the kept table (not the one the new source made).
    EXPECT_EQ(Eval("return Holder == require('Game.Counter')"), "true");
    EXPECT_EQ(Eval("return Holder.Version()"), "2");
    EXPECT_EQ(Eval("return Holder.Bump()"), "110");
    EXPECT_EQ(Eval("return Holder.count"), "110");
    EXPECT_EQ(Eval("return Holder.reloadedWith"), "kept table");
}

TEST_F(LuaModuleReloaderTest, ABrokenOrFailingSourceLeavesTheOldModuleAsItWas) {
    const struct {
        const char* source;
        ModuleReloadOutcome outcome;
        const char* message;
    } cases[] = {
        {"local M = {\nfunction M.Bump( end", ModuleReloadOutcome::CompileError, "Game/Counter.lua:2:"},
        {"error('cannot start')", ModuleReloadOutcome::RunError, "cannot start"},
        {"return 42", ModuleReloadOutcome::NotReloadable, "returns a number"},
        {"local x = 1", ModuleReloadOutcome::NotReloadable, "returns nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto result = Reload(c.source);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_THAT(result.message, HasSubstr(c.message));
        EXPECT_EQ(Eval("return Holder.Version() .. ' ' .. Holder.count"), "1 2");
        EXPECT_EQ(Eval("return require('Game.Counter') == Holder"), "true");
    }
}

TEST_F(LuaModuleReloaderTest, GlobalsThatNamedTheNewTableNameTheKeptOne) {
    AddModule("Game.Main",
              "GameMain = {started = false} function GameMain.Start() GameMain.started = true end "
              "return GameMain");
    Eval("Kept = require('Game.Main')");
    const auto result = LuaModuleReloader::Reload(
        ZLua::ZLuaNative::Domain(), "Game.Main",
        "GameMain = {started = 'no'} function GameMain.Start() GameMain.started = 'yes' end return GameMain",
        "@Game/Main.lua");
    ASSERT_EQ(result.outcome, ModuleReloadOutcome::Reloaded) << result.message;
    EXPECT_EQ(Eval("return GameMain == Kept"), "true");
    EXPECT_EQ(Eval("Kept.Start() return GameMain.started"), "yes");
}

TEST_F(LuaModuleReloaderTest, NothingToDoForAModuleNoScriptRequiredAndNothingForANonTableModule) {
    EXPECT_EQ(Reload(kCounterV2, "Game.Unused").outcome, ModuleReloadOutcome::NotLoaded);
    AddModule("Game.Flag", "return true");
    Eval("require('Game.Flag')");
    const auto result = Reload("return false", "Game.Flag");
    EXPECT_EQ(result.outcome, ModuleReloadOutcome::NotReloadable);
    EXPECT_THAT(result.message, HasSubstr("is a boolean, not a table"));
}

TEST_F(LuaModuleReloaderTest, AnOnReloadErrorIsReportedAfterTheReload) {
    const auto result =
        Reload("local M = {version = 3} function M.on_reload() error('hook broke') end return M");
    EXPECT_EQ(result.outcome, ModuleReloadOutcome::Reloaded);
    EXPECT_TRUE(result.onReloadFailed);
    EXPECT_THAT(result.message, HasSubstr("hook broke"));
    EXPECT_EQ(Eval("return Holder.version"), "3");
}

// The host callback that scripts call below tries a reload from inside their call.
ZLua::ModuleReloadResult g_fromInside;

int ReloadFromInside(lua_State*) {
    g_fromInside = LuaModuleReloader::Reload(ZLua::ZLuaNative::Domain(), "Game.Counter", "return {}",
                                             "@Game/Counter.lua");
    return 0;
}

TEST_F(LuaModuleReloaderTest, AReloadWhileAScriptCallIsOnTheStackWaits) {
    lua_State* L = ZLua::ZLuaNative::Domain().RawState();
    lua_pushcfunction(L, &ReloadFromInside);
    lua_setglobal(L, "ReloadFromInside");
    const auto call = Framework::GLuaEnv::GetFunction<void()>("_G", "ReloadFromInside");
    ASSERT_TRUE(call);
    call();
    EXPECT_EQ(g_fromInside.outcome, ModuleReloadOutcome::Busy);
    EXPECT_EQ(Eval("return Holder.Version()"), "1");
}

TEST_F(LuaModuleReloaderTest, FiftyReloadsLeaveNoReferenceOrStackSlotBehind) {
    lua_State* L = ZLua::ZLuaNative::Domain().RawState();
    const int top = lua_gettop(L);
    ASSERT_EQ(Reload(kCounterV2).outcome, ModuleReloadOutcome::Reloaded);
    Settle();
    const ZLua::LuaDomainStats before = Stats();
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(Reload(kCounterV2).outcome, ModuleReloadOutcome::Reloaded);
    }
    Settle();
    const ZLua::LuaDomainStats after = Stats();
    EXPECT_EQ(after.liveReferences, before.liveReferences);
    EXPECT_EQ(after.registryLength, before.registryLength);
    EXPECT_LT(after.memoryBytes, before.memoryBytes + 16 * 1024);
    EXPECT_EQ(lua_gettop(L), top);
}

}  // namespace
}  // namespace LuaTest
