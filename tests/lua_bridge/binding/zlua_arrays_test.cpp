// Arrays from real scripts: array types and their identity, new szarrays and mdarrays with every limit,
// element access with the array messages, and lists crossing between host and script (shared host lists,
// tables, byte strings).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/binding/zlua_functions_test_support.h"
#include "lua_bridge/lua_marshal_type.h"

namespace BindingTest {
namespace {

using Platform::FieldKind;
using Platform::FieldType;
using ZLua::ZLuaArrays;

FieldType Int32() {
    return FieldType{FieldKind::Int};
}

// Copies the element description into shared ownership, so the result does not depend on the
// argument's lifetime: ListOf(Int32()) hands in a temporary that is gone when the call ends.
// Feeding one result into another call describes a list of lists, which is how a jagged array
// would be built.
FieldType ListOf(const FieldType& element, int marshalAs = 0) {
    FieldType list{FieldKind::List};
    list.element = std::make_shared<const FieldType>(element);
    list.marshalAs = marshalAs;
    return list;
}

// The static is built on the first call and then stays, so callers may keep the reference. The
// function itself serves as a template argument of RoundTrip and Score, which fixes its signature:
// no parameters, and a const reference as result.
const FieldType& IntList() {
    static const FieldType type = ListOf(Int32());
    return type;
}

// Same element as IntList, but marked to cross as a Lua table. RoundTrip over this description
// takes {7, 8} and gives a table back, and it refuses the array userdata that IntList accepts.
const FieldType& IntListAsTable() {
    static const FieldType type = ListOf(Int32(), static_cast<int>(ZLua::LuaMarshalType::Table));
    return type;
}

// A plain function, because the object descriptions below hold its address and ask for the type
// through it. Rank 2 with false as the last argument gives System.Int32[,], the type the script
// knows as Md2.
const Platform::TypeInfo* IntGridType() {
    return &ZLuaArrays::ArrayType(Int32(), 2, false);
}

// A grid is described as an object with an array type, not as a list, so its rank travels in the
// type and not in the field kind.
const FieldType& IntGrid() {
    static const FieldType type{FieldKind::Object, &IntGridType};
    return type;
}

const FieldType& IntGridAsTable() {
    // The lambda runs once, on the first call, and lets marshalAs be set on a local copy before
    // the static becomes const.
    static const FieldType type = [] {
        FieldType t{FieldKind::Object, &IntGridType};
        t.marshalAs = static_cast<int>(ZLua::LuaMarshalType::Table);
        return t;
    }();
    return type;
}

// The value at 1 through the array crossing and back, as a parameter and result of `type` would go.
template <const FieldType& (*Type)()>
int RoundTrip(lua_State* L) {
    // Held outside the frame: a Lua error raised by the push must not skip a destructor here.
    static Platform::Value held;
    // The assignment also drops whatever an earlier call left in the static when its push raised
    // an error and the reset below was skipped. A leftover value therefore lasts until the next
    // call of the same instantiation at most, provided that one gets past its check.
    held = ZLuaArrays::Check(L, 1, Type(), 1);
    ZLuaArrays::Push(L, held, Type());
    // Without this reset the static would go on owning the list after the call, since it outlives
    // the frame.
    held = std::monostate{};
    return 1;
}

// Checks with the plain grid description and pushes with the table one, so the argument gets
// through and the refusal comes from the push. RoundTrip uses one description for both directions
// and could not separate the two.
int PushGridAsTable(lua_State* L) {
    static Platform::Value held;
    held = ZLuaArrays::Check(L, 1, IntGrid(), 1);
    ZLuaArrays::Push(L, held, IntGridAsTable());
    // Reached only if the push returns. When it raises, the grid stays in the static until a later
    // call overwrites it.
    held = std::monostate{};
    return 1;
}

// Hands the raw match score to the script. The tests compare scores by their order and fix just
// one value, -1 for an argument that does not match.
template <const FieldType& (*Type)()>
int Score(lua_State* L) {
    lua_pushinteger(L, ZLuaArrays::MatchScore(L, 1, Type()));
    return 1;
}

// These are globals because a Lua local ends with its chunk, while the tests use the names in
// later Run calls. The tests rely on the sizes: arr has indices 0 to 2, and md has 2 rows and 3
// columns, both counted from zero, so md:Get(1, 2) is its last element.
constexpr const char* kArraysPrelude = R"lua(
T = zlua.get_type_from_name
Int, Text, Byte, Host, PointT = T("int"), T("string"), T("byte"), T("Test.Host"), T("Test.Point")
IntArr, Md2 = zlua.make_szarray_type(Int), zlua.make_mdarray_type(Int, 2)
arr = zlua.new_szarray_by_element_type(Int, 3)
md = zlua.new_mdarray_by_spec(Int, {0, 0}, {2, 3})
texts = zlua.new_szarray_by_element_type(Text, 2)
dog = Host.MakeDog("rex")
)lua";

// Owns its strings because one expression is put together at run time from a generated size list;
// a pointer to that temporary text would dangle.
struct ArrayRefusal {
    std::string expression;
    std::string message;
};

// GoogleTest builds a new fixture object for each test, so the prelude runs again and arr, md and
// texts start with default elements even though other tests write to them.
class ZLuaArraysTest : public ScriptFixture {
  protected:
    // Each case must satisfy three things: the message matches to the letter, the Lua stack is as
    // high as before, and a further chunk still runs. The expression is added to the output
    // because the loop would otherwise not tell which case failed.
    void ExpectRefusals(const std::vector<ArrayRefusal>& cases) {
        for (const ArrayRefusal& c : cases) {
            // Taken anew for each case, so a value left on the stack by one expression is reported
            // there and not again for the cases after it.
            const int top = Top();
            EXPECT_EQ(ErrorOf(c.expression), c.message) << c.expression;
            EXPECT_EQ(Top(), top) << c.expression;
            EXPECT_EQ(Run("return 1 + 1"), "2") << "after " << c.expression;
        }
    }

