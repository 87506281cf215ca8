// How long host objects, payloads and callables live while scripts hold them, and what is left once scripts
// drop them; callables kept across a domain rebuild.
#include <cstring>

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_test_support.h"
#include "lua_bridge/binding/types/metatable_seal.h"
#include "lua_bridge/zlua_native.h"

namespace CoreBinding {
namespace {

// Checks that host objects, payloads and callables are released when scripts drop them, by
// comparing live counts and domain statistics before and after a load. LifetimeTest works on the
// full domain, where dropped callables are released by the frame pump, so its tests call Settle
// before they count. BareStateTest installs the binding into a plain Lua state and looks at the
// values directly on its stack. The last test needs just a Lua state with the standard libraries
// and calls the metatable sealing function by itself.
class LifetimeTest : public BindingFixture {
  protected:
    // One pass is not enough. Lua frees an object with a finalizer in a later cycle than the one
    // that runs the finalizer, hence two collections in a row. The frame then releases references,
    // which can make more functions and their captured values collectable, so the sequence runs
    // again.
    void Settle() {
        Eval("collectgarbage() collectgarbage()");
        Frame();  // the pump releases the references of dropped callables
        Eval("collectgarbage() collectgarbage()");
        Frame();
    }
};

// A load of 4000 rounds that creates counted objects, payloads, structures, and callables in both
// directions. `n + i` makes the kept function capture a value, so a new closure is needed in each
// round.
constexpr const char* Churn = R"lua(
    for i = 1, 4000 do
        local c = Test.Counter(i)
        local t = Test.Tracked("t", i)
        local v = Test.Vec3(i, i, i)
        local same = Test.Counter.Same(c)
        Test.Counter.Keep(function(n) return n + i end)
        Test.Counter.KeepRaw(function(n) end)
        local host = Test.Counter.MakeCallback()
        Test.Counter.Call(function(n) return n end, i)
        Test.Counter.Call(host, i)
    end
    Test.Counter.Drop()
)lua";

TEST_F(LifetimeTest, DroppedObjectsPayloadsAndCallablesGiveEverythingBack) {
    // A first round builds the type tables, metatables and pages that later rounds reuse.
    Eval(Churn);
    // A callable still held by this static would keep its script function referenced in Lua and
    // distort the counts.
    Counter::keptRaw.reset();
    Settle();
    const ZLua::LuaDomainStats before = Stats();
    const int counters = Counter::live;
    const int tracked = Tracked::live;

    Eval(Churn);
    Counter::keptRaw.reset();
    Settle();

    EXPECT_EQ(Counter::live, counters);
    EXPECT_EQ(Tracked::live, tracked);
    EXPECT_EQ(Stats().registryLength, before.registryLength);
    EXPECT_EQ(Stats().liveReferences, before.liveReferences);
    // Memory may grow a little, while the counts above must match exactly. The 32 KiB allowance is
    // still tight: a leak of 9 bytes per round would come to 36,000 bytes and exceed 32,768.
    EXPECT_LE(Stats().memoryBytes, before.memoryBytes + 32 * 1024);
}

TEST_F(LifetimeTest, ScriptsKeepHostObjectsAliveUntilTheyDropThem) {
    const int counters = Counter::live;
    Eval("kept = Test.Counter(3)");
    // A full collection while the global still refers to the object must not release it.
    Settle();
    EXPECT_EQ(Counter::live, counters + 1);
    EXPECT_EQ(Eval("return kept.count"), "3");
    Eval("kept = nil");
    Settle();
    EXPECT_EQ(Counter::live, counters);
}

TEST_F(LifetimeTest, ClosingAPayloadEarlyDestroysItAtOnce) {
    const int tracked = Tracked::live;
    // There is no Settle here: `<close>` ends the payload when the block is left, without waiting
    // for the collector.
    Eval("do local t <close> = Test.Tracked('x', 1) end");
    EXPECT_EQ(Tracked::live, tracked);
}

TEST_F(LifetimeTest, PayloadsOfATightLoopAreFinalizedAsItRuns) {
    const int tracked = Tracked::live;
    Eval("for i = 1, 100000 do local t = Test.Tracked('x', i) end");
    // No collection is requested, so more than 90,000 of the 100,000 payloads must have been
    // destroyed while the loop was running.
    EXPECT_LT(Tracked::live - tracked, 10000) << "finalizers fell behind the loop";
}

TEST_F(LifetimeTest, FinalizersThatCallTheHostDoNotDisturbAResultInFlight) {
    // Finalizers can run at almost any allocation, even while a host call is handing back its
    // result. This one makes its own host call, which yields a vector of 18s. If the two calls
    // shared storage for results, `w.x` could hold that value instead of `i`.
    EXPECT_EQ(Eval(R"lua(
        local mt = {__gc = function() local v = Test.Vec3(9, 9, 9):Scaled(2) Probe.Describe(v) end}
        for i = 1, 20000 do
            setmetatable({}, mt)
            local w = Test.Vec3(i, 0, 0):Scaled(1)
            if w.x ~= i then return "lost at " .. i end
            local c = Test.Counter.Same(Test.Counter(i))
            if c.count ~= i then return "lost object at " .. i end
        end
        return "ok"
    )lua"),
              "ok");
}

TEST_F(LifetimeTest, ACallableKeptAcrossAResetIsRefused) {
    Eval("Test.Counter.Keep(function(n) hit = n end)");
    // This copy is called after the reset, once the domain it was bound to is gone.
    std::function<void(int)> kept = Counter::kept;
    kept(1);
    EXPECT_EQ(Eval("return hit"), "1");
    ZLua::ZLuaNative::ResetInternal(ZLua::ZLuaNative::Domain().Loader());
    try {
        kept(2);
        FAIL() << "no exception";
    } catch (const System::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "ZLua domain was Reset; discard old GetFunction delegates and re-bind.");
    }
    // Dropping it queues a reference of the old domain, which the new one discards.
    const ZLua::LuaDomainStats before = Stats();
    kept = nullptr;
    // Both copies have to go before the callable is really dropped.
    Counter::kept = nullptr;
    Frame();
    EXPECT_EQ(Stats().registryLength, before.registryLength);
}

