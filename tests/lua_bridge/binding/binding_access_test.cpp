// What scripts can do with host types through the binding: reaching types, constructing, calling with
// overloads, members, indexers, structures, engine objects, callables, and the values that cross.
#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "lua_bridge/binding/binding_test_support.h"
#include "lua_bridge/zlua_exceptions.h"

namespace CoreBinding {
namespace {

// Runs short Lua snippets against the host types under Test and Probe and compares what comes back
// as text. Eval gives the results of a snippet and Refusal the message of one that must fail.
// Globals set by one Eval, such as `c`, `grid` or `m`, are read by later ones in the same test, so
// the order of the calls matters. Where a test needs the host side, it reads or calls the static
// members of Counter directly.
class AccessTest : public BindingFixture {};

TEST_F(AccessTest, TypesAreReachedByNameWithoutTouchingGlobals) {
    EXPECT_EQ(Eval("return tostring(Test.Counter)"), "Test.Counter");
    EXPECT_EQ(Eval("return Test.Outer.Inner.Id()"), "7");
    EXPECT_EQ(Eval("return Probe.Echo(4)"), "4");
    // Found names never land in _G, and the same table comes back every time.
    EXPECT_EQ(Eval("return rawget(_G, 'Test') == nil and rawget(_G, 'Probe') == nil"), "true");
    EXPECT_EQ(Eval("return Test.Counter == Test.Counter and Test == Test"), "true");
    // Unknown globals stay nil; a script's own global of a host name wins.
    EXPECT_EQ(Eval("return NoSuchGlobal == nil"), "true");
    // The assignment creates a real entry in _G, which is found before the host type. Setting it
    // to nil removes that entry, and the host type shows again.
    EXPECT_EQ(Eval("Probe = 5 return Probe"), "5");
    EXPECT_EQ(Eval("Probe = nil return Probe.Echo('back')"), "back");
}

TEST_F(AccessTest, EnumerationsCrossAsNumbers) {
    EXPECT_EQ(Eval("return Test.Mode.C"), "5");
    EXPECT_EQ(Eval("return Test.Counter.TakeMode(Test.Mode.B)"), "1");
    // The `|` operator works here because the enumeration values are plain Lua numbers.
    EXPECT_EQ(Eval("return Test.Counter.TakeColor(Test.Color.Red | Test.Color.Blue)"), "5");
}

TEST_F(AccessTest, OverloadsPreferTheClosestNumericType) {
    Eval("c = Test.Counter(2)");
    // The rows run in order on one object. `c:Increment()` takes the count from 2 to 3, so the 13
    // in the last row is 3 + 10; moving rows around it changes results. `1 << 40` does not fit 32
    // bits and must therefore select the int64 overload.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"c:Describe(5)", "int"},     {"c:Describe(5.5)", "double"},     {"c:Describe('x')", "string"},
        {"c:Describe(c)", "counter"}, {"c:Pick(1, 1.5)", "int,double"},  {"c:Pick(1.5, 1)", "double,int"},
        {"c:Wide(5)", "int32"},       {"c:Wide(1 << 40)", "int64"},      {"c:Real(1.5)", "double"},
        {"c:Real(1)", "double"},      {"c:Scale(1.5)", "6.0"},           {"c:Scale(1.5, 1)", "3.0"},
        {"c:Increment()", "3"},       {"Test.Counter.Add(c, 10)", "13"},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(Eval(std::string("return ") + code), expected) << code;
    }
}

TEST_F(AccessTest, FieldsPropertiesStaticsAndIndexers) {
    Eval("c = Test.Counter(4) c.count = 6 c.Label = 'hello' c[2] = 9");
    // The text joins the count 6, the label "hello", Twice as 12 and the indexed value 9.
    EXPECT_EQ(Eval("return c.count .. c.Label .. c.Twice .. c[2]"), "6hello129");
    EXPECT_EQ(Eval("return tostring(c)"), "Counter(6)");
    Eval("Test.Counter.Limit = 9");
    EXPECT_EQ(Counter::limit, 9);
    // Static members are read through, never cached.
    Counter::limit = 12;
    EXPECT_EQ(Eval("return Test.Counter.Limit"), "12");
    // Two-part indexes are passed as a table. The read below builds a new table with the same
    // numbers, so the lookup must go by content and not by table identity.
    Eval("grid = Test.Grid() grid:set(1, 2, 8) grid[{2, 1}] = 3");
    EXPECT_EQ(Eval("return grid:get(1, 2) .. grid[{2, 1}]"), "83");
    // The static outlives this test, so it is not left at 12.
    Counter::limit = 3;
}

TEST_F(AccessTest, ScriptsMayAddTheirOwnNamesToTypeTables) {
    // The definition stays in the type table and is found there by the call that follows.
    EXPECT_EQ(Eval("function Test.Counter.Helper() return 'own' end return Test.Counter.Helper()"), "own");
    // Methods are plain entries of the type table, found or not: a script may replace one in its domain.
    EXPECT_EQ(Eval("local before = Test.Counter.Sum(1, 2) "
                   "Test.Counter.Sum = function() return 'mine' end return before .. Test.Counter.Sum(1, 2)"),
              "3mine");
    EXPECT_EQ(Eval("Test.Counter.TakeInt = 5 return Test.Counter.TakeInt"), "5");
    // Replacing Sum and TakeInt leaves the other methods of the type usable: 2 + 1 gives 3.
    EXPECT_EQ(Eval("return Test.Counter(2):Add(1)"), "3");
}

TEST_F(AccessTest, OneUserdataPerHostObject) {
    // rawequal skips `__eq`, so this proves that the very same userdata came back, while the next
    // line goes through the ordinary comparison.
    EXPECT_EQ(Eval("local c = Test.Counter(1) return rawequal(Test.Counter.Same(c), c)"), "true");
    EXPECT_EQ(Eval("local c = Test.Counter(1) return Test.Counter.Same(c) == c"), "true");
    EXPECT_EQ(Eval("return Test.Counter(1) == Test.Counter(1)"), "false");
    EXPECT_EQ(Eval("local m = Test.Counter.MakeMover() return Probe.Echo(m) == m"), "true");
}

TEST_F(AccessTest, StructuresAreCopiesThatScriptsMayChange) {
    EXPECT_EQ(Eval("local v = Test.Vec3(1, 2, 2) return v:Length()"), "3.0");
    // Writes and methods act on the userdata in place: x becomes 10, then Grow(1) makes it 11.
    EXPECT_EQ(Eval("local v = Test.Vec3(1, 2, 3) v.x = 10 v:Grow(1) return tostring(v)"), "(11, 2, 3)");
    // Scaled returns a separate value. Clearing w.x leaves v.x at 1.0, and w.y is 2 * 2.
    EXPECT_EQ(Eval("local v = Test.Vec3(1, 2, 3) local w = v:Scaled(2) w.x = 0 return v.x .. ',' .. w.y"),
              "1.0,4.0");
    EXPECT_EQ(Eval("local v = Test.Vec3(1, 2, 3) return Test.Counter.TakeVec(Test.Vec3.Add(v, v))"), "12.0");
    // A copy handed to the host stays apart from the script's userdata.
    EXPECT_EQ(Eval("local v = Test.Vec3(1, 2, 3) local e = Probe.Echo(v) e.x = 5 return v.x"), "1.0");
    EXPECT_EQ(Eval("local t = Test.Tracked('tag') return t.tag .. t.number"), "tag0");
}

TEST_F(AccessTest, InheritanceAndExtensionMethods) {
    Eval("d = Test.Derived()");
    EXPECT_EQ(Eval("return d:Name()"), "derived");
    EXPECT_EQ(Eval("return d:Who()"), "base-who");
    EXPECT_EQ(Eval("return d:Shout('hey')"), "HEY!");
    // Calling through the table of the base selects the base method even for a derived object,
    // unlike `d:Name()` above.
    EXPECT_EQ(Eval("return Test.Base.Name(d)"), "base");
}

TEST_F(AccessTest, EngineObjectsByWeakReference) {
    EXPECT_EQ(Eval("m = Test.Counter.MakeMover() m.speed = 3 return m:Move(2)"), "6.0");
    EXPECT_EQ(Eval("return Test.Counter.TakeMover(m)"), "3.0");
    // Inherited engine members reach the base class accessors.
    EXPECT_EQ(Eval("m.enabled = false return tostring(m.enabled)"), "false");
    // The host destroys the object while the script still holds `m`. Later uses must raise an
    // error that names the type, both as an argument and in tostring.
    Eval("Test.Counter.DestroyMover(m)");
    EXPECT_EQ(Refusal("return Probe.Describe(m)"), "zlua: host object has been destroyed: Test.Mover");
    EXPECT_EQ(Refusal("return tostring(m)"), "zlua: host object has been destroyed: Test.Mover");
}

TEST_F(AccessTest, ValuesOfAnyKindCrossBothWays) {
    // The long value is -(2^53 + 1), which a double cannot hold, so it arrives unchanged only if
    // it stays an integer all the way.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Probe.Describe(nil)", "nil"},
        {"Probe.Describe(true)", "bool:true"},
        {"Probe.Describe(7)", "int:7"},
        {"Probe.Describe(7.5)", "double:7.5"},
        {"Probe.Describe('s')", "string:s"},
        {"Probe.Describe(Test.Counter())", "host:Test.Counter"},
        {"Probe.Describe(Test.Vec3(1, 2, 3))", "host:Test.Vec3"},
        {"Probe.Describe(function() end)", "callable"},
        {"Probe.Describe({1, 2})", "list"},
        {"Test.Counter.TakeLong(-9007199254740993)", "-9007199254740993"},
        {"Test.Counter.TakeString(nil)", ""},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(Eval(std::string("return ") + code), expected) << code;
    }
    // The explicit length 4 keeps the zero byte, at which a plain C string would end. The host
    // returns the bytes in reverse order, so a text cut at the zero would be noticed.
    EXPECT_EQ(Eval("return Test.Counter.TakeBytes('ab\\0c')"), std::string("c\0ba", 4));
    // A script function that comes back is the function itself.
    EXPECT_EQ(Eval("local f = function() end return Probe.Echo(f) == f"), "true");
}

