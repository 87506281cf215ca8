// The editor annotations and the reference written from type descriptions: what each kind of member
// becomes, and that the annotation files are Lua that loads and runs.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lua_bridge/api_docs/api_model.h"
#include "lua_bridge/api_docs/lua_annotation_writer.h"
#include "lua_bridge/api_docs/markdown_api_writer.h"
#include "platform/engine/type_builder.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using testing::HasSubstr;
using testing::Not;

namespace ApiFixture {

// Describes a handful of made-up host types, turns them into an API model, and checks the model
// itself, the Lua annotation files and the Markdown reference produced from it. The DescribeType
// overloads keep their descriptions in function-local statics, so the addresses collected by
// FixtureModel stay valid for the whole run. The tests share no state beyond those descriptions:
// they call FixtureModel themselves and pass the result to TypeNamed or to a writer. Expected
// texts follow from the descriptions, so changing a member there means changing the model,
// annotation and Markdown expectations together.
enum class Suit { Hearts = 0, Spades = 3 };

class Part {
  public:
    virtual ~Part() = default;
};

class Reel : public Part {
  public:
    int stops = 5;
    // A function-valued member: the model reports it as a callback, and the writers mark it as an
    // event that a script sets.
    std::function<void(int, const std::string&)> onStop;
};

// These four classes are empty because the output depends on what their descriptions say, not on
// the C++ members.
class Machine {};
class Hidden {};
class Config {};
class Ints {};

// The description lists "end" = 4 although Suit has no such enumerator. `end` is a Lua keyword, so
// this entry forces the bracketed form `["end"] = 4` in the annotation file. The
// std::type_identity argument lets the overload be found by argument-dependent lookup, through the
// namespace of Suit.
const Platform::TypeInfo& DescribeType(std::type_identity<Suit>) {
    static const Platform::TypeInfo type =
        Platform::DescribeEnum<Suit>("Slots.Suit", {{"Hearts", 0}, {"Spades", 3}, {"end", 4}});
    return type;
}

// Has a description but is not in the list of FixtureModel. Reel's Owner returns it, which shows
// that a result of an unlisted type becomes `any` and that its name does not reach the reference.
const Platform::TypeInfo& DescribeType(std::type_identity<Hidden>) {
    static const Platform::TypeInfo type = Platform::TypeBuilder<Hidden>("Secret.Hidden").Build();
    return type;
}

const Platform::TypeInfo& DescribeType(std::type_identity<Part>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<Part>("Slots.Part").Method("Name", [](Part&) { return std::string(); }).Build();
    return type;
}

// The richest description: two constructors, a writable field, a getter-only property, an event,
// overloads, an alias, a default argument and a method named by a Lua keyword.
const Platform::TypeInfo& DescribeType(std::type_identity<Reel>) {
    // A lambda that is called at once builds the value, because the base has to be set after
    // Build() while the static itself is const.
    static const Platform::TypeInfo type = [] {
        // The order of the chain matters. Alias("Roll") applies to the one-argument Spin just
        // before it, so Roll has that signature and not the two-argument one. Defaults({1.5})
        // applies to Land and fills its last parameter, which makes arg2 optional and leaves arg1
        // required.
        Platform::TypeInfo info =
            Platform::TypeBuilder<Reel>("Slots.Reel")
                .Constructor([] { return std::make_shared<Reel>(); })
                .Constructor([](int stops) {
                    auto reel = std::make_shared<Reel>();
                    reel->stops = stops;
                    return reel;
                })
                .ScriptField("Stops", &Reel::stops)
                .Property("Size", [](const Reel& r) { return r.stops * 2; })
                .Property(
                    "OnStop", [](const Reel& r) { return r.onStop; },
                    [](Reel& r, std::function<void(int, const std::string&)> f) { r.onStop = std::move(f); })
                .Method("Spin", [](Reel&, int n) { return n; })
                .Alias("Roll")
                .Method("Spin", [](Reel&, int n, double speed) { return static_cast<int>(n * speed); })
                .Method("Land", [](Reel&, Suit, double) { return std::vector<uint8_t>{}; })
                .Defaults({1.5})
                .Method("Owner", [](Reel&) { return std::make_shared<Hidden>(); })
                .Method("end", [](Reel&) {})
                .Build();
        // Described as its base, as engine objects name theirs.
        info.base = &DescribeType(std::type_identity<Part>{});
        return info;
    }();
    return type;
}

// Covers static members: a getter without a setter, a result of a described type, and a function
// parameter whose own parameter is a shared_ptr, which must read as `fun(arg1: Slots.Reel):
// boolean`.
const Platform::TypeInfo& DescribeType(std::type_identity<Machine>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<Machine>("Slots.Machine")
            .StaticClass()
            .StaticProperty("Lines", [] { return 20; })
            .StaticMethod("Find", [](const std::string&) { return std::make_shared<Reel>(); })
            .StaticMethod("Each", [](std::function<bool(std::shared_ptr<Reel>)>) {})
            .Build();
    return type;
}

// Its name lies inside that of another type, so the Lua table Slots.Machine must exist before
// Slots.Machine.Config can be assigned.
const Platform::TypeInfo& DescribeType(std::type_identity<Config>) {
    static const Platform::TypeInfo type = Platform::TypeBuilder<Config>("Slots.Machine.Config")
                                               .StaticClass()
                                               .StaticProperty("Name", [] { return std::string("x"); })
                                               .Build();
    return type;
}

// The full name cannot be written as a Lua path. The class name replaces the backtick and both
// brackets with underscores and keeps the dots: System.List`1[System.Int32] becomes
// System.List_1_System.Int32_.
const Platform::TypeInfo& DescribeType(std::type_identity<Ints>) {
    static const Platform::TypeInfo type = Platform::TypeBuilder<Ints>("System.List`1[System.Int32]")
                                               .Constructor([] { return std::make_shared<Ints>(); })
                                               .Method("Add", [](Ints&, int) {})
                                               .Build();
    return type;
}

}  // namespace ApiFixture