// A state that the native binding did not build, with the binding installed.
class BareState {
  public:
    BareState() : L(luaL_newstate()) {
        // Cleared before the binding is installed, because Lua does not promise what a new state
        // holds there, and new coroutines start with a copy of it.
        std::memset(lua_getextraspace(L), 0, LUA_EXTRASPACE);
        luaL_openlibs(L);
        // Installing inside a protected call turns a Lua error into a status that can be checked;
        // outside one, Lua would abort the process.
        lua_pushcfunction(L, [](lua_State* state) {
            ZLua::ZLuaBinding::Install(state);
            return 0;
        });
        EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK);
    }
    ~BareState() { lua_close(L); }
    // The object owns its state, so a copy would close the same state twice.
    BareState(const BareState&) = delete;
    BareState& operator=(const BareState&) = delete;

    // Runs `code`, leaving its results; returns the error text or "".
    std::string Run(const char* code) {
        if (luaL_dostring(L, code) != LUA_OK) {
            // Copied before the pop, after which Lua may collect the string.
            std::string message = lua_tostring(L, -1);
            lua_pop(L, 1);
            return message;
        }
        return "";
    }

    lua_State* L;
};

class BareStateTest : public ::testing::Test {
  protected:
    // Set before a test body creates its BareState. That local is closed when the body ends, so
    // the source is still in place while finalizers run.
    void SetUp() override { ZLua::ZLuaBinding::SetTypeSource(std::make_shared<TestTypeSource>()); }
    void TearDown() override { ZLua::ZLuaBinding::SetTypeSource(nullptr); }
};

TEST_F(BareStateTest, UserdataCarryTheirKindAndHostValue) {
    BareState state;
    // From -4 to -1: an object, a structure, a plain table, and a userdata that belongs to the io
    // library. The last must not be taken for one of the binding's own.
    ASSERT_EQ(state.Run("return Test.Counter(7), Test.Vec3(1, 2, 3), {}, io.stdout"), "");
    lua_State* L = state.L;
    EXPECT_STREQ(ZLua::ZLuaBinding::UserdataKind(L, -4), "byobj");
    EXPECT_STREQ(ZLua::ZLuaBinding::UserdataKind(L, -3), "byval");
    EXPECT_EQ(ZLua::ZLuaBinding::UserdataKind(L, -2), nullptr);
    EXPECT_EQ(ZLua::ZLuaBinding::UserdataKind(L, -1), nullptr);

    Platform::Value value;
    const Platform::TypeInfo* type = nullptr;
    ASSERT_TRUE(ZLua::ZLuaBinding::ToHostValue(L, -4, value, type));
    EXPECT_EQ(type, &DescribeType(std::type_identity<Counter>{}));
    EXPECT_EQ(std::static_pointer_cast<Counter>(std::get<Platform::HostRef>(value).object)->count, 7);
    ASSERT_TRUE(ZLua::ZLuaBinding::ToHostValue(L, -3, value, type));
    EXPECT_EQ(static_cast<const Vec3*>(std::get<Platform::HostRef>(value).object.get())->y, 2.0f);
    EXPECT_FALSE(ZLua::ZLuaBinding::ToHostValue(L, -1, value, type));
    lua_settop(L, 0);
}

