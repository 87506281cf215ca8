/*
 * Describes a set of small C++ types to the binding as TypeInfo records and starts a Lua
 * environment on them for each test. A record is built once, in a function-local static, and
 * handed out by reference, so records can point at one another. Most come straight from
 * TypeBuilder; shapes it cannot express, such as a write-only field or an indexer with two
 * indexes, are added to the built record before it is stored. TestTypeSource gathers the records,
 * the fixture installs it before the environment starts, and Refusal runs a snippet and returns
 * its error text. Callbacks kept by Counter are static and are cleared after each test.
 */
#include "lua_bridge/binding/binding_test_support.h"

#include <cmath>
#include <stdexcept>

#include "base/exceptions.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace CoreBinding {
namespace {

using Platform::FieldKind;
using Platform::FieldType;
using Platform::TypeBuilder;
using Platform::TypeInfo;
using Platform::Value;

// Integers travel inside a Value as int64_t, which is why the accessors written by hand below read
// them with std::get<int64_t> and narrow to int themselves.
FieldType IntField() {
    return FieldType{FieldKind::Int};
}

// A method whose parameters are given as field types, for shapes the builder cannot express.
Platform::MethodInfo RawStatic(std::string name, std::vector<FieldType> params,
                               std::function<Value(std::span<const Value>)> body,
                               FieldType result = FieldType{FieldKind::Void}) {
    Platform::MethodInfo method;
    method.name = std::move(name);
    method.isStatic = true;
    for (FieldType& type : params) {
        // `params` was taken by value, so its entries can be moved out without touching the
        // caller's list.
        method.params.push_back(Platform::ParamInfo{std::move(type)});
    }
    method.result = std::move(result);
    // The receiver pointer is dropped because the method is static. The arguments are a span that
    // owns nothing, so a body that wants to keep one has to copy it out, as KeepRaw does.
    method.invoke = [body = std::move(body)](void*, std::span<const Value> args) { return body(args); };
    return method;
}

// The case numbers follow the order of the alternatives in Value and must change with it. The
// prefix is what lets a script tell an integer from a float: 2 gives `int:2` and 1.5 gives
// `double:1.5`. Objects, lists and callables report just their kind, and a host reference needs a
// non-null type because its full name is read.
std::string Describe(const Value& value) {
    switch (value.index()) {
        case 0:
            return "nil";
        case 1:
            return std::get<bool>(value) ? "bool:true" : "bool:false";
        case 2:
            return "int:" + std::to_string(std::get<int64_t>(value));
        case 3:
            return fmt::format("double:{}", std::get<double>(value));
        case 4:
            return "string:" + std::get<std::string>(value);
        case 5:
            return "object";
        case 6:
            return "list";
        case 7:
            return "host:" + std::get<Platform::HostRef>(value).type->fullName;
        case 8:
            return "callable";
    }
    return "?";
}

}  // namespace

// The gap between 1 and 5 leaves numbers such as 3 that lie inside the range but name no member,
// which the refusal test relies on.
const TypeInfo& DescribeType(std::type_identity<Mode>) {
    static const TypeInfo type = Platform::DescribeEnum<Mode>("Test.Mode", {{"A", 0}, {"B", 1}, {"C", 5}});
    return type;
}

// The values are single bits that together make 7, so 8 contains no named bit.
const TypeInfo& DescribeType(std::type_identity<Color>) {
    static const TypeInfo type =
        Platform::DescribeFlags<Color>("Test.Color", {{"Red", 1}, {"Green", 2}, {"Blue", 4}});
    return type;
}