    // Uses L in the constructor, so the base class must have the Lua state ready by the end of its
    // own constructor; opening it in SetUp would be too late. Each template instantiation is a
    // separate C function with its own static value.
    ZLuaArraysTest() {
        lua_register(L, "list_round_trip", &RoundTrip<&IntList>);
        lua_register(L, "table_round_trip", &RoundTrip<&IntListAsTable>);
        lua_register(L, "grid_round_trip", &RoundTrip<&IntGrid>);
        lua_register(L, "grid_as_table", &PushGridAsTable);
        lua_register(L, "list_score", &Score<&IntList>);
        // An empty result means that the chunk ran and returned nothing; a failure would come back
        // as text. EXPECT is used because GoogleTest's fatal assertions cannot stand in a
        // constructor, so after a broken prelude the test body still runs.
        EXPECT_EQ(Run(kArraysPrelude), "");
    }
};

// Some cases fix the order of the checks as well as the wording. With 33 sizes and an empty lower
// bound list the rank message is expected, so the rank is taken from the sizes and judged before
// the two lengths are compared.
TEST_F(ZLuaArraysTest, ArrayTypeAndConstructorRefusals) {
    std::string sizes33 = "{";
    // Writes 33 sizes, one more than the highest rank of 32. The comma left before the closing
    // brace is legal in a Lua table constructor.
    for (int i = 0; i < 33; ++i) {
        sizes33 += "1,";
    }
    sizes33 += "}";
    // The large numbers fail for different reasons. {1 << 20, 1 << 20} has sizes that fit int32,
    // but their product is 2^40. Lower bound 0x7fffffff with size 2 would end at 2147483647 + 2 -
    // 1 = 2147483648, one above the int32 maximum. Three sizes of 1 << 10 give 2^30 elements, a
    // count that fits int32 and is still refused.
    const std::vector<ArrayRefusal> cases = {
        {"zlua.make_szarray_type(5)", "zlua.make_szarray_type expects element type"},
        {"zlua.make_szarray_type()", "zlua.make_szarray_type expects element type"},
        {"zlua.make_szarray_type(T('System.Void'))", "zlua.make_szarray_type failed"},
        {"zlua.make_szarray_type(Host)", "zlua.make_szarray_type failed"},
        {"zlua.make_mdarray_type(5, 2)", "zlua.make_mdarray_type expects element type"},
        {"zlua.make_mdarray_type(Int, 0)", "zlua.make_mdarray_type rank must be >= 1 && <= 32"},
        {"zlua.make_mdarray_type(Int, 33)", "zlua.make_mdarray_type rank must be >= 1 && <= 32"},
        {"zlua.make_mdarray_type(Int, 1.5)", "zlua.make_mdarray_type rank must be >= 1 && <= 32"},
        {"zlua.make_mdarray_type(Int, '2')", "zlua.make_mdarray_type rank must be >= 1 && <= 32"},
        {"zlua.make_mdarray_type(T('System.Decimal'), 2)", "zlua.make_mdarray_type failed"},
        {"zlua.new_szarray_by_element_type(5, 1)", "zlua.new_szarray_by_element_type expects element type"},
        {"zlua.new_szarray_by_element_type(Int)", "zlua.new_szarray_by_element_type expects integer length"},
        {"zlua.new_szarray_by_element_type(Int, 'x')",
         "zlua.new_szarray_by_element_type expects integer length"},
        {"zlua.new_szarray_by_element_type(Int, 1.5)",
         "zlua.new_szarray_by_element_type expects integer length"},
        {"zlua.new_szarray_by_element_type(Int, -1)", "zlua.new_szarray_by_element_type length must be >= 0"},
        {"zlua.new_szarray_by_element_type(Int, 1 << 40)", "zlua: failed to create szarray"},
        {"zlua.new_szarray_by_element_type(T('System.Void'), 1)", "zlua: failed to create szarray"},
        {"zlua.new_szarray_by_szarray_type(Int, 1)",
         "zlua.new_szarray_by_szarray_type expects szarray type table"},
        {"zlua.new_szarray_by_szarray_type(5, 1)",
         "zlua.new_szarray_by_szarray_type expects szarray type table"},
        {"zlua.new_szarray_by_szarray_type(Md2, 1)",
         "zlua.new_szarray_by_szarray_type expects rank-1 array type"},
        {"zlua.new_szarray_by_szarray_type(zlua.make_mdarray_type(Int, 1), 1)",
         "zlua.new_szarray_by_szarray_type expects szarray type table"},
        {"zlua.new_szarray_by_szarray_type(IntArr, 'x')",
         "zlua.new_szarray_by_szarray_type expects integer length"},
        {"zlua.new_szarray_by_szarray_type(IntArr, -1)",
         "zlua.new_szarray_by_szarray_type length must be >= 0"},
        {"zlua.new_szarray_by_szarray_type(IntArr, 1 << 40)", "zlua: failed to create szarray"},
        {"zlua.new_mdarray_by_mdarray_type(IntArr, {0}, {1})",
         "zlua.new_mdarray_by_mdarray_type expects mdarray type table"},
        {"zlua.new_mdarray_by_mdarray_type(Int, {0}, {1})",
         "zlua.new_mdarray_by_mdarray_type expects mdarray type table"},
        {"zlua.new_mdarray_by_mdarray_type(Md2, 5, {1, 1})", "zlua.new_mdarray_* lowbounds is not a table"},
        {"zlua.new_mdarray_by_mdarray_type(Md2, nil, {1, 1})", "zlua.new_mdarray_* lowbounds is not a table"},
        {"zlua.new_mdarray_by_mdarray_type(Md2, {0, 'x'}, {1, 1})",
         "zlua.new_mdarray_* lowbounds is not a sequence of integers"},
        {"zlua.new_mdarray_by_mdarray_type(Md2, {0, 0, k = 1}, {1, 1})",
         "zlua.new_mdarray_* lowbounds is not a sequence of integers"},
        {"zlua.new_mdarray_by_mdarray_type(Md2, {0}, {1, 1})",
         "zlua.new_mdarray_* lowbounds length must be 2"},
        {"zlua.new_mdarray_by_mdarray_type(Md2, {0, 0, 0}, {1, 1})",
         "zlua.new_mdarray_* lowbounds length must be 2"},
        {"zlua.new_mdarray_by_mdarray_type(Md2, {0, 0}, 5)", "zlua.new_mdarray_* sizes is not a table"},
        {"zlua.new_mdarray_by_mdarray_type(Md2, {0, 0}, {1, 1.5})",
         "zlua.new_mdarray_* sizes is not a sequence of integers"},
        {"zlua.new_mdarray_by_mdarray_type(Md2, {0, 0}, {1})", "zlua.new_mdarray_* sizes length must be 2"},
        {"zlua.new_mdarray_by_mdarray_type(Md2, {0, 0}, {1, -1})", "zlua.new_mdarray_* sizes must be >= 0"},
        {"zlua.new_mdarray_by_mdarray_type(Md2, {0, 0}, {1 << 20, 1 << 20})",
         "zlua.new_mdarray_by_mdarray_type failed"},
        {"zlua.new_mdarray_by_mdarray_type(Md2, {0x7fffffff, 0}, {2, 1})",
         "zlua.new_mdarray_by_mdarray_type failed"},
        {"zlua.new_mdarray_by_mdarray_type(Md2, {1 << 40, 0}, {1, 1})",
         "zlua.new_mdarray_by_mdarray_type failed"},
        {"zlua.new_mdarray_by_spec(5, {0}, {1})", "zlua.new_mdarray_by_spec expects element type"},
        {"zlua.new_mdarray_by_spec(Int, {0}, 5)", "zlua.new_mdarray_by_spec sizes is not a table"},
        {"zlua.new_mdarray_by_spec(Int, {}, {})", "zlua.new_mdarray_by_spec rank must be >= 1 && <= 32"},
        {"zlua.new_mdarray_by_spec(Int, {}, " + sizes33 + ")",
         "zlua.new_mdarray_by_spec rank must be >= 1 && <= 32"},
        {"zlua.new_mdarray_by_spec(Int, {0, 0}, {2, -1})", "zlua.new_mdarray_* sizes must be >= 0"},
        {"zlua.new_mdarray_by_spec(Int, nil, {2})", "zlua.new_mdarray_* lowbounds is not a table"},
        {"zlua.new_mdarray_by_spec(Int, {0}, {2, 2})", "zlua.new_mdarray_* lowbounds length must be 2"},
        {"zlua.new_mdarray_by_spec(Int, {0, 0}, {2, 'x'})",
         "zlua.new_mdarray_* sizes is not a sequence of integers"},
        {"zlua.new_mdarray_by_spec(T('System.Void'), {0, 0}, {1, 1})", "zlua.new_mdarray_by_spec failed"},
        {"zlua.new_mdarray_by_spec(Int, {0, 0, 0}, {1 << 10, 1 << 10, 1 << 10})",
         "zlua.new_mdarray_by_spec failed"},
    };
    // The list also keeps the two kinds of one-dimensional array apart: a rank 1 type from
    // make_mdarray_type is no szarray type, and IntArr is no mdarray type. Md2 passed as a szarray
    // type gets the message about rank instead.
    ExpectRefusals(cases);
}

// Covers refusals after the arrays exist: conversion to bytes and tables, element access, and
// arguments of host methods. The messages name what was found, such as Test.Dog or
// System.Int32[,], so a change to type naming shows up here too.
TEST_F(ZLuaArraysTest, ConversionAndElementRefusals) {
    // Index errors come in two forms. arr[3] is an int32 but lies past the last index 2, so it is
    // out of range; 1 << 40 is 1099511627776 and does not fit int32 at all, which has its own
    // message. For md the message gives the offending index alone: Get(0, 3) reports 3 because
    // columns end at 2, and Get(2, 0) reports 2 because rows end at 1.
    const std::vector<ArrayRefusal> cases = {
        {"zlua.to_bytes()", "zlua argument mismatch: zlua.to_bytes expects (szarray)"},
        {"zlua.to_bytes('abc')", "zlua argument mismatch: zlua.to_bytes expects (szarray)"},
        {"zlua.to_bytes({1, 2})", "zlua argument mismatch: zlua.to_bytes expects (szarray)"},
        {"zlua.to_bytes(dog)", "zlua argument mismatch: zlua.to_bytes expects szarray, got: Test.Dog"},
        {"zlua.to_bytes(md)", "zlua argument mismatch: zlua.to_bytes expects szarray, got: System.Int32[,]"},
        {"zlua.to_bytes(texts)", "zlua argument mismatch: element type is not blittable: System.String"},
        {"zlua.to_bytes(zlua.new_szarray_by_element_type(PointT, 1))",
         "zlua argument mismatch: element type is not blittable: Test.Point"},
        {"zlua.to_table(5)", "zlua argument mismatch: zlua.to_table expects (szarray)"},
        {"zlua.to_table(dog)", "zlua argument mismatch: zlua.to_table expects (szarray)"},
        {"zlua.to_table(md)", "zlua not supported: mdarray cannot be pushed as a table"},
        {"arr[1.5]", "zlua: expected integer index"},
        {"arr[true]", "zlua: expected integer index"},
        {"arr[3]", "zlua: array index out of range: 3"},
        {"arr[-1]", "zlua: array index out of range: -1"},
        {"arr[1 << 40]", "zlua: array index out of int32 range: 1099511627776"},
        {"arr[-(1 << 40)]", "zlua: array index out of int32 range: -1099511627776"},
        {"md:Get(0, 'x')", "zlua: expected integer indices"},
        {"md:Get(0.5, 1)", "zlua: expected integer indices"},
        {"md:Get(0, 3)", "zlua: array index out of range: 3"},
        {"md:Get(2, 0)", "zlua: array index out of range: 2"},
        {"md:Get(0, 1 << 33)", "zlua: array index out of int32 range: 8589934592"},
        {"arr:GetLength(1)", "zlua: array index out of range: 1"},
        {"md:GetLowerBound(-1)", "zlua: array index out of range: -1"},
        {"Host.Sum(5)", "zlua argument mismatch: expected array or table, got: number"},
        {"Host.Sum(dog)", "zlua argument mismatch: expected szarray, got: Test.Dog"},
        {"Host.Sum(md)", "zlua argument mismatch: expected szarray, got: System.Int32[,]"},
        {"Host.Sum(texts)", "zlua argument mismatch: array type mismatch"},
        {"Host.Sum(Host.Names())", "zlua argument mismatch: array type mismatch"},
        {"list_round_trip(io.stdout)", "zlua argument mismatch: expected array or table, got: userdata"},
        {"table_round_trip(arr)", "zlua argument mismatch: table value must be a table"},
        {"grid_round_trip({{1, 2}, {3, 4}})", "zlua not supported: mdarray cannot be popped from a table"},
        {"grid_round_trip(arr)", "zlua argument mismatch: array type mismatch"},
        {"grid_as_table(md)", "zlua not supported: mdarray cannot be pushed as a table"},
    };
    // The registered natives reach combinations of description and argument directly. A grid is
    // refused as a table in both directions, with one message for reading it and another for
    // pushing it.
    ExpectRefusals(cases);
}

TEST_F(ZLuaArraysTest, RefusedElementWritesChangeNothing) {
    // Each bad write has its own pcall, so one error does not keep the next from being tried.
    // Their results are ignored, and only the state afterwards counts: arr[3] = 9 must not grow
    // the array as it would grow a Lua table, so Length stays 3, and md:Set(0, 9, 9) aims at
    // column 9 of 3 and leaves md:Get(0, 0) at 0.
    EXPECT_EQ(Run("arr[0], arr[1], arr[2] = 1, 2, 3 "
                  "pcall(function() arr[3] = 9 end) pcall(function() arr[1.5] = 9 end) "
                  "pcall(function() arr[0] = 'x' end) pcall(function() md:Set(0, 9, 9) end) "
                  "return arr[0], arr[1], arr[2], arr.Length, md:Get(0, 0)"),
              "1|2|3|3|0");
}

TEST_F(ZLuaArraysTest, ArrayTypesAreOnePerElementRankAndKind) {
    // Compares addresses, not names: asking twice for the same element, rank and kind must give
    // the same object, since types are told apart by identity.
    EXPECT_EQ(&ZLuaArrays::ArrayType(Int32(), 1, true), &ZLuaArrays::ArrayType(Int32(), 1, true));
    // Rank 1 exists twice. The last argument picks the szarray, written [], or the general array
    // of one dimension, written [*], and the two must stay different types.
    EXPECT_NE(&ZLuaArrays::ArrayType(Int32(), 1, true), &ZLuaArrays::ArrayType(Int32(), 1, false));
    EXPECT_EQ(ZLuaArrays::ArrayType(Int32(), 1, true).fullName, "System.Int32[]");
    EXPECT_EQ(ZLuaArrays::ArrayType(Int32(), 1, false).fullName, "System.Int32[*]");
    EXPECT_EQ(ZLuaArrays::ArrayType(Int32(), 3, false).fullName, "System.Int32[,,]");
    // A list as element type yields the jagged form, with the element's own brackets first and the
    // outer pair added after them.
    EXPECT_EQ(ZLuaArrays::ArrayType(IntList(), 1, true).fullName, "System.Int32[][]");
    // Rank 32 is the last one accepted. On the host side rank 33 throws, while a script asking for
    // it gets the refusal message tested above.
    EXPECT_TRUE(ZLuaArrays::IsArrayType(ZLuaArrays::ArrayType(Int32(), 32, false)));
    EXPECT_FALSE(ZLuaArrays::IsArrayType(Host::StaticType()));
    EXPECT_THROW(ZLuaArrays::ArrayType(Int32(), 33, false), std::exception);
    // Types of one name from two descriptions stay apart.
    const Platform::TypeInfo& points = ZLuaArrays::ArrayType(
        FieldType{FieldKind::Struct, [] { return &DescribeType(std::type_identity<Point>{}); }}, 1, true);
    EXPECT_EQ(points.fullName, "Test.Point[]");

    // rawequal ignores metamethods, so true means one and the same Lua value however the type was
    // reached: by constructor, by name, or by a second call. The name has one comma fewer than the
    // rank, so 31 for rank 32.
    EXPECT_EQ(
        Run("return rawequal(zlua.make_szarray_type(Int), IntArr), rawequal(T('System.Int32[,]'), Md2), "
            "rawequal(zlua.make_mdarray_type(Int, 2), Md2), __zlua_typename(zlua.make_mdarray_type(PointT, "
            "32))"),
        "true|true|true|Test.Point[,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,]");
    // The identity holds for the System.Type objects as well: the element type taken from the
    // array is the object that typeof gives for Int.
    EXPECT_EQ(Run("return rawequal(zlua.typeof(IntArr):GetElementType(), zlua.typeof(Int))"), "true");
}

TEST_F(ZLuaArraysTest, NewArraysHaveTheirBoundsAndDefaults) {
    // The upper bound is inclusive: lower bound 0 plus length 3 minus 1 gives 2. The elements
    // start at zero without having been written.
    EXPECT_EQ(Run("return __zlua_typename(arr), __zlua_ud_kind(arr), arr.Length, arr.Rank, arr[0], arr[2], "
                  "arr:GetLength(0), arr:GetUpperBound(0)"),
              "System.Int32[]|byobj|3|1|0|0|3|2");
    // Length 0 is allowed and gives a real array, whose table form is empty; the refusals start at
    // -1.
    EXPECT_EQ(Run("local e = zlua.new_szarray_by_szarray_type(zlua.make_szarray_type(Text), 0) "
                  "return __zlua_typename(e), e.Length, #zlua.to_table(e)"),
              "System.String[]|0|0");
    // Bounds {1, -1} with sizes {2, 3} allow 1 to 2 in the first dimension and -1 to 1 in the
    // second, 2 * 3 = 6 elements. Set(2, 1) therefore writes the last element and Get(1, -1) reads
    // the first, which is still 0.
    EXPECT_EQ(Run("local m = zlua.new_mdarray_by_spec(Int, {1, -1}, {2, 3}) m:Set(2, 1, 9) "
                  "return __zlua_typename(m), m.Rank, m.Length, m:GetLowerBound(0), m:GetLowerBound(1), "
                  "m:GetUpperBound(0), m:GetLength(1), m:Get(2, 1), m:Get(1, -1)"),
              "System.Int32[,]|2|6|1|-1|2|3|9|0");
    // One empty dimension makes the whole array empty, 0 * 5 = 0, yet the other dimension still
    // reports its length of 5.
    EXPECT_EQ(Run("local m = zlua.new_mdarray_by_mdarray_type(Md2, {0, 0}, {0, 5}) return m.Length, "
                  "m:GetLength(1)"),
              "0|5");
    // One dimension from zero is a plain szarray; from elsewhere it keeps its lower bound.
    EXPECT_EQ(Run("local a = zlua.new_mdarray_by_spec(Int, {0}, {2}) "
                  "local b = zlua.new_mdarray_by_spec(Int, {5}, {2}) b:Set(6, 4) "
                  "return __zlua_typename(a), __zlua_typename(b), b:Get(6), b:GetLowerBound(0)"),
              "System.Int32[]|System.Int32[*]|4|5");
    // The default depends on the element type: nil for a string, a float 0.0 and not an integer 0
    // for float, and false for bool.
    EXPECT_EQ(Run("local t = zlua.new_szarray_by_element_type(Text, 1) local f = "
                  "zlua.new_szarray_by_element_type(T('float'), 1) "
                  "local b = zlua.new_szarray_by_element_type(T('bool'), 1) return t[0], f[0], b[0]"),
              "nil|0.0|false");
    // An untouched structure element reads as a by-value Point with X 0, not as nil. After p[1] =
    // PointT(3, 4) the host sums 0 + 3 = 3, and to_table counts from 1, so its entry 2 is array
    // element 1 with Y 4.
    EXPECT_EQ(
        Run("local p = zlua.new_szarray_by_element_type(PointT, 2) local first = p[0] p[1] = PointT(3, 4) "
            "return __zlua_ud_kind(first), first.X, p[1].X, Host.SumX(p), zlua.to_table(p)[2].Y"),
        "byval|0|3|3|4");
    // Host objects and enumerations as elements.
    EXPECT_EQ(Run("local a = zlua.new_szarray_by_element_type(T('Test.Animal'), 2) a[0] = dog "
                  "local c = zlua.new_szarray_by_element_type(T('Test.Color'), 1) c[0] = 2 "
                  "return rawequal(a[0], dog), a[1], __zlua_typename(a), c[0], __zlua_typename(c)"),
              "true|nil|Test.Animal[]|2|Test.Color[]");
    // Builds the largest rank that is accepted: 32 lower bounds of 0 and 32 sizes of 1. The
    // product of the sizes is 1, so the array has a single element and the test needs hardly any
    // memory.
    std::string big = "local m = zlua.new_mdarray_by_spec(Int, {";
    for (int i = 0; i < 32; ++i) {
        big += "0,";
    }
    big += "}, {";
    for (int i = 0; i < 32; ++i) {
        big += "1,";
    }
    big += "}) return m.Rank, m.Length";
    EXPECT_EQ(Run(big), "32|1");
}

// An array crosses by reference and a table by conversion. For the kept array the host sees 5 + 6
// + 7 = 18, although 7 was written after the array had been handed over; a copy made at the call
// would have missed it.
TEST_F(ZLuaArraysTest, HostListsAndSzarraysShareOneList) {
    // Range(3) holds 0, 1, 2, hence first element 0, last element 2 and sum 3. Sum takes a Lua
    // table as well, and the empty table counts as an empty list with sum 0.
    EXPECT_EQ(Run("local r = Host.Range(3) "
                  "return __zlua_typename(r), r.Length, r[0], r[2], Host.Sum(r), Host.Sum({1, 2, 3}), "
                  "Host.Sum({})"),
              "System.Int32[]|3|0|2|3|6|0");
    // What the script stores after handing the array over is what the host reads, and the host's list
    // comes back as the same userdata.
    EXPECT_EQ(Run("arr[0], arr[1] = 5, 6 Host.Keep(arr) arr[2] = 7 "
                  "return Host.KeptSum(), rawequal(Host.Kept(), arr), rawequal(Host.Kept(), Host.Kept())"),
              "18|true|true");
    // The host keeps a list made from the table, and Kept gives access to that same list: writing
    // 10 over the 1 changes the sum to 10 + 2 = 12.
    EXPECT_EQ(
        Run("Host.Keep({1, 2}) local kept = Host.Kept() kept[0] = 10 return Host.KeptSum(), kept.Length"),
        "12|2");
    EXPECT_EQ(Run("return table.concat(zlua.to_table(Host.Names()), ',')"), "ann,bob");
    // Indices shift by one on the way into a table. Range(4) holds 0 to 3 at indices 0 to 3, so
    // t[1] is 0 and t[4] is 3.
    EXPECT_EQ(Run("local t = zlua.to_table(Host.Range(4)) return #t, t[1], t[4]"), "4|0|3");
    // Jagged arrays: a list of lists.
    EXPECT_EQ(Run("local j = zlua.new_szarray_by_element_type(IntArr, 2) j[1] = Host.Range(2) "
                  "return __zlua_typename(j), j[0], j[1][1], __zlua_typename(j[1])"),
              "System.Int32[][]|nil|1|System.Int32[]");
    EXPECT_EQ(Run("return Host.SumX({PointT(1, 0), PointT(2, 0)})"), "3");
}

TEST_F(ZLuaArraysTest, TheCrossingKeepsListsTablesAndGrids) {
    // Under the plain list description a table goes in but an array comes out, so 4 moves from
    // index 1 to index 0.
    EXPECT_EQ(Run("local a = list_round_trip({4, 5}) return __zlua_typename(a), a[0], a[1]"),
              "System.Int32[]|4|5");
    // An array crosses there and back as the same userdata, not as an equal copy, and nil passes
    // through as nil.
    EXPECT_EQ(Run("return rawequal(list_round_trip(arr), arr), list_round_trip(nil)"), "true|nil");
    EXPECT_EQ(Run("local t = table_round_trip({7, 8}) return type(t), t[1], t[2]"), "table|7|8");
    EXPECT_EQ(Run("return rawequal(grid_round_trip(md), md)"), "true");
    // One element of the wrong type refuses the whole table. Only the error prefix is checked
    // here, not the wording after it.
    EXPECT_NE(Run("list_round_trip({1, 'x'})").find("error: "), std::string::npos);
}

// Scores serve to rank candidates, so the test compares them with each other: the array above a
// table, a table above nil, and everything that does not fit at -1.
TEST_F(ZLuaArraysTest, MatchScorePrefersTheExactArrayThenCompatibleThenTables) {
    const std::string exact = Run("return list_score(arr)");
    const std::string table = Run("return list_score({1, 2})");
    const std::string empty = Run("return list_score({})");
    const std::string nilScore = Run("return list_score(nil)");
    // stoi throws on text that does not start with a number, so a script error in one of the runs
    // fails the test instead of passing as a score.
    EXPECT_GT(std::stoi(exact), std::stoi(table));
    EXPECT_GT(std::stoi(table), std::stoi(nilScore));
    // An empty table has no element to judge by and is ranked like a table of integers.
    EXPECT_EQ(table, empty);
    // {'x'} scores -1 where {1, 2} does not, so the elements of a table count, not just its being
    // a table. md has integer elements too, but its type is not the list's.
    EXPECT_EQ(
        Run("return list_score({'x'}), list_score(texts), list_score(md), list_score(5), list_score(dog)"),
        "-1|-1|-1|-1|-1");
}

TEST_F(ZLuaArraysTest, ToBytesGivesTheElementsLittleEndian) {
    // The second byte is 0 on purpose: the length of 4 shows that the string is not cut at a zero
    // byte.
    EXPECT_EQ(
        Run("local b = zlua.new_szarray_by_element_type(Byte, 4) b[0], b[1], b[2], b[3] = 65, 0, 66, 255 "
            "local s = zlua.to_bytes(b) return #s, s:byte(1), s:byte(2), s:byte(3), s:byte(4)"),
        "4|65|0|66|255");
    // As a 16-bit number -2 is 0xFFFE, which stored low byte first is 254, 255. The doubled
    // backslashes leave the escapes for Lua to read, where they are decimal.
    EXPECT_EQ(Run("local h = zlua.new_szarray_by_element_type(T('short'), 2) h[0], h[1] = 1, -2 "
                  "return zlua.to_bytes(h) == '\\1\\0\\254\\255'"),
              "true");
    EXPECT_EQ(Run("local d = zlua.new_szarray_by_element_type(T('double'), 1) d[0] = 1.0 "
                  "return zlua.to_bytes(d) == string.pack('<d', 1.0), "
                  "#zlua.to_bytes(zlua.new_szarray_by_element_type(Byte, 0))"),
              "true|0");
    // The cast turns the table into an int array first, because to_bytes refuses tables. With four
    // bytes each, 256 becomes 0, 1, 0, 0, so a wrong byte order would show.
    EXPECT_EQ(Run("local i = zlua.cast({1, 256}, T('int[]')) return zlua.to_bytes(i) == string.pack('<i4i4', "
                  "1, 256)"),
              "true");
}

TEST_F(ZLuaArraysTest, DroppedArraysAreCollected) {
    // Garbage from the fixture's setup is collected before the baseline is read; otherwise its
    // later release could hide growth caused by the loop.
    Collect();
    const int before = lua_gc(L, LUA_GCCOUNT, 0);
    // Makes three arrays a turn, one of each origin: by element type, returned by the host, and
    // multidimensional. That is 9000 in all, so the 256 kilobytes allowed below come to about 29
    // bytes for each, and keeping them would go over.
    EXPECT_EQ(Run("for i = 1, 3000 do local a = zlua.new_szarray_by_element_type(Int, 10) a[0] = i "
                  "local r = Host.Range(5) local m = zlua.new_mdarray_by_spec(Int, {0, 0}, {2, 2}) end"),
              "");
    Collect();
    EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0), before + 256);  // kilobytes
    // arr is still held by a global and must come through the same collections intact.
    EXPECT_EQ(Run("return arr.Length"), "3");
}

}  // namespace
}  // namespace BindingTest