TEST_F(BareStateTest, TypeTablesAndScores) {
    BareState state;
    lua_State* L = state.L;
    // The stack positions used below are 1 the type table, 2 a plain table, 3 the integer 5, 4 the
    // float 5.5, 5 a string and 6 a structure.
    ASSERT_EQ(state.Run("return Test.Counter, {}, 5, 5.5, 'x', Test.Vec3(0, 0, 0)"), "");
    EXPECT_EQ(ZLua::ZLuaBinding::ToTypeTable(L, 1), &DescribeType(std::type_identity<Counter>{}));
    EXPECT_EQ(ZLua::ZLuaBinding::ToTypeTable(L, 2), nullptr);
    Platform::FieldType int32{Platform::FieldKind::Int};
    Platform::FieldType int64{Platform::FieldKind::Int};
    int64.intType = Platform::IntType::Int64;
    const Platform::FieldType real{Platform::FieldKind::Double};
    const Platform::FieldType single{Platform::FieldKind::Float};
    const Platform::FieldType any{Platform::FieldKind::Any};
    const Platform::FieldType vec{Platform::FieldKind::Struct,
                                  [] { return &DescribeType(std::type_identity<Vec3>{}); }};
    // An integer: Int32, then Int64, then Double, then Float, Any last; a float never fits an integer.
    EXPECT_GT(ZLua::ZLuaBinding::MatchScore(L, 3, int32), ZLua::ZLuaBinding::MatchScore(L, 3, int64));
    EXPECT_GT(ZLua::ZLuaBinding::MatchScore(L, 3, int64), ZLua::ZLuaBinding::MatchScore(L, 3, real));
    EXPECT_GT(ZLua::ZLuaBinding::MatchScore(L, 3, real), ZLua::ZLuaBinding::MatchScore(L, 3, single));
    EXPECT_GT(ZLua::ZLuaBinding::MatchScore(L, 3, single), ZLua::ZLuaBinding::MatchScore(L, 3, any));
    // A negative score means that the value does not fit the parameter at all.
    EXPECT_LT(ZLua::ZLuaBinding::MatchScore(L, 4, int32), 0);
    EXPECT_GT(ZLua::ZLuaBinding::MatchScore(L, 4, real), ZLua::ZLuaBinding::MatchScore(L, 4, single));
    EXPECT_LT(ZLua::ZLuaBinding::MatchScore(L, 5, real), 0);
    EXPECT_GT(ZLua::ZLuaBinding::MatchScore(L, 6, vec), 0);
    EXPECT_LT(ZLua::ZLuaBinding::MatchScore(L, 5, vec), 0);
    lua_settop(L, 0);
}

TEST_F(BareStateTest, ACallableNeedsTheLiveDomain) {
    BareState state;
    // Turning a script function into a host callable needs a domain, which BareState does not set
    // up, so the call fails with an error naming the delegate type.
    EXPECT_NE(
        state.Run("return Test.Counter.Call(function(n) return n end, 1)")
            .find("zlua: delegate bridge resolve failed, class:System.Func`2[System.Int32,System.Int32]"),
        std::string::npos);
}

TEST(MetatableSealTest, BothEntriesMustBeTables) {
    struct Case {
        const char* metatable;
        const char* expected;
    };
    // A missing `__index` is refused like one of the wrong type. Lua itself accepts a function
    // such as `print` as `__newindex`, but the seal does not.
    const Case cases[] = {
        {"{__index = 1, __newindex = {}}", "zlua_mt_seal: __index must be a table"},
        {"{__newindex = {}}", "zlua_mt_seal: __index must be a table"},
        {"{__index = {}, __newindex = print}", "zlua_mt_seal: __newindex must be a table"},
        {"{__index = {}, __newindex = {}}", ""},
    };
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    for (const Case& c : cases) {
        // Pushed before the chunk runs, so that the table it returns lands above the function as
        // its one argument.
        lua_pushcfunction(L, &ZLua::BindingEntry::Of<&ZLua::MetatableSeal::Seal>);
        ASSERT_EQ(luaL_dostring(L, (std::string("return ") + c.metatable).c_str()), LUA_OK);
        const int status = lua_pcall(L, 1, 1, 0);
        if (c.expected[0] != '\0') {
            EXPECT_EQ(status, LUA_ERRRUN) << c.metatable;
            EXPECT_STREQ(lua_tostring(L, -1), c.expected) << c.metatable;
        } else {
            ASSERT_EQ(status, LUA_OK) << lua_tostring(L, -1);
            lua_setglobal(L, "mt");
            ASSERT_EQ(luaL_dostring(L, "return getmetatable(setmetatable({}, mt))"), LUA_OK);
            // Lua's getmetatable returns the `__metatable` field when there is one, so a result of
            // false shows that sealing has set it.
            EXPECT_TRUE(lua_isboolean(L, -1) && !lua_toboolean(L, -1)) << "a sealed metatable stays hidden";
        }
        lua_settop(L, 0);
    }
    lua_close(L);
}

}  // namespace
}  // namespace CoreBinding