// Grow takes its receiver by non-const reference and writes to it: x = 1 with d = 2 leaves x = 3.
// Scaled and Add return a new Vec3 and leave their inputs alone. The constructor has no defaults,
// so it takes exactly three arguments.
const TypeInfo& DescribeType(std::type_identity<Vec3>) {
    static const TypeInfo type =
        TypeBuilder<Vec3>("Test.Vec3")
            .Struct()
            .Field("x", &Vec3::x)
            .Field("y", &Vec3::y)
            .Field("z", &Vec3::z)
            .Constructor<float, float, float>()
            .Method("Length", [](const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); })
            .Method("Scaled",
                    [](const Vec3& v, float f) {
                        return Vec3{v.x * f, v.y * f, v.z * f};
                    })
            .Method("Grow", [](Vec3& v, float d) { v.x += d; })
            .StaticMethod("Add",
                          [](Vec3 a, Vec3 b) {
                              return Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
                          })
            .ToString([](const Vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); })
            .Build();
    return type;
}

// The default belongs to the last parameter, so Tracked("a") has number 0 and the constructor
// accepts one or two arguments. It is written as int64_t because that is how a Value holds an
// integer.
const TypeInfo& DescribeType(std::type_identity<Tracked>) {
    static const TypeInfo type = TypeBuilder<Tracked>("Test.Tracked")
                                     .Struct()
                                     .Field("tag", &Tracked::tag)
                                     .Field("number", &Tracked::number)
                                     .Constructor<std::string, int>()
                                     .Defaults({int64_t{0}})
                                     .Build();
    return type;
}

// As a structure, Big is returned by value from its constructor, where Counter's constructors
// return a shared_ptr. Refusal tests expect Test.Big() to fail on the size of the payload.
const TypeInfo& DescribeType(std::type_identity<Big>) {
    static const TypeInfo type =
        TypeBuilder<Big>("Test.Big").Struct().Constructor([] { return Big{}; }).Build();
    return type;
}

// No constructor is registered, so scripts get a Mover from Counter.MakeMover, which attaches it
// to a game object. GetTypeInfo returns this same record, so both ways of asking for the type give
// one address.
const TypeInfo& Mover::StaticType() {
    static const TypeInfo type = TypeBuilder<Mover>("Test.Mover")
                                     .Base<Platform::MonoBehaviour>()
                                     .ScriptField("speed", &Mover::speed)
                                     .Method("Move", &Mover::Move)
                                     .Build();
    return type;
}

const TypeInfo& Mover::GetTypeInfo() const {
    return StaticType();
}

