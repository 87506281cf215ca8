// What scripts and the host can observe of a built domain: the error handler, the module searcher, the
// zlua table, typed callables and their failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lua_bridge/lua_delegate_type.h"
#include "lua_bridge/lua_natv_app_domain.h"
#include "lua_bridge/lua_ref_release_queue.h"
#include "lua_bridge/zlua_exceptions.h"
#include "lua_bridge/zlua_utility_table.h"
#include "lua_test_support.h"

using Framework::GLuaEnv;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace LuaTest {
namespace {

// Runs small Lua scripts against a freshly started domain and checks what comes back to the host:
// results, exact exception texts, log entries and reference counts. Tests place module sources
// with AddModule, load them with Require, and reach script functions through GLuaEnv::GetFunction
// or Eval. A rebuild through ResetInternal starts an empty domain, so modules must be loaded and
// callables fetched again afterwards. Many expectations compare complete messages, which makes the
// wording part of the contract.
class RuntimeContractTest : public LuaEnvTest {
  protected:
    void SetUp() override { StartEnv(); }

    // The message of the exception that `call` throws, or a failure when it does not throw E.
    template <typename E, typename F>
    std::string MessageOf(F&& call) {
        // E is caught first, so the general handler sees only exceptions of another type. The text
        // is copied into the returned string before the exception object goes away.
        try {
            call();
        } catch (const E& e) {
            return e.what();
        } catch (const std::exception& e) {
            // FAIL() would not compile here, since it returns without a value; ADD_FAILURE records
            // the problem and the empty string then goes to the caller's comparison.
            ADD_FAILURE() << "unexpected exception: " << e.what();
            return {};
        }
        ADD_FAILURE() << "no exception";
        return {};
    }

    // The void signature drops the module's return value; callers want the side effects, namely
    // the entry in package.loaded and the globals the chunk sets.
    void Require(const std::string& module) {
        GLuaEnv::GetFunction<void(const std::string&)>("_G", "require")(module);
    }
};

TEST_F(RuntimeContractTest, ScriptErrorCarriesTheHandlersTraceback) {
    AddModule("Game.Boom", R"lua(
local M = {}
local function inner(x) error("boom " .. x) end
function M.Fire(x) inner(x) end
return M
)lua");
    Require("Game.Boom");
    const auto fire = GLuaEnv::GetFunction<void(const std::string&)>("Game.Boom", "Fire");
    ASSERT_TRUE(fire);
    try {
        fire("now");
        FAIL() << "no exception";
    } catch (const ZLua::LuaScriptException& e) {
        // The message is the error text, a line break and then the Lua traceback; ErrorText and
        // LuaTraceback give the two parts separately.
        EXPECT_THAT(e.what(), StartsWith("Game/Boom.lua:3: boom now\nstack traceback:"));
        EXPECT_EQ(e.ErrorText(), "Game/Boom.lua:3: boom now");
        EXPECT_THAT(e.LuaTraceback(), StartsWith("stack traceback:"));
        EXPECT_THAT(e.LuaTraceback(), HasSubstr("Game/Boom.lua:3: in"));
        EXPECT_THAT(e.LuaTraceback(), HasSubstr("Game/Boom.lua:4: in function"));
        EXPECT_EQ(ZLua::LuaScriptException::StackTraceOf(e), e.StackTrace());
        EXPECT_FALSE(e.StackTrace().empty());
        EXPECT_STREQ(e.TypeName(), "ZLua.LuaScriptException");
    }
    // The domain goes on working after the error.
    EXPECT_EQ(Eval("return 1 + 1"), "2");
}

TEST_F(RuntimeContractTest, ErrorsOfEveryShapeSurfaceAsScriptExceptions) {
    struct Case {
        const char* code;
        const char* expected;
    };
    // These are errors without a plain message: a table, nil, an exhausted stack and a failure
    // inside a metamethod. For nil only the traceback can be expected. The "+ 1" in the recursion
    // matters, because a bare "return f()" is a tail call that reuses its frame and would loop
    // forever instead of overflowing.
    const Case cases[] = {
        {"error({code = 7})", "(error object is a table value)"},
        {"error()", "stack traceback:"},
        {"local function f() return f() + 1 end return f()", "stack overflow"},
        {"local t = setmetatable({}, {__index = function() error('meta') end}) return t.x", "meta"},
    };
    for (const Case& c : cases) {
        const std::string message = MessageOf<ZLua::LuaScriptException>([&] { Eval(c.code); });
        EXPECT_THAT(message, HasSubstr(c.expected)) << c.code;
    }
    // Runs after the stack overflow as well, so it shows that the same state recovers from each of
    // the errors above.
    EXPECT_EQ(Eval("return 'still alive'"), "still alive");
}

TEST_F(RuntimeContractTest, RemovedErrorHandlerIsReportedUntilTheDomainIsRebuilt) {
    // A handler that is missing and one that is not a function must be reported alike. The
    // callables are fetched again in each round because those of the previous round belong to a
    // domain that has been rebuilt.
    for (const char* removal : {"__zluaErrorHandler = nil", "__zluaErrorHandler = 5"}) {
        // One callable per way of calling: with text, with numbers only, with no arguments.
        const auto eval = GLuaEnv::GetFunction<std::string(const std::string&)>("TestExec", "eval");
        const auto print = GLuaEnv::GetFunction<void(float)>("_G", "print");
        const auto gc = GLuaEnv::GetFunction<int32_t()>("_G", "collectgarbage");
        const std::vector<std::function<void()>> calls = {[&] { eval("return 1"); }, [&] { print(1.0f); },
                                                          [&] { gc(); }};
        Eval(removal);
        for (const auto& call : calls) {
            EXPECT_EQ(MessageOf<System::InvalidOperationException>(call),
                      "Lua global '__zluaErrorHandler' is not available.")
                << removal;
        }
        // The rebuild installs a new handler but begins with no modules loaded, so TestExec has to
        // be required again before Eval is used.
        ZLua::ZLuaNative::ResetInternal(&Framework::LuaScriptLoader::OnCustomLoad);
        Require("TestExec");
        EXPECT_EQ(Eval("return 'healed'"), "healed");
    }
}

TEST_F(RuntimeContractTest, SearcherSitsAfterThePreloadSearcherAndNamesChunksByPath) {
    // Standard Lua has four searchers: preload, Lua files, C libraries and the all-in-one C
    // loader. The two left are preload and the one that asks the host loader.
    EXPECT_EQ(Eval("return #package.searchers"), "2") << "the file-system searchers are gone";
    AddModule("Common.Tools.event",
              "return { name = (...), file = select(2, ...), src = debug.getinfo(1, 'S').source }");
    // Dots in the module name become slashes and ".lua" is added, so Common.Tools.event maps to
    // Common/Tools/event.lua. The chunk receives its name and the loader data as its two
    // arguments; the leading '@' is Lua's mark for a source that is a file name.
    Require("Common.Tools.event");
    EXPECT_EQ(Eval("return package.loaded['Common.Tools.event'].name"), "Common.Tools.event");
    EXPECT_EQ(Eval("return package.loaded['Common.Tools.event'].file"), "@Common/Tools/event.lua");
    EXPECT_EQ(Eval("return package.loaded['Common.Tools.event'].src"), "@Common/Tools/event.lua");
    // Preload wins over the host loader.
    AddModule("Shadowed", "return 'from the loader'");
    Eval("package.preload.Shadowed = function() return 'preloaded' end");
    EXPECT_EQ(Eval("return require('Shadowed')"), "preloaded");
}

TEST_F(RuntimeContractTest, UnknownModuleIsNotFoundWithoutLookingAtTheFileSystem) {
    const std::string message = MessageOf<ZLua::LuaScriptException>([&] { Require("No.Such.Module"); });
    EXPECT_THAT(message, HasSubstr("module 'No.Such.Module' not found"));
    EXPECT_THAT(message, HasSubstr("no field package.preload['No.Such.Module']"));
    // "no file" is the wording of Lua's own path searchers, so its absence shows that they did not
    // take part.
    EXPECT_THAT(message, Not(HasSubstr("no file")));
    EXPECT_EQ(
        log.Count(Platform::LogType::Error,
                  "Load lua script failed : No/Such/Module.lua, You should preload assetbundle first!!!"),
        1u);
}

TEST_F(RuntimeContractTest, BadModulesFailWithTheirChunkNameAndTheDomainGoesOn) {
    struct Case {
        const char* module;
        const char* source;
        const char* expected;
    };
    // The three rows fail at different stages: compiling, running and the check of the chunk's
    // kind. The binary row starts with the signature of precompiled Lua, which text mode refuses;
    // the source is a C string and so ends at its zero byte, but the signature alone is enough.
    const Case cases[] = {
        {"Game.Syntax", "local x = = 1", "Game/Syntax.lua:1: unexpected symbol near '='"},
        {"Game.Runtime", "local t = nil\nreturn t.field", "Game/Runtime.lua:2: attempt to index a nil value"},
        {"Game.Binary", "\x1bLua\x54\x00garbage", "attempt to load a binary chunk (mode is 't')"},
    };
    for (const Case& c : cases) {
        AddModule(c.module, c.source);
        const std::string message = MessageOf<ZLua::LuaScriptException>([&] { Require(c.module); });
        EXPECT_THAT(message, HasSubstr(c.expected)) << c.module;
    }
    EXPECT_EQ(Eval("return 'ok'"), "ok");
}

TEST_F(RuntimeContractTest, LoaderResultsThatAreNotSourcesAreRefused) {
    // From the host: a loader that hands back something else.
    ZLua::ZLuaNative::ResetInternal([](const std::string& name) -> ZLua::LuaModuleSource {
        // The int inside the std::any is reported under its host name, System.Int32, in the script
        // error.
        if (name == "Number") {
            return ZLua::LuaModuleSource::Other(std::any(42));
        }
        if (name == "Throws") {
            // A C++ exception from the loader does not pass through Lua as it is; it arrives as a
            // script error that names the module and repeats the exception's text.
            throw std::runtime_error("bundle is corrupt");
        }
        if (name == "Text") {
            return std::string("return 'text module'");
        }
        return {};
    });
    // This loader does not serve TestExec, so the test calls require directly instead of going
    // through Eval.
    const auto require = GLuaEnv::GetFunction<std::string(const std::string&)>("_G", "require");
    EXPECT_THAT(MessageOf<ZLua::LuaScriptException>([&] { require("Number"); }),
                HasSubstr("Lua module loader must return string or byte[], got System.Int32"));
    EXPECT_THAT(MessageOf<ZLua::LuaScriptException>([&] { require("Throws"); }),
                HasSubstr("Lua module loader failed for 'Throws': bundle is corrupt"));
    EXPECT_EQ(require("Text"), "text module");
}

TEST_F(RuntimeContractTest, ScriptsThatBreakTheLoaderGlobalGetAClearError) {
    // The searcher reads the global when a module is requested, so replacing it in a running
    // domain takes effect at once. A failed require stores nothing in package.loaded, which is why
    // the same module name reaches the searcher again in the second check.
    EXPECT_THAT(MessageOf<ZLua::LuaScriptException>(
                    [&] { Eval("__zlua_load_module = function() return {} end; require('Any.Thing')"); }),
                HasSubstr("Lua module loader must return string or byte[], got Lua.table"));
    EXPECT_THAT(
        MessageOf<ZLua::LuaScriptException>([&] { Eval("__zlua_load_module = nil; require('Any.Thing')"); }),
        HasSubstr("Lua global '__zlua_load_module' is not available."));
}

TEST_F(RuntimeContractTest, ZluaTableForwardsEveryNameToTheBinding) {
    // The names come from the binding's own list, so a newly added function is covered here
    // without editing the test. Each must exist twice, as a member of zlua and as its __zlua_
    // global.
    for (const std::string_view name : ZLua::ZLuaUtilityTable::FunctionNames) {
        const std::string fn(name);
        EXPECT_EQ(Eval("return type(zlua." + fn + ")"), "function") << fn;
        EXPECT_EQ(Eval("return type(__zlua_" + fn + ")"), "function") << fn;
    }
    // Forwarding happens at call time, so a global replaced later takes over.
    EXPECT_EQ(Eval("__zlua_typeof = function(t) return 'bound:' .. t end; return zlua.typeof('X')"),
              "bound:X");
    // The forwarding function survives the removal of its global and raises an error that names
    // both, instead of Lua's general complaint about calling nil.
    EXPECT_THAT(MessageOf<ZLua::LuaScriptException>([&] { Eval("__zlua_cast = nil; zlua.cast(1, 2)"); }),
                HasSubstr("zlua.cast is not available: the global '__zlua_cast' was removed"));
}

TEST_F(RuntimeContractTest, ZluaTypesNameTheBuiltInHostTypes) {
    for (const auto& [shortName, fullName] : ZLua::ZLuaUtilityTable::TypeNames) {
        EXPECT_EQ(Eval("return zlua.types." + std::string(shortName)), fullName);
    }
    // The loop proves that the listed names are present; the count catches entries beyond them.
    // Adding a type therefore means changing this number too.
    EXPECT_EQ(Eval("local n = 0 for _ in pairs(zlua.types) do n = n + 1 end return n"), "19");
}

TEST_F(RuntimeContractTest, CallablesConvertArgumentsAndResults) {
    AddModule("Conv", R"lua(
Conv = {}
function Conv.Concat(a, b) return a .. "|" .. b end
function Conv.Sum(a, b) return a + b end
function Conv.Int(x) return x * 2 end
function Conv.Not(b) return not b end
function Conv.Bytes(s) return #s .. ":" .. s:byte(1) .. ":" .. s:byte(#s) end
function Conv.Echo(s) return s end
function Conv.Nothing() end
function Conv.Fraction() return 1.5 end
return Conv
)lua");
    Require("Conv");
    EXPECT_EQ((GLuaEnv::GetFunction<std::string(const std::string&, const std::string&)>("Conv", "Concat")(
                  "a", "b")),
              "a|b");
    EXPECT_FLOAT_EQ((GLuaEnv::GetFunction<float(float, float)>("Conv", "Sum")(0.25f, 0.5f)), 0.75f);
    EXPECT_EQ((GLuaEnv::GetFunction<int32_t(int32_t)>("Conv", "Int")(21)), 42);
    EXPECT_EQ((GLuaEnv::GetFunction<bool(bool)>("Conv", "Not")(false)), true);
    // Zero and 255 show that bytes cross unchanged, without being cut at a zero or treated as
    // text: length 4, first byte 0 and last byte 255 give "4:0:255".
    const std::vector<uint8_t> bytes = {0, 1, 2, 255};
    EXPECT_EQ((GLuaEnv::GetFunction<std::string(const std::vector<uint8_t>&)>("Conv", "Bytes")(bytes)),
              "4:0:255");
    EXPECT_EQ(
        (GLuaEnv::GetFunction<std::vector<uint8_t>(const std::vector<uint8_t>&)>("Conv", "Echo")(bytes)),
        bytes);
    // The explicit length is needed, since building the string from the literal alone would stop
    // at the zero and leave just "a".
    const std::string withNul("a\0b", 3);
    EXPECT_EQ((GLuaEnv::GetFunction<std::string(const std::string&)>("Conv", "Echo")(withNul)), withNul);
    // A function that returns nothing gives an empty string here, whereas the bool case below
    // refuses the same nil result.
    EXPECT_EQ((GLuaEnv::GetFunction<std::string()>("Conv", "Nothing")()), "");
    // Results of the wrong kind are refused, never guessed.
    EXPECT_THAT(MessageOf<System::InvalidCastException>(
                    [&] { GLuaEnv::GetFunction<int32_t()>("Conv", "Fraction")(); }),
                "zlua: result mismatch: expected System.Int32, got number");
    EXPECT_THAT(
        MessageOf<System::InvalidCastException>([&] { GLuaEnv::GetFunction<bool()>("Conv", "Nothing")(); }),
        "zlua: result mismatch: expected System.Boolean, got nil");
    // Int doubles 200 to 400, which does not fit a byte's range of 0 to 255. The call is refused
    // rather than wrapped, though the message names just the Lua type.
    EXPECT_THAT(MessageOf<System::InvalidCastException>(
                    [&] { GLuaEnv::GetFunction<uint8_t(int32_t)>("Conv", "Int")(200); }),
                "zlua: result mismatch: expected System.Byte, got number");
}

TEST_F(RuntimeContractTest, ModuleNamesResolveInTheirThreeForms) {
    AddModule("Common.Tools.event", "local M = {} function M.Update() end return M");
    // The metatable on _G comes last, because from then on reading an undeclared global raises an
    // error. Derived finds its function through an __index table, while Strict has an __index
    // function that raises.
    AddModule("Common.Main", R"lua(
GameMain = {}
function GameMain.Start() end
require("Common.Tools.event")
local Base = { Inherited = function() end }
Derived = setmetatable({}, { __index = Base })
Strict = setmetatable({}, { __index = function(_, k) error("undeclared " .. k) end })
setmetatable(_G, { __index = function(_, k) error("undeclared global " .. k) end })
)lua");
    Require("Common.Main");
    EXPECT_TRUE((GLuaEnv::GetFunction<void()>("_G", "collectgarbage")));
    EXPECT_TRUE((GLuaEnv::GetFunction<void()>("GameMain", "Start")));
    EXPECT_TRUE((GLuaEnv::GetFunction<void()>("Common.Tools.event", "Update")));
    EXPECT_TRUE((GLuaEnv::GetFunction<void()>("Derived", "Inherited")));
    // Absent names are empty, also where a metatable would raise for them; the raising lookup is logged.
    EXPECT_FALSE((GLuaEnv::GetFunction<void()>("GameMain", "OnLowMemory")));
    // _G would raise for this name, yet the log count below stays at zero, so looking up the table
    // does not set off the __index of _G.
    EXPECT_FALSE((GLuaEnv::GetFunction<void()>("NoSuchTable", "Start")));
    EXPECT_FALSE((GLuaEnv::GetFunction<void()>("Common.Tools.event", "FixedUpdate")));
    // The seven characters are "Start", a zero and "x". The name is compared at full length; cut
    // at the zero it would match the existing Start.
    EXPECT_FALSE((GLuaEnv::GetFunction<void()>("GameMain", std::string("Start\0x", 7))));
    // Has to come before the Strict lookup, which is the one that logs an error.
    EXPECT_EQ(log.Count(Platform::LogType::Error), 0u);
    EXPECT_FALSE((GLuaEnv::GetFunction<void()>("Strict", "Missing")));
    EXPECT_EQ(log.Count(Platform::LogType::Error, "undeclared Missing"), 1u);
    // Not a function.
    Eval("rawset(GameMain, 'Version', 3)");
    EXPECT_FALSE((GLuaEnv::GetFunction<void()>("GameMain", "Version")));
}

TEST_F(RuntimeContractTest, NonCallableTypesAreRefusedByName) {
    try {
        ZLua::LuaNatvAppDomain::GetFunction(&ZLua::LuaDelegateType::Of<int>(), "_G", "print");
        FAIL() << "no exception";
    } catch (const System::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Type 'System.Int32' is not a MulticastDelegate. (Parameter 'delegateType')");
    }
    // Signatures without a result are named as Action, the others as Func with the result type
    // last. A const reference to a string counts as System.String.
    EXPECT_EQ(ZLua::LuaDelegateType::Of<void(float, float)>().FullName(),
              "System.Action<System.Single, System.Single>");
    EXPECT_EQ(ZLua::LuaDelegateType::Of<bool(const std::string&)>().FullName(),
              "System.Func<System.String, System.Boolean>");
    EXPECT_EQ(ZLua::LuaDelegateType::Of<void()>().FullName(), "System.Action");
}

TEST_F(RuntimeContractTest, StaleCallablesAreRefusedAfterAReset) {
    const auto gc = GLuaEnv::GetFunction<void(const std::string&)>("_G", "collectgarbage");
    ASSERT_TRUE(gc);
    // The callable stays non-empty after the rebuild but belongs to the previous domain, so
    // calling it throws instead of reaching a reference in the new one.
    ZLua::ZLuaNative::ResetInternal(&Framework::LuaScriptLoader::OnCustomLoad);
    EXPECT_EQ(MessageOf<System::InvalidOperationException>([&] { gc("collect"); }),
              "ZLua domain was Reset; discard old GetFunction delegates and re-bind.");
    // The skipping kind logs and does nothing.
    const std::any skipping = ZLua::ZLuaNative::GetFunctionInternal(
        ZLua::LuaDelegateType::Of<void()>(), "_G", "collectgarbage", ZLua::LuaStaleCallPolicy::Skip);
    // A second rebuild is needed because the skipping callable was fetched from the domain that
    // the first one created, and until now it was still current.
    ZLua::ZLuaNative::ResetInternal(&Framework::LuaScriptLoader::OnCustomLoad);
    // The std::any holds exactly the std::function type of the requested signature; casting to
    // another one would throw std::bad_any_cast.
    std::any_cast<const std::function<void()>&>(skipping)();
    EXPECT_EQ(log.Count(Platform::LogType::Warning,
                        "[ZLua] stale delegate after domain Reset, skipped: _G.collectgarbage"),
              1u);
}

TEST_F(RuntimeContractTest, DisposedHandlesQueueOnceAndRefuseCalls) {
    const auto gc = GLuaEnv::GetFunction<void(const std::string&)>("_G", "collectgarbage");
    const std::shared_ptr<ZLua::LuaMethod> method = ZLua::LuaMethodOf(gc);
    ASSERT_TRUE(method);
    Frame();  // releases what earlier calls left queued
    // Taken after the frame has emptied the queue, so the difference measured at the end comes
    // from this handle alone.
    const int live = Stats().liveReferences;
    const size_t queued = ZLua::LuaRefReleaseQueue::Instance().Count();
    method->Dispose();
    method->Dispose();
    // Two calls add a single entry. A second entry for the same reference could release a slot
    // that has since been given to another function.
    EXPECT_EQ(ZLua::LuaRefReleaseQueue::Instance().Count(), queued + 1);
    EXPECT_THAT(MessageOf<System::InvalidOperationException>([&] { gc("collect"); }),
                "ZLua: the handle of '_G.collectgarbage' was disposed.");
    // Dispose only queues the reference; the frame performs the release, and only then does the
    // live count drop by one.
    Frame();
    EXPECT_EQ(Stats().liveReferences, live - 1);
}

TEST_F(RuntimeContractTest, EntryPointsNeedALiveDomainAndRejectASecondStart) {
    // SetUp has already started the domain, so this check has to run before Shutdown; the
    // remaining ones need the domain gone.
    EXPECT_EQ(MessageOf<System::InvalidOperationException>(
                  [&] { ZLua::ZLuaNative::InitializeInternal(&Framework::LuaScriptLoader::OnCustomLoad); }),
              "ZLua is already initialized. Call LuaAppDomain.Reset to rebuild the Lua domain.");
    ZLua::ZLuaNative::Shutdown();
    const std::string notInitialized = "ZLua is not initialized. Call LuaAppDomain.Initialize first.";
    EXPECT_EQ(MessageOf<System::InvalidOperationException>(
                  [&] { ZLua::ZLuaNative::ResetInternal(&Framework::LuaScriptLoader::OnCustomLoad); }),
              notInitialized);
    EXPECT_EQ(
        MessageOf<System::InvalidOperationException>([&] { ZLua::ZLuaNative::ProcessPendingRefReleases(); }),
        notInitialized);
    EXPECT_EQ(MessageOf<System::InvalidOperationException>([&] {
                  ZLua::ZLuaNative::GetFunctionInternal(ZLua::LuaDelegateType::Of<void()>(), "_G", "print");
              }),
              notInitialized);
    EXPECT_EQ(zlua_register_modules(), 1);
    ZLua::ZLuaNative::AddPendingRef(12345, 3);  // accepted without a domain
}

TEST_F(RuntimeContractTest, DomainIdentitiesRunOutWithAClearError) {
    // No further identity can be handed out from the largest value. The reset must notice this
    // before closing anything, which the Eval below confirms by running in the old domain.
    ZLua::ZLuaNative::SetNextDomainIdForTesting(std::numeric_limits<intptr_t>::max());
    EXPECT_EQ(MessageOf<System::InvalidOperationException>(
                  [&] { ZLua::ZLuaNative::ResetInternal(&Framework::LuaScriptLoader::OnCustomLoad); }),
              "ZLua domain identity space exhausted.");
    EXPECT_EQ(Eval("return 'the old domain stays'"), "the old domain stays");
    // Puts the counter back to a usable value, so that a domain built later in this process does
    // not run into the same limit.
    ZLua::ZLuaNative::SetNextDomainIdForTesting(100);
}

TEST_F(RuntimeContractTest, AResetFromInsideAScriptCallIsRefused) {
    // Host code that a script reaches while it runs (here the module loader) must not tear the state down.
    bool refused = false;
    // This reset is allowed because no script is running yet. The one inside the loader happens
    // while require is still on the Lua stack, and closing the state there would pull it out from
    // under the running call.
    ZLua::ZLuaNative::ResetInternal([&](const std::string& name) -> ZLua::LuaModuleSource {
        if (name == "Trigger") {
            try {
                ZLua::ZLuaNative::ResetInternal([](const std::string&) { return ZLua::LuaModuleSource(); });
            } catch (const System::InvalidOperationException& e) {
                refused = std::string(e.what()) ==
                          "ZLua domain cannot be reset while a script function is running.";
            }
            // The loader still returns a valid module after the refusal, so require can finish
            // normally and show that the running domain was left intact.
            return std::string("return true");
        }
        return Framework::LuaScriptLoader::OnCustomLoad(name);
    });
    GLuaEnv::GetFunction<void(const std::string&)>("_G", "require")("Trigger");
    EXPECT_TRUE(refused);
}

TEST_F(RuntimeContractTest, WarningsReachTheEngineLog) {
    // "@on" and "@off" are Lua's control messages that switch warnings. The pieces of one warning
    // are joined before logging, so "low " and "fuel" make one entry.
    Eval("warn('@on'); warn('low ', 'fuel')");
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "Lua warning: low fuel"), 1u);
    Eval("warn('@off'); warn('hidden')");
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "hidden"), 0u);
    // A finalizer that fails while the domain closes is a warning, not a crash.
    Eval("warn('@on'); setmetatable({}, {__gc = function() error('gc failed') end}); collectgarbage()");
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "gc failed"), 1u);
    // The global keeps the object reachable, so its finalizer waits until the reset closes the old
    // state. Warnings must still be on from the previous script for the failure to be logged.
    Eval("keep = setmetatable({}, {__gc = function() error('closing') end})");
    ZLua::ZLuaNative::ResetInternal(&Framework::LuaScriptLoader::OnCustomLoad);
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "closing"), 1u);
}

}  // namespace
}  // namespace LuaTest
