// Chunks typed into the game console, run in the live domain: how results, errors and prints come back, how
// values are shown, and that Ctrl-C stops a chunk without harming the domain.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lua_bridge/devtools/lua_console_evaluator.h"
#include "lua_bridge/devtools/lua_console_session.h"
#include "lua_bridge/devtools/lua_syntax_check.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/engine/script_interrupt.h"

using testing::HasSubstr;
using testing::StartsWith;
using ZLua::ConsoleOutcome;
using ZLua::LuaConsoleEvaluator;

namespace LuaTest {
namespace {

// Each test starts with a fresh GameState table. Run goes through the console evaluator while Eval
// goes through the base fixture, so a test can check from outside the console what a chunk left in
// the shared domain.
class LuaConsoleEvaluatorTest : public LuaEnvTest {
  protected:
    void SetUp() override {
        // GameState is assigned without local, so once the require below has run this body, chunks
        // can name it as a global.
        AddModule("Game.State", "GameState = {coins = 250, lines = {1, 2, 3}} return GameState");
        StartEnv();
        Eval("require('Game.State')");
    }

    static ZLua::ConsoleResult Run(const std::string& chunk) {
        return LuaConsoleEvaluator::Evaluate(ZLua::ZLuaNative::Domain(), chunk);
    }
};

// The cases share one domain and depend on their order: coins starts at 250, so the first gives
// 251, the second stores 300, and the third and the closing check read that 300.
TEST_F(LuaConsoleEvaluatorTest, ChunksRunInTheGamesDomainAndSayHowTheyEnded) {
    const struct {
        const char* chunk;
        ConsoleOutcome outcome;
        const char* text;
    } cases[] = {
        {"GameState.coins + 1", ConsoleOutcome::Values, "251"},
        {"GameState.coins = 300", ConsoleOutcome::Values, ""},
        {"GameState.coins", ConsoleOutcome::Values, "300"},
        {"return 1, 'two', nil", ConsoleOutcome::Values, "1\t\"two\"\tnil"},
        {"for i = 1, 3 do", ConsoleOutcome::Incomplete, ""},
        {"s = [[unfinished", ConsoleOutcome::Incomplete, ""},
        {"x = = 1", ConsoleOutcome::CompileError, "console:1: unexpected symbol near '='"},
        {"GameState.missing.field", ConsoleOutcome::RunError, "attempt to index a nil value"},
        {"error({code = 7})", ConsoleOutcome::RunError, "table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        const ZLua::ConsoleResult result = Run(c.chunk);
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.outcome == ConsoleOutcome::Values) {
            EXPECT_EQ(result.text, c.text);
        } else {
            // An empty expected text matches anything here, so for the Incomplete cases only the
            // outcome is really checked.
            EXPECT_THAT(result.text, HasSubstr(c.text));
        }
    }
    // The domain goes on after every error.
    EXPECT_EQ(Eval("return GameState.coins"), "300");
}

// A table with keys 1 to n shows as an array; other keys become sorted strings. Only a table
// inside itself is a cycle, so {s, s} shows s twice. Of eight nested tables six are written out
// and the seventh becomes {...}. A __tostring metamethod is not used.
TEST_F(LuaConsoleEvaluatorTest, ValuesShowAsJsonWhereJsonCanHoldThem) {
    const struct {
        const char* chunk;
        const char* shown;
    } cases[] = {
        {"GameState.lines", "[1, 2, 3]"},
        {"{b = 1, a = {true, false}, [3] = 'x', [1.5] = 0}",
         "{\"1.5\": 0, \"3\": \"x\", \"a\": [true, false], \"b\": 1}"},
        {"{}", "{}"},
        {"'quote \" back \\\\ line\\n tab\\t bell\\a'",
         "\"quote \\\" back \\\\ line\\n tab\\t bell\\u0007\""},
        {"0.5, 2^53, 3 // 2", "0.5\t9.007199254741e+15\t1"},
        {"(function() local t = {} t.self = t return t end)()", "{\"self\": <cycle>}"},
        {"(function() local s = {1} return {s, s} end)()", "[[1], [1]]"},
        {"{{{{{{{{1}}}}}}}}", "[[[[[[{...}]]]]]]"},
        {"setmetatable({}, {__tostring = function() return 'custom' end})", "{}"},
        {"#(function() local t = {} for i = 1, 150 do t[i] = i end return t end)()", "150"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        const ZLua::ConsoleResult result = Run(c.chunk);
        // A failed ASSERT leaves the whole test, so the remaining cases and the checks after the
        // loop do not run.
        ASSERT_EQ(result.outcome, ConsoleOutcome::Values) << result.text;
        EXPECT_EQ(result.text, c.shown);
    }
    EXPECT_THAT(Run("print").text, StartsWith("<function: "));
    EXPECT_THAT(Run("coroutine.create(print)").text, StartsWith("<thread: "));
    const std::string big =
        Run("(function() local t = {} for i = 1, 150 do t[i] = i end return t end)()").text;
    // An array shows its first 100 elements and counts the rest: 150 - 100 = 50.
    EXPECT_THAT(big, HasSubstr("100, ... (50 more)]"));
}

TEST_F(LuaConsoleEvaluatorTest, WhatAChunkPrintsComesBackAndPrintIsGivenBack) {
    // Keeps the original function in a global, so that the later comparisons test identity and not
    // just behaviour.
    Eval("StandardPrint = print");
    const ZLua::ConsoleResult result = Run("print('a', 1, nil) print() return 'done'");
    // The second newline is the empty line from print() without arguments.
    EXPECT_EQ(result.printed, "a\t1\tnil\n\n");
    EXPECT_EQ(result.text, "\"done\"");
    EXPECT_EQ(Eval("return print == StandardPrint"), "true");
    // Also after an error; and a chunk that sets print keeps its own.
    EXPECT_EQ(Run("print('before') error('x')").printed, "before\n");
    EXPECT_EQ(Eval("return print == StandardPrint"), "true");
    Run("Printed = {} print = function(s) Printed[#Printed + 1] = s end");
    // During an evaluation the capturing print stands in even for one the chunk's predecessor
    // installed, so this text is returned and does not enter Printed.
    EXPECT_EQ(Run("print('shown')").printed, "shown\n");
    // The custom print is back after the evaluation. Finding 'kept' at index 1 also proves that
    // 'shown' never reached it.
    EXPECT_EQ(Eval("print('kept') return Printed[1]"), "kept");
}

TEST_F(LuaConsoleEvaluatorTest, CtrlCStopsALoopingChunkEvenOneThatCatchesErrors) {
    // In the second chunk pcall catches the error raised in the inner loop and the outer loop
    // starts it again, so a single raise would not end the chunk.
    for (const char* chunk :
         {"while true do end", "while true do pcall(function() while true do end end) end"}) {
        SCOPED_TRACE(chunk);
        // Counted afresh for each chunk. From the third poll on the answer stays true, so the
        // interrupt persists after a pcall has swallowed it.
        int polls = 0;
        // The third check finds the interrupt, as a Ctrl-C arriving while the chunk runs would.
        const Platform::ScriptInterrupt::Evaluation evaluation([&polls] { return ++polls >= 3; });
        const ZLua::ConsoleResult result = Run(chunk);
        EXPECT_EQ(result.outcome, ConsoleOutcome::Interrupted);
        EXPECT_THAT(result.text, HasSubstr("script interrupted: interrupted from the console"));
    }
    // Without an evaluation under way, nothing is interrupted and the game's scripts run on.
    Platform::ScriptInterrupt::Request();
    // The loop's evaluation objects are destroyed by now. The long count gives a leftover request
    // time to show itself.
    EXPECT_EQ(Run("local n = 0 for i = 1, 3000000 do n = n + 1 end return n").text, "3000000");
}

TEST_F(LuaConsoleEvaluatorTest, ASessionGathersLinesUntilTheChunkIsComplete) {
    ZLua::LuaConsoleSession session;
    EXPECT_EQ(session.Feed("   "), "");
    EXPECT_STREQ(session.Prompt(), ZLua::LuaConsoleSession::PROMPT);
    EXPECT_EQ(session.Feed("function Double(x)"), "");
    EXPECT_STREQ(session.Prompt(), ZLua::LuaConsoleSession::CONTINUATION_PROMPT);
    EXPECT_EQ(session.Feed("  return 2 * x"), "");
    EXPECT_EQ(session.Feed("end"), "");
    // The trailing carriage return is ignored. Double is known because the three lines before ran
    // as one chunk once end completed it.
    EXPECT_EQ(session.Feed("Double(21)\r"), "42\n");
    EXPECT_EQ(session.Feed("for i = 1, 2 do"), "");
    // Without this the open for loop would swallow the next line fed.
    session.Discard();
    EXPECT_STREQ(session.Prompt(), ZLua::LuaConsoleSession::PROMPT);
    EXPECT_THAT(session.Feed("print('p') error('e')"), testing::AllOf(StartsWith("p\n"), HasSubstr("e")));
}

TEST(LuaSyntaxCheckTest, ABrokenSourceIsReportedWithItsFileAndLine) {
    // A false result means no error. The leading @ marks the chunk name as a file name, and Lua
    // drops it in messages.
    EXPECT_FALSE(ZLua::LuaSyntaxCheck::Check("local x = 1\nreturn x\n", "@/games/slots/Lua/Main.lua"));
    const auto error =
        ZLua::LuaSyntaxCheck::Check("local x = 1\nlocal y = = 2\n", "@/games/slots/Lua/Main.lua");
    // Must stop the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(error);
    EXPECT_THAT(*error, StartsWith("/games/slots/Lua/Main.lua:2: "));
    // Precompiled chunks are never taken, as the domain never loads them.
    EXPECT_TRUE(ZLua::LuaSyntaxCheck::Check("\x1bLua", "@x.lua"));
}

}  // namespace
}  // namespace LuaTest