const TypeInfo& DescribeType(std::type_identity<Counter>) {
    // The lambda leaves room for a step after Build: KeepRaw is appended to the finished record
    // before it becomes the constant static.
    static const TypeInfo type = [] {
        TypeBuilder<Counter> builder("Test.Counter");
        // Alias and Defaults apply to the method just before them, so their place in the chain
        // matters. The default 2 is Scale's `times`: with a count of 5, Scale(1.5) gives 5 * 1.5 *
        // 2 = 15. The indexer uses at(), so an index past the end throws, and so does a negative
        // one, which turns into a huge size_t. Fire needs an earlier Keep, since calling an empty
        // std::function throws, and Drop empties it again. TakeCounter and TakeMover return -1 for
        // a null argument.
        builder.Constructor([] { return std::make_shared<Counter>(); })
            .Constructor([](int start) { return std::make_shared<Counter>(start); })
            .ScriptField("count", &Counter::count)
            .Property(
                "Label", [](const Counter& c) { return c.label; },
                [](Counter& c, const std::string& label) { c.label = label; })
            .Property("Twice", [](const Counter& c) { return c.count * 2; })
            .StaticField("Limit", &Counter::limit)
            .StaticField("Created", &Counter::created, true)
            .StaticProperty("Version", [] { return 3; })
            .Method("Add", [](Counter& c, int n) { return c.count += n; })
            .Method("Inc", [](Counter& c) { return ++c.count; })
            .Alias("Increment")
            .Method("Reset", [](Counter& c) { c.count = 0; })
            .Method("Describe", [](Counter&, int) { return std::string("int"); })
            .Method("Describe", [](Counter&, double) { return std::string("double"); })
            .Method("Describe", [](Counter&, const std::string&) { return std::string("string"); })
            .Method("Describe", [](Counter&, std::shared_ptr<Counter>) { return std::string("counter"); })
            .Method("Pick", [](Counter&, int, double) { return std::string("int,double"); })
            .Method("Pick", [](Counter&, double, int) { return std::string("double,int"); })
            .Method("Wide", [](Counter&, int32_t) { return std::string("int32"); })
            .Method("Wide", [](Counter&, int64_t) { return std::string("int64"); })
            .Method("Real", [](Counter&, float) { return std::string("float"); })
            .Method("Real", [](Counter&, double) { return std::string("double"); })
            .Method("Scale", [](Counter& c, double factor, int times) { return c.count * factor * times; })
            .Defaults({int64_t{2}})
            .Method("Fail",
                    [](Counter&) -> int { throw System::InvalidOperationException("counter failed"); })
            .Indexer([](const Counter& c, int i) { return c.cells.at(static_cast<size_t>(i)); },
                     [](Counter& c, int i, int v) { c.cells.at(static_cast<size_t>(i)) = v; })
            .StaticMethod("Sum", [](int a, int b) { return a + b; })
            .StaticMethod("TakeInt", [](int n) { return n; })
            .StaticMethod("TakeByte", [](uint8_t n) { return static_cast<int>(n); })
            .StaticMethod("TakeLong", [](int64_t n) { return n; })
            .StaticMethod("TakeDouble", [](double d) { return d; })
            .StaticMethod("TakeBool", [](bool b) { return b; })
            .StaticMethod("TakeString", [](const std::string& s) { return s; })
            .StaticMethod("TakeBytes",
                          [](const std::vector<uint8_t>& bytes) {
                              // Returning the bytes in reverse, 1 2 3 as 3 2 1, shows that they
                              // were really unpacked and packed again. Building from iterators
                              // keeps zero bytes, and empty input gives an empty result.
                              std::vector<uint8_t> reversed(bytes.rbegin(), bytes.rend());
                              return reversed;
                          })
            .StaticMethod("TakeMode", [](Mode m) { return static_cast<int>(m); })
            .StaticMethod("TakeColor", [](Color c) { return static_cast<int>(c); })
            .StaticMethod("TakeVec", [](Vec3 v) { return v.x + v.y + v.z; })
            .StaticMethod("TakeCounter", [](std::shared_ptr<Counter> c) { return c ? c->count : -1; })
            .StaticMethod("Same", [](std::shared_ptr<Counter> c) { return c; })
            .StaticMethod("TakeMover", [](Platform::Ref<Mover> m) { return m ? m->speed : -1.0f; })
            .StaticMethod("MakeMover",
                          [] {
                              // The raw pointer is not kept and nothing here destroys the game
                              // object. DestroyMover finds it again through the component, and
                              // DestroyImmediate acts within the call, so script handles to the
                              // Mover are dead as soon as it returns.
                              auto* go = Platform::GameObject::Create("Mover");
                              return Platform::Ref<Mover>(go->AddComponent<Mover>());
                          })
            .StaticMethod(
                "DestroyMover",
                [](Platform::Ref<Mover> m) { Platform::Object::DestroyImmediate(m->GetGameObject()); })
            .StaticMethod("Call", [](std::function<int(int)> f, int n) { return f(n); })
            .StaticMethod("Keep", [](std::function<void(int)> f) { Counter::kept = std::move(f); })
            .StaticMethod("Fire", [](int n) { Counter::kept(n); })
            .StaticMethod("Drop", [] { Counter::kept = nullptr; })
            .StaticMethod("MakeCallback", [] { return std::function<int(int)>([](int n) { return n + 1; }); })
            .ToString([](const Counter& c) { return fmt::format("Counter({})", c.count); });
        TypeInfo info = builder.Build();
        auto oneInt = std::make_shared<Platform::CallableSignature>();
        oneInt->fullName = "System.Action`1[System.Int32]";
        oneInt->params = {IntField()};
        FieldType callable{FieldKind::Callable};
        // The signature must be set before `callable` is put into the parameter list below,
        // because the list holds a copy.
        callable.signature = oneInt;
        // Keep receives its callback as a std::function, while this method stores the Callable
        // itself. The shared_ptr keeps it alive after the call until TearDown resets it. std::get
        // throws if the argument holds another alternative, such as nil.
        info.methods.push_back(RawStatic("KeepRaw", {callable}, [](std::span<const Value> args) {
            Counter::keptRaw = std::get<std::shared_ptr<Platform::Callable>>(args[0]);
            return Value{};
        }));
        return info;
    }();
    return type;
}

