// Where a refusal says it happened: every refusal of the binding starts with the file and line of the
// script that made the call, once, however the binding was reached (the `zlua` table's forwarders, a
// metamethod that a library function calls, a conversion that runs in a protected call of its own, a host
// callback whose result does not fit).
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "lua_bridge/binding/binding_test_support.h"

namespace CoreBinding {
namespace {

// Each case is one line of the module, so that its refusal must name that line.
struct PositionCase {
    const char* body;     // the body of a function that must fail
    const char* message;  // the refusal after the position
};

const std::vector<PositionCase>& Cases() {
    static const std::vector<PositionCase> cases = {
        // The `zlua` table forwards through a C function to the binding's globals.
        {"return zlua.typeof(1)", "zlua.typeof expects type table"},
        {"return zlua.get_type_from_name(5)", "zlua.get_type_from_name expects a type name string"},
        {"return zlua.new_mdarray_by_spec(zlua.get_type_from_name('System.Int32'), {0}, {-1})",
         "zlua.new_mdarray_* sizes must be >= 0"},
        {"return zlua.new_szarray_by_szarray_type(zlua.get_type_from_name('System.Int32[]'), -1)",
         "zlua.new_szarray_by_szarray_type length must be >= 0"},
        {"return zlua.box(5, 1)", "zlua.box expects type as first argument"},
        {"return zlua.cast(c, Test.Vec3)", "zlua.cast failed: Test.Counter is not assignable to Test.Vec3"},
        {"return __zlua_typeof(1)", "zlua.typeof expects type table"},
        // __tostring runs under `tostring` and `string.format`, which are C functions.
        {"return tostring(released)", "zlua: ByVal userdata has been released"},
        {"return tostring(Test.Grumpy())", "zlua: failed to invoke ToString method"},
        {"return string.format('%s', released)", "zlua: ByVal userdata has been released"},
        // A bound function handed to a library function runs with a C function in between.
        {"return select(2, pcall(error, 1)) and table.unpack({c.Add(c)})",
         "zlua: argument mismatch: expected 1 argument(s), got 0"},
        {"return c:Add()", "zlua: argument mismatch: expected 1 argument(s), got 0"},
        {"return Test.Nope", "zlua: type not found: Test.Nope"},
        {"return released.x", "zlua: ByVal userdata has been released"},
        // Refused inside the conversion's own protected call, and taken over from it.
        {"return Probe.Echo({1, coroutine.create(print)})",
         "zlua argument mismatch: unsupported object type: thread"},
        // The host called a script function whose result does not fit.
        {"return Test.Counter.Call(function(n) return 'x' end, 1)",
         "zlua argument mismatch: string value can only be assigned to string type"},
    };
    return cases;
}

class RefusalPositionTest : public BindingFixture {
  protected:
    void SetUp() override {
        BindingFixture::SetUp();
        Eval(R"lua(
            c = Test.Counter(5)
            do local r <close> = Test.Vec3(4, 5, 6); released = r end
        )lua");
        std::string source = "PosTest = {}\nPosTest.cases = {\n";
        for (const PositionCase& c : Cases()) {
            source += fmt::format("function() {} end,\n", c.body);
        }
        source += R"lua(}
function PosTest.run(i)
    local ok, e = pcall(PosTest.cases[i])
    return ok and "no error" or tostring(e)
end
)lua";
        AddModule("PosTest", source);
        Eval("require('PosTest')");
    }
};

TEST_F(RefusalPositionTest, EveryRefusalNamesTheScriptLineOnce) {
    const std::vector<PositionCase>& cases = Cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        // Line 1 opens the module, line 2 the table: case i is on line i + 3.
        const std::string expected = fmt::format("PosTest.lua:{}: {}", i + 3, cases[i].message);
        EXPECT_EQ(Eval(fmt::format("return PosTest.run({})", i + 1)), expected) << cases[i].body;
    }
}

TEST(RefusalPosition, ARefusalWithNoScriptOnTheStackHasNoPosition) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushcfunction(L, [](lua_State* state) {
        ZLua::ZLuaBinding::Install(state);
        return 0;
    });
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK) << lua_tostring(L, -1);
    // Called by the host itself: there is no script line to name.
    lua_getglobal(L, "__zlua_typeof");
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(L, -1), "zlua.typeof expects type table");
    lua_close(L);
}

}  // namespace
}  // namespace CoreBinding
