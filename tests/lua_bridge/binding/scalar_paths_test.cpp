// The straight paths for numbers and booleans (methods, fields and properties that take and give only
// those): they must behave exactly as the full call path does. A value they do not take at once falls
// back to the full path and gets its exact refusal; the host runs once per access, even when it throws;
// members of a base are reached through a derived object.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "lua_bridge/binding/type_list_source.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/engine/type_builder.h"

namespace ScalarPaths {

// Scripts handle these values as plain integers: `Scal.Mode.Fast` stored in a field reads back as
// "2". A number with no enumerator, such as 7 or 9, is refused.
enum class Mode { Off = 0, Slow = 1, Fast = 2 };

// Names and numbers are listed by hand here, so a change to the enum has to be repeated in this
// list.
const Platform::TypeInfo& DescribeType(std::type_identity<Mode>) {
    static const Platform::TypeInfo type =
        Platform::DescribeEnum<Mode>("Scal.Mode", {{"Off", 0}, {"Slow", 1}, {"Fast", 2}});
    return type;
}

// Starts with `level` at 1, so `Twice` gives 2 on a fresh object. The member types are chosen to
// differ in what they accept: a 32-bit and an 8-bit integer, a float, a boolean and an enum.
class Gauge {
  public:
    // Lets a `SubGauge` be deleted through a `Gauge` pointer.
    virtual ~Gauge() = default;
    int level = 1;
    // The narrow range matters: 200 fits, while 300 must be refused rather than wrapped to 44.
    uint8_t small = 5;
    float ratio = 0.5f;
    bool on = false;
    Mode mode = Mode::Off;
    int Twice() const { return level * 2; }
    static const Platform::TypeInfo& StaticType();

    // Static, so one set of counters serves all objects, and a test can read from C++ how often
    // script code entered the host. The accessors below raise them; `SetUp` puts them back to 0.
    static inline int reads = 0;
    static inline int writes = 0;
    static inline int fails = 0;
};

// Adds no members, so whatever a script reads, writes or calls on it has to be found through
// `Gauge`.
class SubGauge : public Gauge {
  public:
    static const Platform::TypeInfo& StaticType();
};

const Platform::TypeInfo& Gauge::StaticType() {
    // Built on the first call and kept for the whole run, so the address handed to the type source
    // stays valid.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<Gauge>("Scal.Gauge")
            .Constructor([] { return std::make_shared<Gauge>(); })
            .ScriptField("level", &Gauge::level)
            .ScriptField("small", &Gauge::small)
            .ScriptField("ratio", &Gauge::ratio)
            .ScriptField("on", &Gauge::on)
            .ScriptField("mode", &Gauge::mode)
            .Property(
                "Reads", [](const Gauge& g) { return ++Gauge::reads + g.level * 0; },
                [](Gauge& g, int v) {
                    // Counted apart from the stored value: a setter run twice with the same number
                    // would leave `level` looking right, and only this count would show it.
                    ++Gauge::writes;
                    g.level = v;
                })
            .Property(
                "Boom",
                [](const Gauge&) -> int {
                    // Raised before the throw, so a getter that ran, threw and was then run again
                    // by the fallback would count 2 instead of 1.
                    ++Gauge::fails;
                    throw System::InvalidOperationException("gauge broke");
                },
                [](Gauge&, int) {
                    ++Gauge::fails;
                    throw System::InvalidOperationException("gauge broke on write");
                })
            .Property("Doubled", [](const Gauge& g) { return g.level * 2; })
            .Method("Twice", &Gauge::Twice)
            .Method("Fail",
                    [](Gauge&, int) -> int {
                        ++Gauge::fails;
                        throw System::InvalidOperationException("gauge failed");
                    })
            .StaticMethod("Mix", [](int a, double b, bool flip) { return flip ? a + b : a - b; })
            .StaticMethod("Wide", [](int64_t n) { return n; })
            .StaticMethod("Narrow", [](int16_t n) { return n; })
            .StaticMethod("Pick", [](Mode m) { return m; })
            .Build();
    return type;
}

// `Base<Gauge>()` is the only link to the inherited members; without it `s.level` and `s:Twice()`
// would have nothing to resolve to.
const Platform::TypeInfo& SubGauge::StaticType() {
    static const Platform::TypeInfo type = Platform::TypeBuilder<SubGauge>("Scal.SubGauge")
                                               .Base<Gauge>()
                                               .Constructor([] { return std::make_shared<SubGauge>(); })
                                               .Build();
    return type;
}

class ScalarPathsTest : public LuaTest::LuaEnvTest {
  protected:
    void SetUp() override {
        ZLua::ZLuaBinding::SetTypeSource(std::make_shared<BindingTests::TypeListSource>(std::vector{
            &Platform::TypeOf<Gauge>(), &Platform::TypeOf<SubGauge>(), &Platform::TypeOf<Mode>()}));
        StartEnv();
        // The counters outlive a test, so without this the exact counts expected below would
        // depend on which tests ran before.
        Gauge::reads = Gauge::writes = Gauge::fails = 0;
    }
    // Takes the source away again so that the next test does not start with these types.
    void TearDown() override { ZLua::ZLuaBinding::SetTypeSource(nullptr); }
    // What `code` returns, or its refusal without the position in front.
    std::string Run(const std::string& code) {
        // `pcall` turns a refusal into a value, and only the first result is kept; code that
        // returns nothing gives "nil". The pattern removes the shortest prefix ending in a colon,
        // digits, a colon and a space, so "chunk:1: gauge broke" becomes "gauge broke". The
        // parentheses around `gsub` drop its second result, the replacement count.
        return Eval(
            "local ok, r = pcall(function() " + code +
            " end) if ok then return tostring(r) end return (tostring(r):gsub('^[^\\n]-:%d+: ', ''))");
    }
};

// `expected` holds either the result as `tostring` prints it or the whole refusal text, so integer
// and float results differ: "2" against "2.0".
struct Case {
    const char* code;
    const char* expected;
};

TEST_F(ScalarPathsTest, FieldsAndPropertiesTakeWhatTheFullPathTakesAndRefuseTheRest) {
    Eval("g = Scal.Gauge() s = Scal.SubGauge()");
    // The rows share `g` and `s` and depend on their order. `level` is set to 7, three refused
    // writes follow, and the next read must still give 7; `Doubled` later gives 14 from that same
    // 7. The row for `s` adds 3, 0.25 and `Twice` of 3, which is 6, to 9.25.
    const std::vector<Case> cases = {
        {"g.level = 7 return g.level", "7"},
        {"g.level = 2147483648",
         "zlua argument mismatch: integer 2147483648 out of System.Int32 range "
         "[-2147483648, 2147483647] at index 1"},
        {"g.level = 1.5", "zlua argument mismatch: number value can only be assigned to double type"},
        {"g.level = '3'", "zlua argument mismatch: string value can only be assigned to string type"},
        {"return g.level", "7"},
        {"g.small = 200 return g.small", "200"},
        {"g.small = 300", "zlua argument mismatch: integer 300 out of System.Byte range [0, 255] at index 1"},
        {"return g.small", "200"},
        {"g.ratio = 2 return g.ratio", "2.0"},
        {"g.on = true return g.on", "true"},
        {"g.on = 1", "zlua argument mismatch: expected boolean at index 1"},
        {"g.mode = Scal.Mode.Fast return g.mode", "2"},
        {"g.mode = 7", "zlua argument mismatch: expected Scal.Mode at index 1"},
        {"return g.mode", "2"},
        {"g.Doubled = 1", "zlua: property is read-only: Scal.Gauge.Doubled"},
        {"return g.Doubled", "14"},
        {"s.level = 3 s.ratio = 0.25 return s.level + s.ratio + s:Twice()", "9.25"},
        {"return Scal.Gauge.level", "zlua: member not found: Scal.Gauge.level"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.code), c.expected) << c.code;
    }
}