// Derived declares Name again but not Who, so the returned text shows whether a call reached the
// derived method or an inherited one. Base has no constructor of its own.
const TypeInfo& DescribeType(std::type_identity<Base>) {
    static const TypeInfo type = TypeBuilder<Base>("Test.Base")
                                     .Method("Name", [](Base&) { return std::string("base"); })
                                     .Method("Who", [](Base&) { return std::string("base-who"); })
                                     .Build();
    return type;
}

const TypeInfo& DescribeType(std::type_identity<Derived>) {
    static const TypeInfo type = [] {
        TypeInfo info = TypeBuilder<Derived>("Test.Derived")
                            .Constructor([] { return std::make_shared<Derived>(); })
                            .Method("Name", [](Derived&) { return std::string("derived"); })
                            .Extension<DerivedExtensions>()
                            .Build();
        // Asking for Base's record here builds it if needed, and as a static it keeps its address
        // for as long as this pointer is used.
        info.base = &DescribeType(std::type_identity<Base>{});
        // The void pointer has to become a Derived pointer first. Casting it straight to Base
        // would skip the address adjustment the compiler makes when the base part does not sit at
        // the start of the object.
        info.toBase = [](void* self) -> void* { return static_cast<Base*>(static_cast<Derived*>(self)); };
        return info;
    }();
    return type;
}

// The first parameter of Shout is the object it is called on and is ignored; just the text counts,
// so "hey" gives "HEY!".
const TypeInfo& DescribeType(std::type_identity<DerivedExtensions>) {
    static const TypeInfo type =
        TypeBuilder<DerivedExtensions>("Test.DerivedExtensions")
            .StaticClass()
            .StaticMethod("Shout",
                          [](std::shared_ptr<Derived>, const std::string& text) {
                              std::string loud = text;
                              for (char& c : loud) {
                                  // toupper is undefined for negative values other than EOF, which
                                  // a plain char above 127 can be, hence the step through unsigned
                                  // char.
                                  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                              }
                              return loud + "!";
                          })
            .Build();
    return type;
}

const TypeInfo& DescribeType(std::type_identity<Sealed>) {
    static const TypeInfo type = TypeBuilder<Sealed>("Test.Sealed")
                                     .Constructor<>()
                                     .Method("Hello", [](Sealed&) { return std::string("hi"); })
                                     .Build();
    return type;
}

// The members are filled in by hand because each lacks one accessor: `fixed` has no setter, `sink`
// and `Secret` have no getter. The refusals follow from which one is empty.
const TypeInfo& DescribeType(std::type_identity<Gadget>) {
    static const TypeInfo type = [] {
        TypeInfo info = TypeBuilder<Gadget>("Test.Gadget").Constructor<>().Build();
        Platform::MemberInfo readOnlyField;
        readOnlyField.name = "fixed";
        readOnlyField.type = IntField();
        readOnlyField.isField = true;
        readOnlyField.get = [](const void*) { return Value{int64_t{1}}; };
        Platform::MemberInfo writeOnlyField;
        writeOnlyField.name = "sink";
        writeOnlyField.type = IntField();
        writeOnlyField.isField = true;
        writeOnlyField.set = [](void* self, const Value& v) {
            static_cast<Gadget*>(self)->hidden = static_cast<int>(std::get<int64_t>(v));
        };
        // The copy keeps the setter of `sink`. Clearing isField is what turns the message from a
        // write-only field into a property without a getter.
        Platform::MemberInfo writeOnlyProperty = writeOnlyField;
        writeOnlyProperty.name = "Secret";
        writeOnlyProperty.isField = false;
        info.members = {readOnlyField, writeOnlyField, writeOnlyProperty};
        // Parameters that cannot cross, for the refusals of such types.
        info.methods.push_back(RawStatic("TakeVoid", {FieldType{FieldKind::Void}},
                                         [](std::span<const Value>) { return Value{}; }));
        info.methods.push_back(RawStatic("TakeUntyped", {FieldType{FieldKind::Object}},
                                         [](std::span<const Value>) { return Value{}; }));
        info.methods.push_back(RawStatic("TakeInvalid", {FieldType{static_cast<FieldKind>(99)}},
                                         [](std::span<const Value>) { return Value{}; }));
        // Unlike the parameter of TakeUntyped, this object type names its class. It does so
        // through a lambda because Gadget's record is still being built here, and calling
        // DescribeType for it now would enter the same static initialisation again, which is
        // undefined.
        FieldType object{FieldKind::Object, [] { return &DescribeType(std::type_identity<Gadget>{}); }};
        info.methods.push_back(RawStatic(
            "Unnamed", {},
            [](std::span<const Value>) {
                // The reference carries an object but a null type, so the binding has nothing to
                // register it under.
                return Value{Platform::HostRef{nullptr, std::make_shared<int>(1)}};
            },
            object));
        return info;
    }();
    return type;
}

