/*
 * Checks the limits a script runs under: which modules `require` can find, which chunks the load
 * functions accept, and that a quit signal ends an endless loop. The fixture starts the
 * environment in its constructor, so each test body goes straight to Eval, where Lua code tries
 * the forbidden step itself and returns a string for C++ to compare.
 */
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "lua_bridge/lua_test_support.h"
#include "platform/engine/realtime_loop.h"
#include "support/temp_dir.h"

namespace {

class ScriptSandboxTest : public LuaTest::LuaEnvTest {
  protected:
    ScriptSandboxTest() { StartEnv(); }
};

// A script that points the search paths at files of its choosing still cannot load them: only the preloaded
// native modules and the verified bundles are searched.
TEST_F(ScriptSandboxTest, ModulesOnTheFileSystemNeverLoad) {
    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir / "Common" / "Optional.lua", "return 'ran unverified'");
    TestSupport::WriteFile(dir / "evil.so", "not a library");
    const std::string root = dir.Path().string();
    // Both paths start empty, and two searchers remain of the four that standard Lua installs.
    EXPECT_EQ(Eval("return package.path .. '|' .. package.cpath .. '|' .. #package.searchers"), "||2");
    // Both files exist under the new paths, so a working file searcher would find the first one
    // and pcall would report true.
    EXPECT_EQ(Eval("package.path = '" + root + "/?.lua'; package.cpath = '" + root +
                   "/?.so'; local ok, err = pcall(require, 'Common.Optional'); return tostring(ok) .. ' ' .. "
                   "tostring(err):match('not found') .. ' ' .. tostring(pcall(require, 'evil'))"),
              "false not found false");
    EXPECT_EQ(Eval("return require('cjson').encode({1})"), "[1]") << "preloaded modules still load";
}

TEST_F(ScriptSandboxTest, LoadLoadfileAndDofileTakeTextChunksOnly) {
    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir / "text.lua", "return 40 + 2");
    const std::string textFile = (dir / "text.lua").string();
    const std::string binaryFile = (dir / "dumped.luac").string();
    // The script itself dumps a function to disk, which gives loadfile and dofile a genuine binary
    // chunk of this very Lua version.
    Eval("local f = io.open('" + binaryFile +
         "', 'wb'); f:write(string.dump(function() return 1 end)); f:close()");

    EXPECT_EQ(
        Eval("local f, err = load(string.dump(function() return 1 end)); return tostring(f) .. ' ' .. err"),
        "nil attempt to load a binary chunk (mode is 't')");
    EXPECT_EQ(Eval("local f, err = load(string.dump(function() end), 'x', 'b'); return tostring(f)"), "nil")
        << "asking for binary mode does not help";
    EXPECT_EQ(Eval("return tostring(loadfile('" + binaryFile + "'))"), "nil");
    EXPECT_EQ(Eval("local ok, err = pcall(dofile, '" + binaryFile +
                   "'); return tostring(ok) .. ' ' .. "
                   "tostring(err:match('binary chunk') ~= nil)"),
              "false true");

    EXPECT_EQ(Eval("return load('return 1 + 1')()"), "2");
    EXPECT_EQ(Eval("return load('return x', 'chunk', 't', {x = 7})()"), "7") << "an environment is kept";
    // The chunk looks up the global `print` through its environment; with that set to nil the
    // lookup raises an error, so pcall yields false.
    EXPECT_EQ(Eval("return tostring(pcall(load('return print', 'chunk', nil, nil)))"), "false")
        << "an explicit nil environment stays explicit";
    EXPECT_EQ(Eval("return loadfile('" + textFile + "')() .. '|' .. dofile('" + textFile + "')"), "42|42");
}

TEST_F(ScriptSandboxTest, AStuckScriptIsInterruptedOnceAQuitSignalArrived) {
    const Platform::QuitSignalScope signals;
    EXPECT_EQ(Eval("local n = 0; for i = 1, 3000000 do n = n + 1 end; return n"), "3000000")
        << "without a signal a long loop runs to its end";
    // The scope must still be alive here, since the default action of SIGTERM ends the process.
    std::raise(SIGTERM);
    EXPECT_EQ(
        Eval("local ok, err = pcall(function() while true do end end); return tostring(ok) .. ' ' .. err"),
        "false test:1: script interrupted: the app is quitting");
}

}  // namespace
