// The stack-balance check of the binding's entry points (builds without NDEBUG; elsewhere these tests are
// skipped): it catches an entry point that leaves a value behind or eats its arguments, on the results path
// and on the refusal path, and every entry point that scripts reach, called so that it succeeds and so that
// it refuses, leaves the stack balanced.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_test_support.h"
#include "lua_bridge/binding/stack_check.h"

namespace CoreBinding {
namespace {

struct Violation {
    lua_CFunction entry;
    int expected;
    int actual;
};

std::vector<Violation>& Violations() {
    static std::vector<Violation> violations;
    return violations;
}

void Record(lua_CFunction entry, int expected, int actual) {
    Violations().push_back({entry, expected, actual});
}

// Installs the recording handler for one test; the default (log and abort) comes back after it.
class RecordedChecks {
  public:
    RecordedChecks() {
        Violations().clear();
        ZLua::StackCheck::SetHandler(&Record);
    }
    ~RecordedChecks() { ZLua::StackCheck::SetHandler(nullptr); }
    RecordedChecks(const RecordedChecks&) = delete;
    RecordedChecks& operator=(const RecordedChecks&) = delete;
};

int LeavesAValue(lua_State* L) {
    lua_pushinteger(L, 1);
    lua_pushinteger(L, 2);
    return 1;
}

int EatsItsArgument(lua_State* L) {
    lua_pop(L, 1);
    return 0;
}

int RefusesWithATemporary(lua_State* L) {
    lua_pushliteral(L, "temporary");
    return ZLua::BindingEntry::RefuseText("refused");
}

int Balanced(lua_State* L) {
    lua_pushvalue(L, 1);
    return 1;
}

TEST(StackCheckTest, CatchesEntryPointsThatLoseTrackOfTheStack) {
    if (!ZLua::StackCheck::Enabled) {
        GTEST_SKIP() << "the check exists in builds without NDEBUG";
    }
    struct Case {
        lua_CFunction entry;
        int expected;  // -1: no violation
        int actual;
    };
    const Case cases[] = {
        {&ZLua::BindingEntry::Of<&LeavesAValue>, 2, 3},
        {&ZLua::BindingEntry::Of<&EatsItsArgument>, 1, 0},
        {&ZLua::BindingEntry::Of<&RefusesWithATemporary>, 1, 2},
        {&ZLua::BindingEntry::Of<&Balanced>, -1, 0},
    };
    const RecordedChecks checks;
    lua_State* L = luaL_newstate();
    for (const Case& c : cases) {
        Violations().clear();
        lua_pushcfunction(L, c.entry);
        lua_pushinteger(L, 7);
        lua_pcall(L, 1, 0, 0);
        lua_settop(L, 0);
        if (c.expected < 0) {
            EXPECT_TRUE(Violations().empty());
            continue;
        }
        ASSERT_EQ(Violations().size(), 1u);
        EXPECT_EQ(Violations()[0].entry, c.entry);
        EXPECT_EQ(Violations()[0].expected, c.expected);
        EXPECT_EQ(Violations()[0].actual, c.actual);
    }
    lua_close(L);
}

// Each line is run in a protected call: the ones that refuse exercise the refusal path of their entry.
constexpr const char* Sweep[] = {
    // Reaching types: the global lookup, namespaces, type tables.
    "return Test.Counter, Test.Outer.Inner.Id(), Test.Mode.C, tostring(Test.Counter)",
    "return Test.Nope",
    "return Test.Counter.Nope",
    "return Test.Mode()",
    "Test.Counter.Limit = 4 Test.Counter.ownAddition = 1 return Test.Counter.Limit",
    "Test.Counter.Created = 1",
    "Test.Mode.C = 1",
    // Construction and calls: overload sets, the scalar path, the full path, defaults, refusals.
    "return Test.Counter(), Test.Counter(3), Test.Tracked('t')",
    "return Test.Counter(1, 2)",
    "return Test.Pair(1, 1)",
    "return c:Add(1), c:Inc(), Test.Counter.Sum(1, 2), c:Describe('x'), c:Scale(2, 3)",
    "return c:Add()",
    "return c:Add('x')",
    "return Test.Counter.TakeInt(2147483648)",
    "return c:Fail()",
    "return Test.Counter.Add(c, 1), Test.Counter.Add(s, 1)",
    // Members: scalar and full reads and writes, access refusals, the sealed form.
    "c.count = 3 c.Label = 'l' return c.count, c.Label, c.Twice",
    "c.Twice = 1",
    "c.count = 1.5",
    "return c.nope",
    "c.nope = 1",
    "return s:Hello(), s.Nope",
    "s.Hello = 1",
    "return g.sink",
    "g.fixed = 2",
    // Indexers of one and two indexes.
    "c[0] = 4 return c[0], grid:get(1, 1), grid[{1, 1}]",
    "grid:set(1, 1, 9) grid[{2, 2}] = 3 return grid:get(1, 1)",
    "return grid:get(1)",
    "return blank[0]",
    "return c[9]",
    // Structures: payloads, by-value arguments and results, release, text form.
    "local v = Test.Vec3(1, 2, 3) return v.x, v:Length(), v:Scaled(2).y, Test.Vec3.Add(v, v).z, tostring(v)",
    "do local r <close> = Test.Vec3(1, 1, 1) end return Test.Counter.TakeVec(Test.Vec3(1, 2, 3))",
    "return released.x",
    "return tostring(released)",
    "return Test.Counter.TakeVec(c)",
    "return Test.Big()",
    "return tostring(Test.Grumpy())",
    // Objects, identity, engine objects.
    "return c == Test.Counter.Same(c), Test.Counter.TakeCounter(c), tostring(c)",
    "return Test.Counter.TakeCounter(s)",
    "return m:Move(2), m.speed",
    "return gone.speed",
    // Callables both ways.
    "return Test.Counter.Call(function(n) return n * 2 end, 4), cb(1), tostring(cb)",
    "return cb(1, 2)",
    "return Test.Counter.Call(function(n) return 'x' end, 1)",
    "return Test.Counter.Call(5, 1)",
    // Any values, tables as lists.
    "return Probe.Echo({1, 2, 'x'}), Probe.Echo(c), Probe.Describe(true)",
    "return Probe.Echo({coroutine.create(print)})",
    // The zlua functions, each succeeding and refusing.
    "local T = zlua.get_type_from_name return zlua.typeof(Test.Counter), T('System.Int32'), T('Test.Vec3[]')",
    "return zlua.typeof(1)",
    "return zlua.get_type_from_name('1x')",
    "return zlua.make_generic_type(Test.Counter)",
    "return zlua.inflate(Test.Counter, 'Add', Test.Counter)",
    "return zlua.inflate()",
    "local I = zlua.get_type_from_name('System.Int32') local a = zlua.new_szarray_by_element_type(I, 3) "
    "a[0] = 5 return a[0], #zlua.to_table(a), #zlua.to_bytes(a), zlua.make_szarray_type(I), "
    "zlua.make_mdarray_type(I, 2)",
    "local I = zlua.get_type_from_name('System.Int32') "
    "local m = zlua.new_mdarray_by_spec(I, {1, 1}, {2, 2}) m[{1, 2}] = 3 return m[{1, 2}], "
    "zlua.new_mdarray_by_mdarray_type(zlua.make_mdarray_type(I, 2), {0, 0}, {1, 1}), "
    "zlua.new_szarray_by_szarray_type(zlua.make_szarray_type(I), 2)",
    "return zlua.new_mdarray_by_spec(zlua.get_type_from_name('System.Int32'), {0}, {-1})",
    "return zlua.new_szarray_by_szarray_type(Test.Counter, 1)",
    "return zlua.to_bytes(c)",
    "return zlua.to_table(5)",
    "return zlua.to_delegate(function(n) return n end, zlua.typeof(Test.Counter))",
    "return zlua.get_opaquevalue(5), zlua.set_opaquevalue(5, 1)",
    "return zlua.get_opaquevalue()",
    "local b = zlua.box(zlua.get_type_from_name('System.Int32'), 5) return zlua.unbox(b), zlua.cast(b, "
    "zlua.get_type_from_name('System.Object'))",
    "return zlua.box(5, 1)",
    "return zlua.unbox(c)",
    "return zlua.cast(c, Test.Vec3), zlua.cast(nil, Test.Counter), zlua.cast(1, "
    "zlua.get_type_from_name('System.Int64'))",
    "return __zlua_typename(c), __zlua_typename(Test.Counter), __zlua_ud_kind(c), __zlua_ud_kind({})",
    "return __zlua_create_signature(Test.Counter), __zlua_create_signature(5)",
    // Collection runs the finalizers of everything above.
    "collectgarbage() collectgarbage()",
};

class StackBalanceTest : public BindingFixture {
  protected:
    void SetUp() override {
        if (!ZLua::StackCheck::Enabled) {
            GTEST_SKIP() << "the check exists in builds without NDEBUG";
        }
        BindingFixture::SetUp();
        Eval(R"lua(
            c = Test.Counter(5)
            s = Test.Sealed()
            g = Test.Gadget()
            grid = Test.Grid()
            blank = Test.Blank()
            cb = Test.Counter.MakeCallback()
            do local r <close> = Test.Vec3(4, 5, 6); released = r end
            m = Test.Counter.MakeMover()
            gone = Test.Counter.MakeMover()
            Test.Counter.DestroyMover(gone)
        )lua");
    }
};

TEST_F(StackBalanceTest, EveryEntryPointLeavesTheStackBalancedWhetherItSucceedsOrRefuses) {
    const RecordedChecks checks;
    for (const char* line : Sweep) {
        Refusal(line);
        EXPECT_TRUE(Violations().empty()) << line;
        Violations().clear();
    }
    // The VM and the binding still work.
    EXPECT_EQ(Eval("return c:Add(1) > 0"), "true");
}

}  // namespace
}  // namespace CoreBinding