TEST_F(AccessTest, CallablesInBothDirections) {
    EXPECT_EQ(Eval("return Test.Counter.Call(function(n) return n * 3 end, 4)"), "12");
    EXPECT_EQ(Eval("local cb = Test.Counter.MakeCallback() return cb(41)"), "42");
    // A host callable passed back to the host is the same callable.
    EXPECT_EQ(Eval("local cb = Test.Counter.MakeCallback() return Test.Counter.Call(cb, 1)"), "2");
    Eval("seen = 0 Test.Counter.Keep(function(n) seen = seen + n end)");
    // The host calls the kept function outside any running script; 5 + 6 gives the 11 read below.
    Counter::kept(5);
    Counter::kept(6);
    EXPECT_EQ(Eval("return seen"), "11");
}

TEST_F(AccessTest, HostInvocationOfAScriptCallable) {
    Eval("Test.Counter.KeepRaw(function(n) last = n end)");
    // Stops the test here, because the pointer is dereferenced next.
    ASSERT_TRUE(Counter::keptRaw);
    const Platform::Value arg = int64_t{9};
    Counter::keptRaw->Invoke(std::span<const Platform::Value>(&arg, 1));
    EXPECT_EQ(Eval("return last"), "9");
    try {
        // An empty argument list is refused with a host exception, since the delegate takes one
        // argument.
        Counter::keptRaw->Invoke({});
        FAIL() << "no exception";
    } catch (const System::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "zlua: argument mismatch: delegate invoke expects 1 argument(s), got 0");
    }
    Eval("Test.Counter.KeepRaw(function(n) error('boom ' .. n) end)");
    try {
        Counter::keptRaw->Invoke(std::span<const Platform::Value>(&arg, 1));
        FAIL() << "no exception";
    } catch (const ZLua::LuaScriptException& e) {
        // Searches instead of comparing whole texts, because Lua's `error` puts the position
        // before the message and the traceback follows it.
        EXPECT_NE(std::string(e.what()).find("boom 9\nstack traceback:"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace CoreBinding