namespace {

using namespace ApiFixture;

// Seven entries give six types, since Reel appears twice. Reel also comes before its base Part, so
// the model must not rely on bases being listed first.
ZLua::ApiModel FixtureModel() {
    const std::vector<const Platform::TypeInfo*> types = {
        &Platform::TypeOf<Reel>(),    &Platform::TypeOf<Part>(),   &Platform::TypeOf<Suit>(),
        &Platform::TypeOf<Machine>(), &Platform::TypeOf<Config>(), &Platform::TypeOf<Ints>(),
        &Platform::TypeOf<Reel>(),  // listed twice: described once
    };
    return ZLua::ApiModel::Build(types);
}

// Throws when the name is missing, so a test fails with that name instead of reading an unrelated
// type. Callers keep the model in a local while they use the result.
const ZLua::ApiType& TypeNamed(const ZLua::ApiModel& model, const std::string& fullName) {
    for (const auto& type : model.Types()) {
        if (type.fullName == fullName) {
            return type;
        }
    }
    throw std::runtime_error("no type " + fullName);
}

TEST(ApiModelTest, MembersAreDescribedAsScriptsSeeThem) {
    const ZLua::ApiModel model = FixtureModel();
    ASSERT_EQ(model.Types().size(), 6u);
    // The System type has no Lua path, so it adds no top-level table.
    EXPECT_EQ(model.Tables(), std::vector<std::string>{"Slots"});

    const ZLua::ApiType& reel = TypeNamed(model, "Slots.Reel");
    EXPECT_EQ(reel.base, "Slots.Part");
    EXPECT_EQ(reel.constructors.size(), 2u);
    std::vector<std::string> fields;
    for (const auto& field : reel.fields) {
        // Folding name, type and flags into one string lets a single comparison check them along
        // with the declaration order.
        fields.push_back(field.name + ":" + field.type + (field.isCallback ? ":event" : "") +
                         (field.canWrite ? "" : ":read-only"));
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"Stops:integer", "Size:integer:read-only",
                                                "OnStop:fun(arg1: integer, arg2: string):event"}));
    std::vector<std::string> methods;
    for (const auto& method : reel.methods) {
        std::string params;
        for (const auto& p : method.params) {
            params += p.name + (p.optional ? "?" : "") + ":" + p.type + " ";
        }
        methods.push_back(method.name + "(" + params + ")" + method.result +
                          (method.isAlias ? " alias" : ""));
    }
    // A byte vector is described as a Lua string, and the alias stands directly after the method
    // it renames.
    EXPECT_EQ(methods,
              (std::vector<std::string>{"Spin(arg1:integer )integer", "Roll(arg1:integer )integer alias",
                                        "Spin(arg1:integer arg2:number )integer",
                                        "Land(arg1:Slots.Suit arg2?:number )string", "Owner()any", "end()"}));

    const ZLua::ApiType& machine = TypeNamed(model, "Slots.Machine");
    EXPECT_EQ(machine.kind, ZLua::ApiTypeKind::StaticClass);
    // Methods keep their declaration order: index 0 is Find and index 1 is Each.
    EXPECT_EQ(machine.methods.at(1).params.at(0).type, "fun(arg1: Slots.Reel): boolean");
    EXPECT_TRUE(machine.methods.at(0).isStatic);

    const ZLua::ApiType& ints = TypeNamed(model, "System.List`1[System.Int32]");
    EXPECT_EQ(ints.className, "System.List_1_System.Int32_");
    EXPECT_EQ(ints.luaPath, "");
    EXPECT_EQ(TypeNamed(model, "Slots.Suit").enumValues.size(), 3u);
}