// The two indexes go straight into `cells`, first then second, so get(1, 2) reads cells[1][2].
// Callers have to stay inside its bounds.
const TypeInfo& DescribeType(std::type_identity<Grid>) {
    static const TypeInfo type = [] {
        TypeInfo info = TypeBuilder<Grid>("Test.Grid").Constructor<>().Build();
        Platform::IndexerInfo indexer;
        indexer.indexes = {IntField(), IntField()};
        indexer.value = IntField();
        indexer.get = [](void* self, std::span<const Value> at) {
            auto& grid = *static_cast<Grid*>(self);
            return Value{int64_t{grid.cells[std::get<int64_t>(at[0])][std::get<int64_t>(at[1])]}};
        };
        indexer.set = [](void* self, std::span<const Value> at, const Value& v) {
            auto& grid = *static_cast<Grid*>(self);
            grid.cells[std::get<int64_t>(at[0])][std::get<int64_t>(at[1])] =
                static_cast<int>(std::get<int64_t>(v));
        };
        info.indexer = indexer;
        return info;
    }();
    return type;
}

// The indexer is declared with its types, but both accessors stay empty. That gives a type where
// indexing is recognised and then refused, in contrast to Sealed, which has no indexer.
const TypeInfo& DescribeType(std::type_identity<Blank>) {
    static const TypeInfo type = [] {
        TypeInfo info = TypeBuilder<Blank>("Test.Blank").Constructor<>().Build();
        Platform::IndexerInfo indexer;
        indexer.indexes = {IntField()};
        indexer.value = IntField();
        info.indexer = indexer;
        return info;
    }();
    return type;
}

const TypeInfo& DescribeType(std::type_identity<Grumpy>) {
    static const TypeInfo type =
        TypeBuilder<Grumpy>("Test.Grumpy")
            .Constructor<>()
            .ToString([](const Grumpy&) -> std::string { throw std::runtime_error("no"); })
            .Build();
    return type;
}

// Both overloads have the same parameter list, so no argument can tell them apart. The results 1
// and 2 would show which one ran if a call got through.
const TypeInfo& DescribeType(std::type_identity<Dup>) {
    static const TypeInfo type = TypeBuilder<Dup>("Test.Dup")
                                     .Constructor<>()
                                     .Method("Twin", [](Dup&, int) { return 1; })
                                     .Method("Twin", [](Dup&, int) { return 2; })
                                     .Build();
    return type;
}

// The constructors mirror each other, so (1, 1.5) selects the first, (1.5, 1) the second, and two
// integers fit both equally well.
const TypeInfo& DescribeType(std::type_identity<Pair>) {
    static const TypeInfo type =
        TypeBuilder<Pair>("Test.Pair")
            .Constructor([](int, double) { return std::make_shared<Pair>("int,double"); })
            .Constructor([](double, int) { return std::make_shared<Pair>("double,int"); })
            .Property("kind", [](const Pair& p) { return p.kind; })
            .Build();
    return type;
}

