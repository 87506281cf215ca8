// The marshal kinds Table, UnpackedValues, UserData and ActualTypeUserData, nullable values, and the
// refusals of malformed annotations, with real scripts in a real domain.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lua_bridge/binding/type_list_source.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_marshal_type.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/engine/type_builder.h"

namespace MarshalKinds {
namespace {

using Platform::TypeBuilder;
using Platform::TypeInfo;
using ZLua::LuaMarshalType;

// The builder calls and the marked callback types below are given the kind as a plain number, so
// the enum values are converted once here.
constexpr int Table = static_cast<int>(LuaMarshalType::Table);
constexpr int Unpacked = static_cast<int>(LuaMarshalType::UnpackedValues);
constexpr int UserData = static_cast<int>(LuaMarshalType::UserData);
constexpr int ActualType = static_cast<int>(LuaMarshalType::ActualTypeUserData);

}  // namespace

// The tests build this as an aggregate, as in GeoFix{7, 8, "shared"}, so the order of the fields
// matters. The default "none" is also checked: it is what Label holds when an optional table key
// is left out.
struct GeoFix {
    double Latitude = 0;
    double Longitude = 0;
    std::string Label = "none";
    // Being static, this cannot be a member of a table; Broken.StaticMember names it to get that
    // refusal.
    static inline int Origin = 0;
};

// Crosses as a table wherever its place says nothing else.
struct Span {
    int Start = 0;
    // The default of 1 is what a script gets by omitting the optional key. Widen({Start = 5})
    // therefore works on a length of 1 and returns 3.
    int Length = 1;
};

class Shape {
  public:
    virtual ~Shape() = default;
    // Virtual, so the run-time type can be asked for through a Shape pointer, while StaticType
    // gives the declared one. MakeShape and MakeActual return the same kind of object and differ
    // only in which of the two the script sees.
    virtual const TypeInfo& GetTypeInfo() const;
    static const TypeInfo& StaticType();
    int Sides = 0;
};

class Circle : public Shape {
  public:
    const TypeInfo& GetTypeInfo() const override;
    static const TypeInfo& StaticType();
    // Declared on Circle alone, so whether a script can read it tells which type the userdata was
    // given.
    double Radius = 2.5;
};

// Crosses as a table of tables, so host graphs and script tables that refer to themselves nest.
class Node {
  public:
    int Value = 0;
    std::shared_ptr<Node> Next;
    // Holds a node whose Next points back to itself. Such a node keeps its own reference count
    // above zero, so Next has to be reset by hand before this pointer is dropped, as Loop and
    // TearDown do.
    static inline std::shared_ptr<Node> loop;
};

class Atlas {
  public:
    GeoFix home;
    GeoFix here;
    Span span;
    // Host-side state that outlives a single test. SetUp puts it back to the defaults, and tests
    // read it to see what really arrived from the script.
    static inline GeoFix stored;
    // Raised inside method bodies, so it stays at zero when a call is refused during argument
    // conversion.
    static inline int calls = 0;
    // Copy and Shared dereference this without a check, so it must be set before a script calls
    // them. SetUp does that.
    static inline std::shared_ptr<GeoFix> shared;
};

// Methods and members whose annotations break a rule.
class Broken {
  public:
    // Its annotation asks for unpacked values, which cannot work for a field because a field is a
    // single script value.
    GeoFix pair;
};

const TypeInfo& DescribeType(std::type_identity<GeoFix>) {
    // There is no annotation on the type itself, so a GeoFix crosses as userdata wherever its
    // place names no kind. Accuracy has a getter but no setter, which makes it unusable as a table
    // member that must be written.
    static const TypeInfo type = TypeBuilder<GeoFix>("Mar.GeoFix")
                                     .Struct()
                                     .Constructor<>()
                                     .ScriptField("Latitude", &GeoFix::Latitude)
                                     .ScriptField("Longitude", &GeoFix::Longitude)
                                     .ScriptField("Label", &GeoFix::Label)
                                     .Property("Accuracy", [](const GeoFix&) { return 5; })
                                     .StaticField("Origin", &GeoFix::Origin)
                                     .Build();
    return type;
}

const TypeInfo& DescribeType(std::type_identity<Span>) {
    // The annotation belongs to the type, so it applies to parameters, results and fields alike
    // when they carry none of their own. A trailing "?" marks a key that may be missing.
    static const TypeInfo type = TypeBuilder<Span>("Mar.Span")
                                     .Struct()
                                     .ScriptField("Start", &Span::Start)
                                     .ScriptField("Length", &Span::Length)
                                     .MarshalType(Table, {"Start", "Length?"})
                                     .Build();
    return type;
}

const TypeInfo& Shape::GetTypeInfo() const {
    return StaticType();
}

const TypeInfo& Shape::StaticType() {
    static const TypeInfo type = TypeBuilder<Shape>("Mar.Shape").ScriptField("Sides", &Shape::Sides).Build();
    return type;
}

const TypeInfo& Circle::GetTypeInfo() const {
    return StaticType();
}

const TypeInfo& Circle::StaticType() {
    // Base<Shape> makes the inherited Sides reachable on a Circle, which the actual-type test
    // writes and then adds to Radius.
    static const TypeInfo type =
        TypeBuilder<Circle>("Mar.Circle").Base<Shape>().ScriptField("Radius", &Circle::Radius).Build();
    return type;
}

const TypeInfo& DescribeType(std::type_identity<Node>) {
    // Next is again a Node, so converting one node converts the rest of the chain as nested
    // tables. Its "?" lets the last node leave the key out; without it a chain could not end.
    static const TypeInfo type = TypeBuilder<Node>("Mar.Node")
                                     .Constructor<>()
                                     .ScriptField("Value", &Node::Value)
                                     .ScriptField("Next", &Node::Next)
                                     .MarshalType(Table, {"Value", "Next?"})
                                     .Build();
    return type;
}

const TypeInfo& DescribeType(std::type_identity<Atlas>) {
    // Built in a lambda because the callback signatures are patched after Build, and the static
    // must not be initialised until that is done.
    static const TypeInfo type = [] {
        // The optional Label is possible only for tables. The list for unpacked values below has
        // no "?" entry, since a value missing in the middle of an argument list could not be told
        // from the next one.
        const std::vector<std::string> fix = {"Latitude", "Longitude", "Label?"};
        const std::vector<std::string> point = {"Latitude", "Longitude"};
        // MarshalAs and Defaults apply to the method registered just before them, so their
        // position in the chain matters. Index 0 is the first parameter and -1 is the result.
        // Repeating a name, as with Pick, adds an overload.
        TypeInfo atlas =
            TypeBuilder<Atlas>("Mar.Atlas")
                .Constructor<>()
                .ScriptField("home", &Atlas::home)
                .MarshalMember("home", Table, fix)
                .Property(
                    "Here", [](const Atlas& a) { return a.here; }, [](Atlas& a, GeoFix f) { a.here = f; })
                .MarshalMember("Here", Table, {"Latitude", "Label"})
                .ScriptField("span", &Atlas::span)
                .StaticMethod("Store",
                              [](GeoFix f) {
                                  // Counted before anything else, so a refused Store can be told
                                  // apart from one that ran.
                                  ++Atlas::calls;
                                  Atlas::stored = f;
                              })
                .MarshalAs(0, Table, fix)
                .StaticMethod("Last", [] { return Atlas::stored; })
                .MarshalAs(-1, Table, fix)
                .StaticMethod(
                    "Maybe",
                    [](bool has) { return has ? std::optional<GeoFix>(Atlas::stored) : std::nullopt; })
                .MarshalAs(-1, Table, fix)
                .StaticMethod("TakeMaybe",
                              [](std::optional<GeoFix> f) { return f ? f->Label : std::string("nothing"); })
                .MarshalAs(0, Table, fix)
                .StaticMethod("Distance",
                              [](GeoFix a, GeoFix b) {
                                  // Both structures are unpacked into two members each, so scripts
                                  // pass four numbers. Distance(0, 0, 3, 4) compares the points
                                  // (0, 0) and (3, 4) and gives 5.
                                  return std::hypot(a.Latitude - b.Latitude, a.Longitude - b.Longitude);
                              })
                .MarshalAs(0, Unpacked, point)
                .MarshalAs(1, Unpacked, point)
                .StaticMethod("Offset",
                              [](GeoFix a, double by) {
                                  // The structure takes two script arguments and the other
                                  // parameter defaults to 10, so scripts may pass two or three.
                                  // Offset(1, 2) is 1 + 2 + 10 = 13.
                                  ++Atlas::calls;
                                  return a.Latitude + a.Longitude + by;
                              })
                .MarshalAs(0, Unpacked, point)
                .Defaults({Platform::Value(10.0)})
                .StaticMethod("Split", [] { return Atlas::stored; })
                .MarshalAs(-1, Unpacked, {"Longitude", "Latitude", "Label"})
                .StaticMethod("Pick", [](GeoFix) { return std::string("table"); })
                .MarshalAs(0, Table, fix)
                .StaticMethod("Pick", [](std::string) { return std::string("text"); })
                .StaticMethod("Pick", [](GeoFix, GeoFix) { return std::string("pairs"); })
                .MarshalAs(0, Unpacked, point)
                .MarshalAs(1, Unpacked, point)
                .StaticMethod("Pick", [](double) { return std::string("number"); })
                .StaticMethod("Widen",
                              [](Span s) {
                                  // Neither side has an annotation of its own, so the one on Span
                                  // turns the table into a value and the result back into a table.
                                  return Span{s.Start - 1, s.Length + 2};
                              })
                .StaticMethod("Copy", [] { return *Atlas::shared; })
                .StaticMethod("Shared", [] { return *Atlas::shared; })
                .MarshalAs(-1, UserData)
                .StaticMethod("ReadBack", [](GeoFix f) { return f.Label; })
                .MarshalAs(0, UserData)
                .StaticMethod("LabelOf", [](GeoFix f) { return f.Label; })
                .StaticMethod("MakeShape",
                              [] { return std::static_pointer_cast<Shape>(std::make_shared<Circle>()); })
                .StaticMethod("MakeActual",
                              [] { return std::static_pointer_cast<Shape>(std::make_shared<Circle>()); })
                .MarshalAs(-1, ActualType)
                .StaticMethod("Chain",
                              [](int n) {
                                  // Built from the tail so that each new node can point at the
                                  // finished rest. For n = 3 the nodes are made as 3, 2, 1 and the
                                  // head holds 1. With n at zero or below the result is null.
                                  std::shared_ptr<Node> head;
                                  for (int i = n; i > 0; --i) {
                                      auto node = std::make_shared<Node>();
                                      node->Value = i;
                                      node->Next = head;
                                      head = node;
                                  }
                                  return head;
                              })
                .StaticMethod(
                    "Loop",
                    [] {
                        if (Node::loop) {
                            Node::loop->Next.reset();  // the test's own cycle, broken before the next
                        }
                        // The new node is its own successor, so writing it as a table would never
                        // finish. The binding has to stop by depth and refuse.
                        Node::loop = std::make_shared<Node>();
                        Node::loop->Next = Node::loop;
                        return Node::loop;
                    })
                .StaticMethod("Sum",
                              [](std::shared_ptr<Node> node) {
                                  // A null node gives 0. The loop has no guard against a cycle and
                                  // relies on self-referring tables being refused before the call.
                                  int sum = 0;
                                  for (; node; node = node->Next) {
                                      sum += node->Value;
                                  }
                                  return sum;
                              })
                .StaticMethod("Visit", [](std::function<double(GeoFix)> f) { return f(Atlas::stored); })
                .StaticMethod("Produce", [](std::function<GeoFix()> f) { return f().Label; })
                .Build();
        // Script callbacks whose structure crosses as unpacked values: the parameter of Visit's callback,
        // the result of Produce's.
        const auto unpack = [&atlas](const char* method, bool result, std::vector<std::string> members) {
            // The structure to mark sits inside the callback's own signature, one level below the
            // method's parameters, so the finished description is edited here. The name must be
            // registered once only, because members is moved out at the first match.
            for (Platform::MethodInfo& m : atlas.methods) {
                if (m.name != method) {
                    continue;
                }
                Platform::FieldType& callback = m.params.front().type;
                // The signature is held by pointer and may be shared, so a copy is changed and
                // swapped in at the end. Editing it in place would alter whatever else refers to
                // it.
                auto signature = std::make_shared<Platform::CallableSignature>(*callback.signature);
                Platform::FieldType marked = result ? *signature->result : signature->params.front();
                marked.marshalAs = Unpacked;
                marked.marshalMembers = std::make_shared<const std::vector<std::string>>(std::move(members));
                // The result is kept behind a pointer to const and needs a new object, while a
                // parameter is stored by value and can be assigned.
                if (result) {
                    signature->result = std::make_shared<const Platform::FieldType>(marked);
                } else {
                    signature->params.front() = marked;
                }
                callback.signature = std::move(signature);
            }
        };
        // Only two members are listed, so Visit's callback gets exactly two arguments and its
        // third parameter stays nil. With a stored fix of 1.25 and -3 the script computes 1.25 *
        // 10 - 3 = 9.5.
        unpack("Visit", false, point);
        unpack("Produce", true, {"Latitude", "Longitude", "Label"});
        return atlas;
    }();
    return type;
}

// Each entry breaks a single rule, so its refusal cannot be confused with another. Build accepts
// them all; the errors are expected only when a script first uses the member.
const TypeInfo& DescribeType(std::type_identity<Broken>) {
    static const TypeInfo type = [] {
        // The bodies only count, so a call that slips through the check is visible in
        // Atlas::calls.
        const auto take = [](GeoFix) { ++Atlas::calls; };
        const auto takeMaybe = [](std::optional<GeoFix>) { ++Atlas::calls; };
        return TypeBuilder<Broken>("Mar.Broken")
            .Constructor<>()
            .ScriptField("pair", &Broken::pair)
            .MarshalMember("pair", Unpacked, {"Latitude", "Longitude"})
            .StaticMethod("NoMembers", take)
            .MarshalAs(0, Table, {})
            .StaticMethod("BlankMember", take)
            .MarshalAs(0, Table, {"Latitude", ""})
            .StaticMethod("MarkOnly", take)
            .MarshalAs(0, Table, {"?"})
            .StaticMethod("Unknown", take)
            .MarshalAs(0, Table, {"Altitude"})
            .StaticMethod("OptionalUnpacked", take)
            .MarshalAs(0, Unpacked, {"Latitude?"})
            .StaticMethod("StaticMember", take)
            .MarshalAs(0, Table, {"Origin"})
            .StaticMethod("ReadOnlyMember", take)
            .MarshalAs(0, Table, {"Accuracy"})
            .StaticMethod("NullableUserData", takeMaybe)
            .MarshalAs(0, UserData)
            .StaticMethod("NullablePlain", takeMaybe)
            .StaticMethod("NullableNumber", [](std::optional<int>) { ++Atlas::calls; })
            .MarshalAs(0, Table, {"Value"})
            .StaticMethod("TableNumber", [](int) { ++Atlas::calls; })
            .MarshalAs(0, Table, {"Value"})
            .StaticMethod("EmptyResult", [] { return GeoFix{}; })
            .MarshalAs(-1, Unpacked, {})
            .Build();
    }();
    return type;
}

namespace {

class MarshalKindsTest : public LuaTest::LuaEnvTest {
  protected:
    void SetUp() override {
        // The source goes in before the environment starts. Asking for these types also builds
        // their descriptions, including the malformed ones, so SetUp itself would fail if Build
        // rejected them.
        ZLua::ZLuaBinding::SetTypeSource(std::make_shared<BindingTests::TypeListSource>(
            std::vector{&Platform::TypeOf<GeoFix>(), &Platform::TypeOf<Span>(), &Platform::TypeOf<Atlas>(),
                        &Platform::TypeOf<Broken>(), &Platform::TypeOf<Shape>(), &Platform::TypeOf<Circle>(),
                        &Platform::TypeOf<Node>()}));
        // The lazy pattern stops at the first colon, number, colon sequence, so only the position
        // in front is removed, even if the chunk name contains a colon. The outer parentheses drop
        // gsub's replacement count.
        AddModule("MarTest", R"lua(
MarTest = {}
function MarTest.refusal(f)
    local ok, e = pcall(f)
    if ok then return "no error" end
    return (tostring(e):gsub("^[^\n]-:%d+: ", ""))
end
)lua");
        StartEnv();
        // Loading the module defines the global MarTest that Refusal calls from its own chunks.
        Eval("require('MarTest') return 1");
        // These statics survive from one test to the next, so they are reset here. Tests depend on
        // the exact values, among them the label "none" and a call count of zero.
        Atlas::stored = GeoFix{};
        Atlas::calls = 0;
        Atlas::shared = std::make_shared<GeoFix>(GeoFix{7, 8, "shared"});
    }
    void TearDown() override {
        Atlas::shared.reset();
        // The order matters. The looped node is owned twice, by this pointer and by its own Next.
        // Clearing Next first leaves one owner, so the second reset frees the node; the other way
        // round nothing could reach it any more.
        if (Node::loop) {
            Node::loop->Next.reset();
            Node::loop.reset();
        }
        ZLua::ZLuaBinding::SetTypeSource(nullptr);
    }
    // The code is a function body, so it may be an assignment as well as a return. The line break
    // before "end" keeps a trailing Lua comment in the code from swallowing it.
    std::string Refusal(const std::string& code) {
        return Eval("return MarTest.refusal(function() " + code + "\nend)");
    }
};

TEST_F(MarshalKindsTest, TablesCrossBothWaysWithOptionalMembers) {
    // Extra is not among the listed members and is ignored. It does not come back from Last
    // either, because the result is a new table with just the listed keys.
    EXPECT_EQ(Eval("Mar.Atlas.Store({Latitude = 1.5, Longitude = -2, Label = 'north', Extra = 1}) return 1"),
              "1");
    EXPECT_EQ(Atlas::stored.Latitude, 1.5);
    EXPECT_EQ(Atlas::stored.Longitude, -2);
    EXPECT_EQ(Atlas::stored.Label, "north");
    EXPECT_EQ(
        Eval("local t = Mar.Atlas.Last() return type(t) .. ' ' .. t.Latitude .. ' ' .. t.Label .. ' ' .. "
             "tostring(t.Extra)"),
        "table 1.5 north nil");
    // An optional member left out keeps its default on the way in.
    Eval("Mar.Atlas.Store({Latitude = 3, Longitude = 4})");
    // The label is "none" and not the earlier "north", which shows that each call fills a fresh
    // structure instead of updating the stored one.
    EXPECT_EQ(Atlas::stored.Label, "none");
    // Fields and properties: a table in, a table out.
    EXPECT_EQ(Eval("local a = Mar.Atlas() a.home = {Latitude = 9, Longitude = 10} "
                   "a.Here = {Latitude = 11, Label = 'x'} local h, w = a.home, a.Here "
                   "return h.Latitude .. ',' .. h.Longitude .. ',' .. h.Label .. ',' .. w.Latitude .. ',' .. "
                   "tostring(w.Longitude) .. ',' .. w.Label"),
              "9.0,10.0,none,11.0,nil,x");
    // A type-level annotation applies where the place says nothing; an optional key may be missing.
    EXPECT_EQ(
        Eval("local s = Mar.Atlas.Widen({Start = 5}) local a = Mar.Atlas() a.span = {Start = 2, Length = 7} "
             "return s.Start .. ',' .. s.Length .. ',' .. a.span.Length"),
        "4,3,7");
}

TEST_F(MarshalKindsTest, NullableValuesCrossAsNilOrTable) {
    Atlas::stored = GeoFix{1, 2, "kept"};
    // An empty optional arrives as nil, while a filled one is a table that can be indexed
    // directly.
    EXPECT_EQ(Eval("return tostring(Mar.Atlas.Maybe(false)) .. ' ' .. Mar.Atlas.Maybe(true).Label"),
              "nil kept");
    EXPECT_EQ(
        Eval("return Mar.Atlas.TakeMaybe(nil) .. ' ' .. Mar.Atlas.TakeMaybe({Latitude = 0, Longitude = 0, "
             "Label = 'here'})"),
        "nothing here");
}

TEST_F(MarshalKindsTest, OverloadsAreChosenByScriptValuesAndTheirCount) {
    // Two unpacked structures of two members make the four-number call choose "pairs". A single
    // number matches the double overload, although the table and text overloads take one argument
    // too, because the value's type is compared as well as the count.
    EXPECT_EQ(Eval("return Mar.Atlas.Pick({Latitude = 1, Longitude = 2}) .. Mar.Atlas.Pick('x') .. "
                   "Mar.Atlas.Pick(1, 2, 3, 4) .. Mar.Atlas.Pick(1)"),
              "tabletextpairsnumber");
    // Two numbers would fill only half of the unpacked overload, and no other takes two arguments.
    // The next call has the right count but a string where the last member needs a number.
    EXPECT_EQ(Refusal("return Mar.Atlas.Pick(1, 2)"), "zlua: no matching overload of Mar.Atlas.Pick");
    EXPECT_EQ(Refusal("return Mar.Atlas.Pick(1, 2, 3, 'x')"), "zlua: no matching overload of Mar.Atlas.Pick");
}

TEST_F(MarshalKindsTest, UnpackedValuesTakeAndGiveOneScriptValuePerMember) {
    // The result is "5.0" and not "5" because the host returns a double, which Lua prints as a
    // float.
    EXPECT_EQ(Eval("return Mar.Atlas.Distance(0, 0, 3, 4)"), "5.0");
    EXPECT_EQ(Eval("return Mar.Atlas.Offset(1, 2)"), "13.0");
    EXPECT_EQ(Eval("return Mar.Atlas.Offset(1, 2, 0.5)"), "3.5");
    // Split lists its members as Longitude, Latitude, Label, so the script must get -3.0 before
    // 1.25. The order comes from the annotation and not from the structure, and select('#') proves
    // that no fourth value follows.
    Atlas::stored = GeoFix{1.25, -3, "p"};
    EXPECT_EQ(
        Eval(
            "local lon, lat, label, none = Mar.Atlas.Split() return lon .. ' ' .. lat .. ' ' .. label .. ' ' "
            ".. tostring(none) .. ' ' .. select('#', Mar.Atlas.Split())"),
        "-3.0 1.25 p nil 3");
    // Script callbacks: an unpacked parameter arrives as one argument per member, an unpacked result is
    // read from as many results.
    EXPECT_EQ(Eval("return Mar.Atlas.Visit(function(lat, lon, extra) "
                   "return lat * 10 + lon + (extra == nil and 0 or 1000) end)"),
              "9.5");
    EXPECT_EQ(Eval("return Mar.Atlas.Produce(function() return 1, 2, 'made' end)"), "made");
    // A result that is left out gives an empty label here, not the default "none" that a missing
    // optional table key keeps.
    EXPECT_EQ(Eval("return Mar.Atlas.Produce(function() return 1, 2 end) == ''"), "true");
    // The failing value is the second result, read as Longitude. Only part of the message is
    // compared.
    EXPECT_THAT(Refusal("return Mar.Atlas.Produce(function() return 1, 'x', 'made' end)"),
                testing::HasSubstr("string value can only be assigned to string type"));
}

TEST_F(MarshalKindsTest, UserDataRefersToTheHostValueAndActualTypeShowsTheRunTimeType) {
    // Copy has no annotation and gives a by-value userdata, while the UserData kind gives one that
    // refers to a host object. That object is a copy of Atlas::shared, so writing Label through it
    // changes what ReadBack sees for the same userdata, but a later Copy still reads "shared".
    EXPECT_EQ(Eval("return __zlua_ud_kind(Mar.Atlas.Copy()) .. ' ' .. __zlua_ud_kind(Mar.Atlas.Shared())"),
              "byval byobj");
    // The userdata shares one host copy: what the script writes is what the host reads back.
    EXPECT_EQ(Eval("local s = Mar.Atlas.Shared() s.Label = 'changed' "
                   "return Mar.Atlas.ReadBack(s) .. ' ' .. Mar.Atlas.ReadBack(Mar.Atlas.Copy())"),
              "changed shared");
    // Where a structure is taken by value, the shared one is passed on as a copy of its value.
    EXPECT_EQ(Eval("local s = Mar.Atlas.Shared() s.Label = 'mine' return Mar.Atlas.LabelOf(s) .. ' ' .. "
                   "zlua.unbox(zlua.box(Mar.GeoFix, s)).Label"),
              "mine mine");
    Eval("for i = 1, 2000 do local s = Mar.Atlas.Shared() end collectgarbage() collectgarbage()");
    // The method returns the value and not the pointer, so the fixture must remain the only owner
    // however many userdata were made and collected.
    EXPECT_EQ(Atlas::shared.use_count(), 1);
    // The object is a Circle, but without the annotation the script sees the declared Shape, on
    // which Radius does not exist.
    EXPECT_EQ(Refusal("return Mar.Atlas.MakeShape().Radius"), "zlua: member not found: Mar.Shape.Radius");
    // Sides comes from the base and Radius from Circle, so 2.5 + 1 = 3.5 needs both to be
    // reachable.
    EXPECT_EQ(Eval("local c = Mar.Atlas.MakeActual() c.Sides = 1 return c.Radius + c.Sides"), "3.5");
}

TEST_F(MarshalKindsTest, ConversionRefusalsNameThePlaceAndChangeNothing) {
    struct Case {
        const char* code;
        const char* message;
    };
    // The text depends on the stage that refuses. A value that is no table is reported with its
    // place, a missing key with the structure's type, and a wrong scalar with neither. The
    // argument counts are those of the script values: Distance expects 4 for its two structures,
    // and Offset 2 to 3 because of its default. In Offset(1, 'x') the string belongs to the
    // structure's second member.
    const Case cases[] = {
        {"Mar.Atlas.Store(5)", "zlua: expected table for LuaMarshalType.Table (Mar.Atlas.Store), got number"},
        {"Mar.Atlas.Store(nil)", "zlua: expected table for LuaMarshalType.Table (Mar.Atlas.Store), got nil"},
        {"Mar.Atlas.Store({Latitude = 1})", "zlua: missing table key 'Longitude' for Mar.GeoFix"},
        {"Mar.Atlas.Store({Latitude = 1, Longitude = 'x'})",
         "zlua argument mismatch: string value can only be assigned to string type"},
        {"Mar.Atlas().home = 3",
         "zlua: expected table for LuaMarshalType.Table (Mar.Atlas.home), got number"},
        {"Mar.Atlas().Here = {Latitude = 1}", "zlua: missing table key 'Label' for Mar.GeoFix"},
        {"Mar.Atlas.Widen({Length = 1})", "zlua: missing table key 'Start' for Mar.Span"},
        {"Mar.Atlas.Distance(1, 2, 3)", "zlua: argument mismatch: expected 4 argument(s), got 3"},
        {"Mar.Atlas.Offset(1)", "zlua: argument mismatch: expected 2..3 argument(s), got 1"},
        {"Mar.Atlas.Offset(1, 2, true)",
         "zlua argument mismatch: boolean value can only be assigned to boolean type"},
        {"Mar.Atlas.Offset(1, 'x')",
         "zlua argument mismatch: string value can only be assigned to string type"},
        {"Mar.Atlas.ReadBack(Mar.Atlas.MakeShape())",
         "zlua argument mismatch: cannot convert non-by-val userdata to struct: Mar.GeoFix"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Refusal(c.code), c.message) << c.code;
    }
    // Store and Offset count their calls, so zero means that every refusal came before the body
    // ran, and the stored fix still has its default label.
    EXPECT_EQ(Atlas::calls, 0);
    EXPECT_EQ(Atlas::stored.Label, "none");
    EXPECT_EQ(Eval("return Mar.Atlas.Distance(0, 0, 0, 2)"), "2.0");
}

TEST_F(MarshalKindsTest, MalformedAnnotationsAreRefusedAtFirstUse) {
    struct Case {
        const char* code;
        const char* message;
    };
    // The place is checked before the value, so assigning nil to pair gives the same message as
    // reading it. MarkOnly is refused because nothing is left of its entry once the "?" is taken
    // off. NullableNumber and TableNumber carry the same annotation but fail at different checks.
    const Case cases[] = {
        {"Mar.Broken().pair = nil",
         "zlua: UnpackedValues is not supported on fields/properties (Mar.Broken.pair)"},
        {"return Mar.Broken().pair",
         "zlua: UnpackedValues is not supported on fields/properties (Mar.Broken.pair)"},
        {"Mar.Broken.NoMembers({})",
         "zlua: LuaMarshalType.Table requires non-empty Members (Mar.Broken.NoMembers)"},
        {"Mar.Broken.BlankMember({})", "zlua: empty Members entry on Mar.Broken.BlankMember"},
        {"Mar.Broken.MarkOnly({})", "zlua: invalid optional Members entry on Mar.Broken.MarkOnly"},
        {"Mar.Broken.Unknown({})", "zlua: composite member 'Altitude' not found on Mar.Broken.Unknown"},
        {"Mar.Broken.OptionalUnpacked(1)",
         "zlua: UnpackedValues does not support optional member suffix '?' (Mar.Broken.OptionalUnpacked)"},
        {"Mar.Broken.StaticMember({})",
         "zlua: composite member 'Origin' is not a public instance field (Mar.Broken.StaticMember)"},
        {"Mar.Broken.ReadOnlyMember({})",
         "zlua: composite member 'Accuracy' is not a usable public instance property "
         "(Mar.Broken.ReadOnlyMember)"},
        {"Mar.Broken.NullableUserData(nil)",
         "zlua: Nullable is only allowed with LuaMarshalType.Table (Mar.Broken.NullableUserData)"},
        {"Mar.Broken.NullablePlain(nil)",
         "zlua: Nullable is only allowed with LuaMarshalType.Table (Mar.Broken.NullablePlain)"},
        {"Mar.Broken.NullableNumber({})",
         "zlua: missing specialized Table writer for Nullable<System.Int32>"},
        {"Mar.Broken.TableNumber(1)", "zlua: composite member 'Value' not found on Mar.Broken.TableNumber"},
        {"Mar.Broken.EmptyResult()",
         "zlua: LuaMarshalType.UnpackedValues requires non-empty Members (Mar.Broken.EmptyResult)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Refusal(c.code), c.message) << c.code;
        // The second use must be refused in the same words. A check that ran only once and then
        // let the member through would pass the first line and fail here.
        EXPECT_EQ(Refusal(c.code), c.message) << "again: " << c.code;
    }
    EXPECT_EQ(Atlas::calls, 0);
    // A well-formed method must still work in the same domain after all these refusals.
    EXPECT_EQ(Eval("return Mar.Atlas.Distance(0, 0, 0, 1)"), "1.0");
}

TEST_F(MarshalKindsTest, NestedTablesCrossAndSelfReferenceIsRefused) {
    // The null Next of the last node leaves its key out of the table, so the chain reads 1, 2, 3
    // and then nil.
    EXPECT_EQ(Eval("local t = Mar.Atlas.Chain(3) return t.Value .. t.Next.Value .. t.Next.Next.Value .. "
                   "tostring(t.Next.Next.Next)"),
              "123nil");
    EXPECT_EQ(Eval("return Mar.Atlas.Sum({Value = 4, Next = {Value = 5, Next = {Value = 6}}})"), "15");
    // The cycle is met while writing a result here and while reading an argument in the next
    // check. Both directions must stop at the same place, Mar.Node.Next, and not run on without
    // end.
    EXPECT_EQ(Refusal("return Mar.Atlas.Loop()"), "zlua: Table value nests too deeply (Mar.Node.Next)");
    EXPECT_EQ(Refusal("local t = {Value = 1} t.Next = t return Mar.Atlas.Sum(t)"),
              "zlua: Table value nests too deeply (Mar.Node.Next)");
    // The message names the nested member and not the method, since the outer table itself was
    // fine.
    EXPECT_EQ(Refusal("return Mar.Atlas.Sum({Value = 1, Next = 5})"),
              "zlua: expected table for LuaMarshalType.Table (Mar.Node.Next), got number");
    // Nil is accepted for a shared pointer and arrives as null, so the sum is 0 + 2. Store refuses
    // nil because its structure is taken by value.
    EXPECT_EQ(Eval("return Mar.Atlas.Sum(nil) + Mar.Atlas.Sum({Value = 2})"), "2");
}

TEST_F(MarshalKindsTest, ManyValuesAndRefusalsLeaveNothingBehind) {
    // One call fails while its argument is read, the other while its result is being written, so
    // both directions are left half done many times.
    for (int i = 0; i < 200; ++i) {
        Refusal("Mar.Atlas.Store({Latitude = 1})");
        Refusal("return Mar.Atlas.Loop()");
    }
    // Each round sends a table out and back in, splits a structure into several results and makes
    // a userdata. The two collections at the end free what the script dropped before the counts
    // are read.
    const std::string churn =
        "for i = 1, 3000 do local t = Mar.Atlas.Last() Mar.Atlas.Store(t) local a, b = Mar.Atlas.Split() "
        "local s = Mar.Atlas.Shared() end collectgarbage() collectgarbage() return 1";
    Eval(churn);
    Frame();
    // Taken after one full run, so whatever is created once and kept is already counted. The
    // second run does the same work and must leave both numbers exactly equal.
    const auto before = Stats();
    Eval(churn);
    Frame();
    EXPECT_EQ(Stats().registryLength, before.registryLength);
    EXPECT_EQ(Stats().liveReferences, before.liveReferences);
}

}  // namespace
}  // namespace MarshalKinds