TEST_F(ScalarPathsTest, TheHostRunsOncePerAccessEvenWhenItThrows) {
    Eval("g = Scal.Gauge()");
    // The getter returns its own running count, so two reads give 1 + 2 = 3. A getter run twice
    // per access would change both this sum and the count checked next.
    EXPECT_EQ(Run("return g.Reads + g.Reads"), "3");
    EXPECT_EQ(Gauge::reads, 2);
    // Reads back the field `level`, not `Reads`, so the value shown is what the setter stored.
    EXPECT_EQ(Run("g.Reads = 4 return g.level"), "4");
    EXPECT_EQ(Gauge::writes, 1);
    EXPECT_EQ(Run("return g.Boom"), "gauge broke");
    // The count is never reset within the test: the getter, the setter and the method each add
    // exactly one, giving 1, 2 and 3.
    EXPECT_EQ(Gauge::fails, 1);
    EXPECT_EQ(Run("g.Boom = 1"), "gauge broke on write");
    EXPECT_EQ(Gauge::fails, 2);
    EXPECT_EQ(Run("return g:Fail(1)"), "gauge failed");
    EXPECT_EQ(Gauge::fails, 3);
    // The VM and the object stay usable.
    EXPECT_EQ(Run("return g:Twice()"), "8");
}

TEST_F(ScalarPathsTest, MethodsTakeWhatTheFullPathTakesAndRefuseTheRest) {
    Eval("g = Scal.Gauge() s = Scal.SubGauge()");
    // The integer 1 is taken for the double parameter, and 2 - 1 prints as "1.0", while 2.5 is
    // refused for the int one. An explicit nil counts as an argument, so that row fails on the
    // boolean and not on the count. `g.Twice()` passes no object and gets the same refusal as
    // passing 5.
    const std::vector<Case> cases = {
        {"return Scal.Gauge.Mix(2, 0.5, true)", "2.5"},
        {"return Scal.Gauge.Mix(2, 1, false)", "1.0"},
        {"return Scal.Gauge.Mix(2, 0.5)", "zlua: argument mismatch: expected 3 argument(s), got 2"},
        {"return Scal.Gauge.Mix(2, 0.5, true, 1)", "zlua: argument mismatch: expected 3 argument(s), got 4"},
        {"return Scal.Gauge.Mix(2.5, 0.5, true)",
         "zlua argument mismatch: number value can only be assigned to double type"},
        {"return Scal.Gauge.Mix(2, '0.5', true)",
         "zlua argument mismatch: string value can only be assigned to string type"},
        {"return Scal.Gauge.Mix(2, 0.5, nil)", "zlua argument mismatch: expected boolean at index 3"},
        {"return Scal.Gauge.Wide(1 << 40)", "1099511627776"},
        {"return Scal.Gauge.Narrow(-5)", "-5"},
        {"return Scal.Gauge.Narrow(40000)",
         "zlua argument mismatch: integer 40000 out of System.Int16 range [-32768, 32767] at index 1"},
        {"return Scal.Gauge.Pick(Scal.Mode.Slow)", "1"},
        {"return Scal.Gauge.Pick(9)", "zlua argument mismatch: expected Scal.Mode at index 1"},
        {"return s:Twice()", "2"},
        {"return Scal.Gauge.Twice(s)", "2"},
        {"return Scal.Gauge.Twice(5)", "zlua argument mismatch: object is not of type: Scal.Gauge"},
        {"return g.Twice()", "zlua argument mismatch: object is not of type: Scal.Gauge"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.code), c.expected) << c.code;
    }
}

}  // namespace ScalarPaths