const TypeInfo& DescribeType(std::type_identity<Outer>) {
    static const TypeInfo type = TypeBuilder<Outer>("Test.Outer").StaticClass().Build();
    return type;
}

// The link to Outer is made by the dotted name alone; neither record points at the other.
const TypeInfo& DescribeType(std::type_identity<Inner>) {
    static const TypeInfo type =
        TypeBuilder<Inner>("Test.Outer.Inner").StaticClass().StaticMethod("Id", [] { return 7; }).Build();
    return type;
}

// Taking a Value leaves the argument in the form the binding gave it. Echo sends it back for a
// round trip, and Describe names the alternative it arrived as.
const TypeInfo& DescribeType(std::type_identity<Probe>) {
    static const TypeInfo type = TypeBuilder<Probe>("Probe")
                                     .StaticClass()
                                     .StaticMethod("Echo", [](Value v) { return v; })
                                     .StaticMethod("Describe", [](Value v) { return Describe(v); })
                                     .Build();
    return type;
}

// A new type needs an entry here before scripts can find it by name. The source holds plain
// pointers, which stay valid because the records are statics. DerivedExtensions is not listed;
// Derived names it through Extension.
TestTypeSource::TestTypeSource()
    : TypeListSource({
          &DescribeType(std::type_identity<Mode>{}),
          &DescribeType(std::type_identity<Color>{}),
          &DescribeType(std::type_identity<Vec3>{}),
          &DescribeType(std::type_identity<Tracked>{}),
          &DescribeType(std::type_identity<Big>{}),
          &DescribeType(std::type_identity<Counter>{}),
          &DescribeType(std::type_identity<Base>{}),
          &DescribeType(std::type_identity<Derived>{}),
          &DescribeType(std::type_identity<Sealed>{}),
          &DescribeType(std::type_identity<Gadget>{}),
          &DescribeType(std::type_identity<Grid>{}),
          &DescribeType(std::type_identity<Blank>{}),
          &DescribeType(std::type_identity<Grumpy>{}),
          &DescribeType(std::type_identity<Dup>{}),
          &DescribeType(std::type_identity<Pair>{}),
          &DescribeType(std::type_identity<Outer>{}),
          &DescribeType(std::type_identity<Inner>{}),
          &DescribeType(std::type_identity<Probe>{}),
          &Mover::StaticType(),
      }) {}

// The type source is installed before the environment starts, and the environment must run before
// `require` can be called. That call defines the BindTest global on which Refusal depends.
void BindingFixture::SetUp() {
    ZLua::ZLuaBinding::SetTypeSource(std::make_shared<TestTypeSource>());
    // The gsub removes a leading position, so `chunk:1: counter failed` becomes `counter failed`.
    // The parentheses around it drop gsub's second result, the number of replacements, and
    // tostring lets an error value that is not a string through.
    AddModule("BindTest", R"lua(
BindTest = {}
function BindTest.refusal(f)
    local ok, e = pcall(f)
    if ok then return "no error" end
    return (tostring(e):gsub("^[^\n]-:%d+: ", ""))
end
)lua");
    StartEnv();
    Framework::GLuaEnv::GetFunction<void(const std::string&)>("_G", "require")("BindTest");
}

void BindingFixture::TearDown() {
    // Both callbacks are static and may hold a script function of this test's environment, so
    // leaving them set would carry it over into the next test.
    Counter::kept = nullptr;
    Counter::keptRaw.reset();
    ZLua::ZLuaBinding::SetTypeSource(nullptr);
}

// The result is `no error` if the snippet runs through; values it returns are dropped. The line
// break before `end` keeps a trailing Lua comment in `code` from swallowing it.
std::string BindingFixture::Refusal(const std::string& code) {
    return Eval("return BindTest.refusal(function() " + code + "\nend)");
}

}  // namespace CoreBinding