TEST(LuaAnnotationWriterTest, EveryKindOfMemberGetsItsAnnotation) {
    const auto files = ZLua::LuaAnnotationWriter::Write(FixtureModel());
    ASSERT_TRUE(files.contains("Slots.lua"));
    ASSERT_TRUE(files.contains(ZLua::LuaAnnotationWriter::GLOBALS_FILE));
    ASSERT_TRUE(files.contains(ZLua::LuaAnnotationWriter::ZLUA_FILE));
    const std::string& slots = files.at("Slots.lua");
    // Fragments that span several lines also pin the order and adjacency of the annotations. The
    // second Spin has no function of its own here: it becomes an `@overload` line above the first.
    for (const char* expected : {
             "---@meta\n",
             "\nSlots = {}\n",
             "---@class Slots.Reel : Slots.Part\n---@field Stops integer\n---@field Size integer read-only\n"
             "---@field OnStop fun(arg1: integer, arg2: string) event: set a function\n"
             "---@overload fun(): Slots.Reel\n---@overload fun(arg1: integer): Slots.Reel\nSlots.Reel = {}\n",
             "---@param arg1 integer\n---@return integer\n"
             "---@overload fun(self: Slots.Reel, arg1: integer, arg2: number): integer\n"
             "function Slots.Reel:Spin(arg1) end\n",
             "function Slots.Reel:Roll(arg1) end\n",
             "---@param arg1 Slots.Suit\n---@param arg2? number\n---@return string\n"
             "function Slots.Reel:Land(arg1, arg2) end\n",
             "Slots.Reel[\"end\"] = function(self) end\n",
             "---@field Lines integer static, read-only\nSlots.Machine = {}\n",
             "---@param arg1 string\n---@return Slots.Reel\nfunction Slots.Machine.Find(arg1) end\n",
             "---@class Slots.Machine.Config\n",
             "---@enum Slots.Suit\nSlots.Suit = {\n    Hearts = 0,\n    Spades = 3,\n    [\"end\"] = 4,\n}\n",
         }) {
        EXPECT_THAT(slots, HasSubstr(expected));
    }
    // A type without a Lua name is annotated, with its methods as fields, but never assigned.
    EXPECT_THAT(
        files.at(ZLua::LuaAnnotationWriter::GLOBALS_FILE),
        HasSubstr("---@class System.List_1_System.Int32_\n---@overload fun(): System.List_1_System.Int32_\n"
                  "---@field Add fun(self: System.List_1_System.Int32_, arg1: integer)\nlocal _ = {}\n"));
    // Creating the outer table later would replace it and lose the Config entry.
    EXPECT_LT(slots.find("Slots.Machine = {}"), slots.find("Slots.Machine.Config = {}"));
}

TEST(LuaAnnotationWriterTest, TheFilesAreLuaThatCompilesAndRuns) {
    TestSupport::TempDir dir;
    const auto files = ZLua::LuaAnnotationWriter::Write(FixtureModel());
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        TestSupport::WriteFile(dir / name, text);
        const std::string path = (dir / name).string();
        // `luac -p` only parses, so a syntax error shows up as a nonzero exit code and no compiled
        // file is written.
        EXPECT_EQ(TestSupport::ChildProcess::Run({.args = {"/usr/bin/luac5.4", "-p", path}},
                                                 std::chrono::seconds(30)),
                  0);
        // Run as well: every table is made before anything is put into it.
        EXPECT_EQ(
            TestSupport::ChildProcess::Run({.args = {"/usr/bin/lua5.4", path}}, std::chrono::seconds(30)), 0);
    }
}

TEST(MarkdownApiWriterTest, TheReferenceListsEveryTypeWithItsMembers) {
    const std::string text = ZLua::MarkdownApiWriter::Write(FixtureModel());
    // Five of the six types fall under Slots; the list type is the sixth. Its name contains a
    // backtick, so its code span needs double backticks, and here the name keeps its original
    // spelling.
    for (const char* expected : {
             "the 6 host types",
             "- [Slots](#slots): 5 types\n",
             "- `` System.List`1[System.Int32]() ``\n",
             "\n### Slots.Reel\n\nclass, based on `Slots.Part`\n",
             "| `Stops` | `integer` | read, write |\n",
             "| `OnStop` | `fun(arg1: integer, arg2: string)` | read, write; event: set a function |\n",
             "- `Slots.Reel(arg1: integer)`\n",
             "- `obj:Spin(arg1: integer, arg2: number): integer`\n",
             "- `obj:Roll(arg1: integer): integer` (another name of the one above)\n",
             "- `Slots.Machine.Find(arg1: string): Slots.Reel`\n",
             "| `Spades` | 3 |\n",
             "; not reachable by name",
         }) {
        EXPECT_THAT(text, HasSubstr(expected));
    }
    EXPECT_THAT(text, Not(HasSubstr("Secret.Hidden")));
}

}  // namespace
