// The zlua utility functions and the binding's bookkeeping globals, driven from real scripts: every refusal
// with its exact message (the VM stays usable and nothing happened), and what each function gives back.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/binding/zlua_functions_test_support.h"

namespace BindingTest {
namespace {

using Platform::FieldKind;
using Platform::FieldType;

// Kept in a static because the natives below pass it by reference on each call. It describes the
// type under which the test handles are made and read.
const FieldType& IntType() {
    static const FieldType type{FieldKind::Int};
    return type;
}

const FieldType& TextType() {
    static const FieldType type{FieldKind::String};
    return type;
}

// Host ends of opaque handles, as a method marshalled with OpaqueValue would have them.
int MakeOpaque(lua_State* L) {
    // luaL_checkinteger raises a Lua error for anything that is not an integer, before a handle
    // exists. The cast picks the int64_t alternative of the value, the one that ReadOpaqueInt
    // takes out again.
    const Platform::Value value = static_cast<int64_t>(luaL_checkinteger(L, 1));
    ZLua::ZLuaFunctions::PushOpaque(L, value, IntType());
    return 1;
}

// Reads the handle from the host side, so a test can tell whether a value set by the script
// arrives where a host method would look for it.
int ReadOpaqueInt(lua_State* L) {
    const Platform::Value value = ZLua::ZLuaFunctions::CheckOpaque(L, 1, IntType(), 1);
    // std::get throws if the value holds another alternative, so this line relies on CheckOpaque
    // having refused handles that are not of the int type.
    lua_pushinteger(L, static_cast<lua_Integer>(std::get<int64_t>(value)));
    return 1;
}

// The value is dropped because only the type check matters: given a handle made for an int, the
// call must end in the mismatch error and not return.
int ReadOpaqueText(lua_State* L) {
    ZLua::ZLuaFunctions::CheckOpaque(L, 1, TextType(), 1);
    return 0;
}

// Globals, so that they outlive the prelude's chunk. dog and animal form a pair for the cast
// tests, where one direction is allowed and the other is not, and point is a structure that the
// script holds by value.
constexpr const char* kFunctionsPrelude = R"lua(
T = zlua.get_type_from_name
Int, Text, Host = T("System.Int32"), T("System.String"), T("Test.Host")
PointT, ColorT, AnimalT, DogT = T("Test.Point"), T("Test.Color"), T("Test.Animal"), T("Test.Dog")
ActionInt = T("System.Action`1[System.Int32]")
dog = Host.MakeDog("rex")
animal = Host.MakeAnimal("generic")
point = PointT(1, 2)
)lua";

// The prelude runs for each test, as GoogleTest makes a new fixture object every time, so a test
// may change point or add globals such as h.
class ZLuaFunctionsTest : public ScriptFixture {
  protected:
    ZLuaFunctionsTest() {
        lua_register(L, "make_opaque", &MakeOpaque);
        lua_register(L, "read_opaque", &ReadOpaqueInt);
        lua_register(L, "read_opaque_text", &ReadOpaqueText);
        // The empty string says that the prelude finished without an error. If it did not, this
        // line reports it, and the test body then runs with some globals missing.
        EXPECT_EQ(Run(kFunctionsPrelude), "");
    }
};

// Plain pointers are enough here, since all expressions and messages in the table are literals
// that live as long as the program.
struct FunctionRefusal {
    const char* expression;
    const char* message;
};

// The order of the checks is part of what is tested. Calls with missing arguments get the usage
// text, while calls with the right count and a wrong value get a message about that value;
// set_opaquevalue shows both.
TEST_F(ZLuaFunctionsTest, RefusalsRaiseTheirExactMessageAndLeaveTheVmUsable) {
    // Type names fail in two stages: a malformed name such as 'Test..Point' is invalid, and a
    // well-formed one without a type is not found. In inflate the type arguments are counted from
    // 1 after the method name, so the 5 in (Host, 'Sum', Int, 5) is typeArg 2. Plain Lua values
    // are named by host types in cast messages, 1.5 as System.Double and 'x' as System.String.
    const std::vector<FunctionRefusal> cases = {
        {"zlua.typeof(5)", "zlua.typeof expects type table"},
        {"zlua.typeof({})", "zlua.typeof expects type table"},
        {"zlua.typeof(dog)", "zlua.typeof expects type table"},
        {"zlua.typeof()", "zlua.typeof expects type table"},
        {"zlua.get_type_from_name(5)", "zlua.get_type_from_name expects a type name string"},
        {"zlua.get_type_from_name()", "zlua.get_type_from_name expects a type name string"},
        {"zlua.get_type_from_name('')", "zlua.get_type_from_name: invalid type name: "},
        {"zlua.get_type_from_name('Test..Point')", "zlua.get_type_from_name: invalid type name: Test..Point"},
        {"zlua.get_type_from_name('Test.Point[')", "zlua.get_type_from_name: invalid type name: Test.Point["},
        {"zlua.get_type_from_name('Test Point')", "zlua.get_type_from_name: invalid type name: Test Point"},
        {"zlua.get_type_from_name('1Test')", "zlua.get_type_from_name: invalid type name: 1Test"},
        {"zlua.get_type_from_name('Test.Point;os.exit()')",
         "zlua.get_type_from_name: invalid type name: Test.Point;os.exit()"},
        {"zlua.get_type_from_name('Test.Nothing')", "zlua.get_type_from_name: type not found: Test.Nothing"},
        {"zlua.get_type_from_name('Test.Nothing[]')",
         "zlua.get_type_from_name: type not found: Test.Nothing[]"},
        {"zlua.get_type_from_name('System.Void[]')",
         "zlua.get_type_from_name: type not found: System.Void[]"},
        {"zlua.make_generic_type()", "zlua.make_generic_type expects generic type as first arg"},
        {"zlua.make_generic_type(5)", "zlua.make_generic_type expects generic type as first arg"},
        {"zlua.make_generic_type(PointT, Int)", "zlua.make_generic_type expects generic type as first arg"},
        {"zlua.inflate()", "zlua.inflate expects (type, methodNameOrSignature, typeArg1, ...)"},
        {"zlua.inflate(Host)", "zlua.inflate expects (type, methodNameOrSignature, typeArg1, ...)"},
        {"zlua.inflate(5, 'Sum', Int)", "zlua.inflate expects type as first arg"},
        {"zlua.inflate(Host, 5, Int)", "zlua.inflate expects string method name or signature"},
        {"zlua.inflate(Host, '', Int)", "zlua.inflate expects non-empty method name or signature"},
        {"zlua.inflate(Host, 'Sum')", "zlua.inflate expects at least one typeArg"},
        {"zlua.inflate(Host, 'Sum', Int, 5)", "zlua.inflate typeArg 2 is not a type"},
        {"zlua.inflate(Host, 'Sum', Int)",
         "zlua.inflate: no open generic method 'Sum' with 1 type arg(s) on Test.Host"},
        {"zlua.inflate(Host, 'Sum', zlua.typeof(Int), Text)",
         "zlua.inflate: no open generic method 'Sum' with 2 type arg(s) on Test.Host"},
        {"zlua.inflate(Host, __zlua_create_signature(Int), Int)",
         "zlua.inflate: no open generic method '(System.Int32)' with 1 type arg(s) on Test.Host"},
        {"zlua.to_delegate(5, ActionInt)", "zlua.to_delegate expects Lua function"},
        {"zlua.to_delegate(function() end, Int)", "zlua.to_delegate expects delegate type"},
        {"zlua.to_delegate(function() end)", "zlua.to_delegate expects delegate type"},
        {"zlua.get_opaquevalue()", "zlua.get_opaquevalue expects (opaque_handle)"},
        {"zlua.get_opaquevalue(5)", "zlua argument mismatch: invalid opaque value handle"},
        {"zlua.get_opaquevalue(dog)", "zlua argument mismatch: invalid opaque value handle"},
        {"zlua.set_opaquevalue(make_opaque(1))", "zlua.set_opaquevalue expects (opaque_handle, new_value)"},
        {"zlua.set_opaquevalue({}, 1)", "zlua argument mismatch: invalid opaque value handle"},
        {"read_opaque(5)", "zlua argument mismatch: invalid opaque value handle"},
        {"read_opaque_text(make_opaque(1))", "zlua argument mismatch: opaque value handle type mismatch"},
        {"zlua.box(5, 1)", "zlua.box expects type as first argument"},
        {"zlua.box(nil, 1)", "zlua.box expects type as first argument"},
        {"zlua.box(Text, 'x')", "zlua.box expects value type, got: System.String"},
        {"zlua.box(AnimalT, animal)", "zlua.box expects value type, got: Test.Animal"},
        {"zlua.box(T('System.Void'), 1)", "zlua.box expects value type, got: System.Void"},
        {"zlua.unbox(5)", "zlua.unbox value is not an object"},
        {"zlua.unbox()", "zlua.unbox value is not an object"},
        {"zlua.unbox(point)", "zlua.unbox value is not an object"},
        {"zlua.unbox(dog)", "zlua.unbox expects value type, got: Test.Dog"},
        {"zlua.cast(dog, 5)", "zlua.cast expects type as second argument"},
        {"zlua.cast(dog)", "zlua.cast expects type as second argument"},
        {"zlua.cast(animal, DogT)", "zlua.cast failed: Test.Animal is not assignable to Test.Dog"},
        {"zlua.cast(dog, PointT)", "zlua.cast failed: Test.Dog is not assignable to Test.Point"},
        {"zlua.cast('x', Int)", "zlua.cast failed: System.String is not assignable to System.Int32"},
        {"zlua.cast(1.5, Text)", "zlua.cast failed: System.Double is not assignable to System.String"},
        {"__zlua_ud_kind(5)", "zlua: userdata must have a kind field"},
        {"__zlua_ud_kind(io.stdout)", "zlua: userdata must have a kind field"},
        {"__zlua_ud_kind(Host)", "zlua: userdata must have a kind field"},
        {"__zlua_create_signature(Int, 5)", "zlua.signature arg 2 is not a type"},
        {"__zlua_create_signature('System.Int32')", "zlua.signature arg 1 is not a type"},
    };
    // The stack height is read before each case, and a small chunk is run after it, so an error
    // that leaves values behind or upsets the VM is tied to the expression that caused it.
    for (const FunctionRefusal& c : cases) {
        const int top = Top();
        EXPECT_EQ(ErrorOf(c.expression), c.message) << c.expression;
        EXPECT_EQ(Top(), top) << c.expression;
        EXPECT_EQ(Run("return 1 + 1"), "2") << "after " << c.expression;
    }
}

TEST_F(ZLuaFunctionsTest, TheZluaTableForwardsToTheInstalledGlobals) {
    // Calls through the zlua table and through the global must end in the same type object,
    // compared without metamethods.
    EXPECT_EQ(Run("return rawequal(zlua.typeof(Int), __zlua_typeof(Int))"), "true");
    EXPECT_EQ(Run("return type(__zlua_load_module)"), "function");
    // Each function is called without arguments, which makes it refuse. Which refusal comes does
    // not matter here, only that it is the binding's own; a function added to the zlua table has
    // to be added to this list to be covered.
    for (const char* name :
         {"typeof", "get_type_from_name", "make_generic_type", "inflate", "make_szarray_type",
          "make_mdarray_type", "new_szarray_by_element_type", "new_szarray_by_szarray_type",
          "new_mdarray_by_mdarray_type", "new_mdarray_by_spec", "to_bytes", "to_table", "to_delegate",
          "get_opaquevalue", "set_opaquevalue", "box", "unbox", "cast"}) {
        // The refusal that the bare shell installs names "is not available"; the binding's never does.
        const std::string message = ErrorOf(std::string("zlua.") + name + "()");
        // npos means that the phrase does not occur. The name and the whole message are printed on
        // failure, as the loop alone would not show which function still has its placeholder.
        EXPECT_EQ(message.find("not available"), std::string::npos) << name << ": " << message;
    }
}

TEST_F(ZLuaFunctionsTest, TypeofGivesOneTypeObjectPerTypeWithItsNamesAndKinds) {
    // Type objects can be compared by identity: the same type reached by a global and by a lookup
    // gives one object.
    EXPECT_EQ(Run("return rawequal(zlua.typeof(PointT), zlua.typeof(T('Test.Point')))"), "true");
    // The type object is itself a host object, so its kind is byobj and its type name System.Type,
    // while tostring gives the name of the type it stands for.
    EXPECT_EQ(Run("local t = zlua.typeof(PointT) return __zlua_ud_kind(t), __zlua_typename(t), tostring(t)"),
              "byobj|System.Type|Test.Point");
    struct Case {
        const char* type;
        const char* facts;  // FullName|Name|Namespace|IsEnum|IsValueType|IsArray|IsClass|IsPrimitive
    };
    // An enumeration is a value type too, and arrays count as classes, even of structures. The
    // generic case guards the split of the name: the last dot of System.Action`1[System.Int32]
    // lies inside the brackets, and splitting there would give a wrong namespace.
    const std::vector<Case> cases = {
        {"T('Test.Point')", "Test.Point|Point|Test|false|true|false|false|false"},
        {"T('Test.Color')", "Test.Color|Color|Test|true|true|false|false|false"},
        {"T('Test.Dog')", "Test.Dog|Dog|Test|false|false|false|true|false"},
        {"T('System.Int32')", "System.Int32|Int32|System|false|true|false|false|true"},
        {"T('string')", "System.String|String|System|false|false|false|true|false"},
        {"T('System.Int32[]')", "System.Int32[]|Int32[]|System|false|false|true|true|false"},
        {"T('Test.Point[,]')", "Test.Point[,]|Point[,]|Test|false|false|true|true|false"},
        {"ActionInt",
         "System.Action`1[System.Int32]|Action`1[System.Int32]|System|false|false|false|true|false"},
    };
    for (const Case& c : cases) {
        // Returns eight properties at once, and Run joins the results with bars, so one string
        // comparison checks them in the order given at the facts field.
        const std::string script =
            std::string("local t = zlua.typeof(") + c.type +
            ") return t.FullName, t.Name, t.Namespace, t.IsEnum, t.IsValueType, t.IsArray, "
            "t.IsClass, t.IsPrimitive";
        EXPECT_EQ(Run(script), c.facts) << c.type;
    }
    // Dog leads to the same type object that typeof gives for Animal. At the top of the described
    // hierarchy BaseType is nil, so a script can walk upwards until nil.
    EXPECT_EQ(Run("return rawequal(zlua.typeof(DogT).BaseType, zlua.typeof(AnimalT)), "
                  "zlua.typeof(AnimalT).BaseType"),
              "true|nil");
    EXPECT_EQ(
        Run("local t = zlua.typeof(T('Test.Point[,]')) return t:GetArrayRank(), t:GetElementType().FullName"),
        "2|Test.Point");
    // The two questions run in opposite directions: Dog is a subclass of Animal, and Animal is
    // assignable from Dog. The third call swaps the roles and must be false.
    EXPECT_EQ(Run("return zlua.typeof(DogT):IsSubclassOf(zlua.typeof(AnimalT)), "
                  "zlua.typeof(AnimalT):IsAssignableFrom(zlua.typeof(DogT)), "
                  "zlua.typeof(DogT):IsAssignableFrom(zlua.typeof(AnimalT))"),
              "true|true|false");
}

TEST_F(ZLuaFunctionsTest, GetTypeFromNameResolvesDescribedBuiltInShortAndArrayNames) {
    struct Case {
        const char* name;
        const char* fullName;
    };
    // Short names come back as full names, so int[] is reported as System.Int32[]. Array suffixes
    // keep the order in which they are written: [,,][] stays as it is and does not turn into
    // [][,,].
    const std::vector<Case> cases = {
        {"Test.Point", "Test.Point"},
        {"System.Int32", "System.Int32"},
        {"int", "System.Int32"},
        {"ulong", "System.UInt64"},
        {"object", "System.Object"},
        {"System.Type", "System.Type"},
        {"int[]", "System.Int32[]"},
        {"Test.Point[,]", "Test.Point[,]"},
        {"Test.Color[*]", "Test.Color[*]"},
        {"System.Int32[][]", "System.Int32[][]"},
        {"System.String[,,][]", "System.String[,,][]"},
        {"System.Action`1[System.Int32]", "System.Action`1[System.Int32]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(std::string("return __zlua_typename(zlua.get_type_from_name('") + c.name + "'))"),
                  c.fullName)
            << c.name;
    }
    // A lookup by name gives the very table that the constructor or an earlier lookup gave, so
    // scripts may compare type tables directly.
    EXPECT_EQ(
        Run("return rawequal(T('int[]'), zlua.make_szarray_type(Int)), rawequal(T('Test.Point'), PointT)"),
        "true|true");
}

TEST_F(ZLuaFunctionsTest, BookkeepingGlobalsNameTypesKindsAndSignatures) {
    // One function names five kinds of argument: a type table, a host object, a structure, an
    // opaque handle and a plain Lua value. The handle is named by the type of the value in it,
    // System.Int32, and the number 5 by its Lua type.
    EXPECT_EQ(Run("return __zlua_typename(PointT), __zlua_typename(dog), __zlua_typename(point), "
                  "__zlua_typename(make_opaque(1)), __zlua_typename(5)"),
              "Test.Point|Test.Dog|Test.Point|System.Int32|number");
    // The kind tells how the userdata holds its value. A boxed integer is byobj although Int is a
    // value type, since the box itself is an object; only the structure is byval.
    EXPECT_EQ(Run("return __zlua_ud_kind(dog), __zlua_ud_kind(point), __zlua_ud_kind(make_opaque(1)), "
                  "__zlua_ud_kind(zlua.box(Int, 1))"),
              "byobj|byval|byobj|byobj");
    // Type tables and type objects may be mixed. The names are joined by commas without spaces,
    // and no arguments give an empty pair of brackets.
    EXPECT_EQ(
        Run("return __zlua_create_signature(Int, Text, zlua.typeof(PointT)), __zlua_create_signature()"),
        "(System.Int32,System.String,Test.Point)|()");
}

// The function is reached three ways: the host calls the delegate with 5, the host calls the bare
// function with 6, and the script calls the delegate with 7. All three must add to the same table,
// in that order.
TEST_F(ZLuaFunctionsTest, ToDelegateTurnsAScriptFunctionIntoAHostCallable) {
    // A script callable that comes back to its own domain is the script function itself.
    EXPECT_EQ(Run("local got = {} "
                  "local f = function(x) got[#got + 1] = x end "
                  "local d = zlua.to_delegate(f, ActionInt) "
                  "Host.Call(d, 5) Host.Call(f, 6) d(7) "
                  "return type(d), rawequal(d, f), table.concat(got, ',')"),
              "function|true|5,6,7");
    // Thousands of delegates dropped by the script leave no references behind: a second round reuses the
    // registry slots of the first instead of growing the registry.
    const auto round = [this] {
        // The delegates are not stored anywhere, so once the loop ends nothing in the script
        // refers to them.
        EXPECT_EQ(Run("for i = 1, 3000 do zlua.to_delegate(function(x) return x end, ActionInt) end"), "");
        // Collection comes first, then the release of what is pending, and the statistics are read
        // last. Reading them earlier could count registry slots that were still due to be given
        // back.
        Collect();
        ReleasePending();
        return domain->Stats().registryLength;
    };
    // The first round may grow the registry and only sets the mark. The second must not go above
    // it; a leak of one reference for each delegate would add about 3000.
    const size_t first = round();
    EXPECT_LE(round(), first);
    EXPECT_EQ(Run("return 1"), "1");
}

TEST_F(ZLuaFunctionsTest, OpaqueHandlesKeepTheirValueAndType) {
    // h is a global on purpose, because the following runs go on with the same handle.
    EXPECT_EQ(Run("h = make_opaque(41) return zlua.get_opaquevalue(h)"), "41");
    // The new value is read once by the script function and once by the host native. Both give 42,
    // so they look at one stored value and not at copies of their own.
    EXPECT_EQ(Run("zlua.set_opaquevalue(h, 42) return zlua.get_opaquevalue(h), read_opaque(h)"), "42|42");
    // A value of the wrong type is refused and the handle keeps its value.
    EXPECT_NE(Run("zlua.set_opaquevalue(h, 'text')").find("error: "), std::string::npos);
    // Read in a separate run after the refused write, to show that a failed set does not leave the
    // handle empty or half changed.
    EXPECT_EQ(Run("return zlua.get_opaquevalue(h)"), "42");
    // The text form gives the type of the value but not the value itself.
    EXPECT_EQ(Run("return tostring(h)"), "zlua.opaquevalue: System.Int32");
}

TEST_F(ZLuaFunctionsTest, BoxKeepsTheValueAndItsTypeUntilUnboxed) {
    // The box reports the type it was made with, and the number comes back as a Lua integer, not
    // as the float 5.0. Unboxing does not use up the box: it is unboxed twice here.
    EXPECT_EQ(Run("local b = zlua.box(Int, 5) return __zlua_ud_kind(b), __zlua_typename(b), zlua.unbox(b), "
                  "math.type(zlua.unbox(b)), tostring(b)"),
              "byobj|System.Int32|5|integer|5");
    // The text form of a boxed enumeration is the member's name, Blue, while unboxing gives the
    // number 2 that went in.
    EXPECT_EQ(Run("local b = zlua.box(ColorT, 2) return tostring(b), zlua.unbox(b)"), "Blue|2");
    // A boxed structure is one copy: unboxing gives a by-value copy of it.
    EXPECT_EQ(Run("local b = zlua.box(PointT, point) point.X = 9 local p = zlua.unbox(b) "
                  "return __zlua_ud_kind(p), p.X, p.Y, tostring(b)"),
              "byval|1|2|(1, 2)");
    // Int is accepted as a type to box, so this refusal concerns the value: a string is not turned
    // into an integer.
    EXPECT_NE(Run("zlua.box(Int, 'x')").find("error: "), std::string::npos);
}

TEST_F(ZLuaFunctionsTest, CastChecksAssignabilityAndReturnsTheSameObject) {
    // A cast of a host object only checks the type and returns the same userdata, whether the
    // target is its own type, a base type or object. nil passes for a class type.
    EXPECT_EQ(Run("return rawequal(zlua.cast(dog, AnimalT), dog), rawequal(zlua.cast(dog, DogT), dog), "
                  "rawequal(zlua.cast(dog, T('object')), dog), zlua.cast(nil, DogT)"),
              "true|true|true|nil");
    // For plain numbers a cast does convert: the integer 3 becomes the float 3.0, which a Lua
    // script can tell apart by math.type.
    EXPECT_EQ(Run("local d = zlua.cast(3, T('double')) return math.type(d), d"), "float|3.0");
    // A table cast to an array type becomes a new array. Its indices start at 0, so a[2] is the
    // third element, 3.
    EXPECT_EQ(Run("local a = zlua.cast({1, 2, 3}, T('int[]')) return __zlua_typename(a), a.Length, a[2]"),
              "System.Int32[]|3|3");
    // A box cast to the type of its content stays the same box; the cast does not unbox it.
    EXPECT_EQ(Run("local b = zlua.box(Int, 4) return rawequal(zlua.cast(b, Int), b)"), "true");
}

}  // namespace
}  // namespace BindingTest
