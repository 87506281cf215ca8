/*
 * Builds a live script domain for tests and gives them C++ access to its Lua state. The
 * descriptions made here (a struct, an enumeration, two classes, a static host class and a
 * callable type) are handed to the binding as its type source before the domain is created, so
 * scripts can reach them by name. The fixture then captures the domain's state pointer by passing
 * a probe argument into a script call, and every later chunk runs directly on that state. The list
 * a script gives to the host lives in one static slot shared by the host methods and the fixture,
 * which empties it on teardown.
 */
#include "lua_bridge/binding/zlua_functions_test_support.h"

#include "lua_bridge/binding/type_list_source.h"
#include "lua_bridge/lua_ref_release_queue.h"
#include "lua_bridge/lua_value_traits.h"
#include "platform/engine/type_builder.h"

namespace BindingTest {

// The domain keeps its state to itself; an argument pushed into a call is where a test gets to see it.
struct StateProbe {
    // Where Push stores the state pointer. The target must stay valid until the call has pushed
    // its arguments; the fixture passes the address of its own member.
    lua_State** out;
};

}  // namespace BindingTest

template <>
struct ZLua::LuaValueTraits<BindingTest::StateProbe> {
    // Pushing nil creates no Lua object, which is what makes false correct here.
    static constexpr bool PushAllocates = false;
    static std::string_view TypeName() { return "probe"; }
    // Stores the state, then pushes nil so that the probe still takes up one argument slot. The
    // function called is Lua's type, which accepts nil but raises an error when it gets no
    // argument at all.
    static void Push(lua_State* L, const BindingTest::StateProbe& probe) {
        *probe.out = L;
        lua_pushnil(L);
    }
};

namespace BindingTest {
namespace {

using Platform::FieldKind;
using Platform::FieldType;
using Platform::Value;

FieldType IntList() {
    FieldType element{FieldKind::Int};
    FieldType list{FieldKind::List};
    list.element = std::make_shared<const FieldType>(element);
    return list;
}

// Describes a static method whose callable works on the raw Value span. Keep and Kept need this
// because they must see the list pointer itself, where a method taking std::vector works on
// converted elements.
Platform::MethodInfo RawStatic(std::string name, std::vector<FieldType> params, FieldType result,
                               std::function<Value(std::span<const Value>)> call) {
    Platform::MethodInfo method;
    method.name = std::move(name);
    method.isStatic = true;
    for (FieldType& param : params) {
        method.params.push_back(Platform::ParamInfo{std::move(param)});
    }
    method.result = std::move(result);
    // The first parameter is the instance pointer, which a static method has no use for.
    method.invoke = [call = std::move(call)](void*, std::span<const Value> args) { return call(args); };
    return method;
}

// Joins the results of a chunk as text; a raised error becomes "error: " and its message.
constexpr std::string_view RunnerSource = R"lua(
local chunk = ...
local results = table.pack(pcall(chunk))
if not results[1] then
    return "error: " .. tostring(results[2])
end
local out = {}
for i = 2, results.n do
    out[#out + 1] = tostring(results[i])
end
return table.concat(out, "|")
)lua";

// Refusals carry the calling line in front, as Lua's own errors do; the tables compare the message.
std::string WithoutPosition(const std::string& message) {
    // For "test:1: boom" the first ": " is at index 6, the head is "test:1" and its last colon is
    // at 4; what follows is all digits, so "boom" is returned. A message such as "zlua: argument
    // mismatch" has no second colon in its head and comes back whole.
    const size_t colon = message.find(": ");
    if (colon == std::string::npos || colon == 0) {
        return message;
    }
    const std::string_view head(message.data(), colon);
    const size_t lineColon = head.rfind(':');
    if (lineColon == std::string::npos || lineColon + 1 >= head.size()) {
        return message;
    }
    for (size_t i = lineColon + 1; i < head.size(); ++i) {
        if (head[i] < '0' || head[i] > '9') {
            return message;
        }
    }
    return message.substr(colon + 2);
}

}  // namespace

const Platform::TypeInfo& DescribeType(std::type_identity<Point>) {
    // A function-local static is built on first use and keeps its address, which matters because
    // the fixture passes pointers to these descriptions to the type source.
    static const Platform::TypeInfo info =
        Platform::TypeBuilder<Point>("Test.Point")
            .Struct()
            .Field("X", &Point::X)
            .Field("Y", &Point::Y)
            .Constructor<>()
            .Constructor<int32_t, int32_t>()
            .ToString(
                [](const Point& p) { return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")"; })
            .Build();
    return info;
}

const Platform::TypeInfo& DescribeType(std::type_identity<Color>) {
    static const Platform::TypeInfo info =
        Platform::DescribeEnum<Color>("Test.Color", {{"Red", 0}, {"Green", 1}, {"Blue", 2}});
    return info;
}

const Platform::TypeInfo& Animal::StaticType() {
    static const Platform::TypeInfo info = Platform::TypeBuilder<Animal>("Test.Animal")
                                               .Property("Name", [](const Animal& a) { return a.Name(); })
                                               .Build();
    return info;
}

const Platform::TypeInfo& Dog::StaticType() {
    static const Platform::TypeInfo info = Platform::TypeBuilder<Dog>("Test.Dog").Base<Animal>().Build();
    return info;
}

// Returns a reference so that Keep can assign the slot and the fixture can reset it. The static
// outlives each test, so a list left in it would be seen by the next one.
std::shared_ptr<Platform::ValueList>& Host::Kept() {
    static std::shared_ptr<Platform::ValueList> kept;
    return kept;
}

// Derives the callable type from the signature of std::function<void(int32_t)>, the parameter type
// of Host's Call method, so the two agree.
const Platform::TypeInfo& ActionOfInt() {
    return ZLua::ZLuaFunctions::CallableType(
        *Platform::ValueTraits<std::function<void(int32_t)>>::Type().signature);
}

const Platform::TypeInfo& Host::StaticType() {
    // The lambda lets the raw methods be appended to the built description before it becomes
    // const.
    static const Platform::TypeInfo info = [] {
        Platform::TypeInfo made =
            Platform::TypeBuilder<Host>("Test.Host")
                .StaticClass()
                .StaticMethod("Sum",
                              [](const std::vector<int32_t>& values) {
                                  // Summed in 64 bits, so that elements near the int32_t limits do
                                  // not overflow the total.
                                  int64_t sum = 0;
                                  for (const int32_t v : values) {
                                      sum += v;
                                  }
                                  return sum;
                              })
                .StaticMethod("Range",
                              [](int32_t n) {
                                  std::vector<int32_t> out;
                                  for (int32_t i = 0; i < n; ++i) {
                                      out.push_back(i);
                                  }
                                  return out;
                              })
                .StaticMethod("Names",
                              [] {
                                  return std::vector<std::string>{"ann", "bob"};
                              })
                .StaticMethod("SumX",
                              [](const std::vector<Point>& points) {
                                  int32_t sum = 0;
                                  for (const Point& p : points) {
                                      sum += p.X;
                                  }
                                  return sum;
                              })
                .StaticMethod("Call", [](const std::function<void(int32_t)>& f, int32_t v) { f(v); })
                .StaticMethod("MakeDog",
                              [](std::string name) { return std::make_shared<Dog>(std::move(name)); })
                .StaticMethod("MakeAnimal",
                              [](std::string name) { return std::make_shared<Animal>(std::move(name)); })
                .StaticMethod("DogName",
                              [](const std::shared_ptr<Dog>& dog) { return dog ? dog->Name() : ""; })
                .Build();
        // The host's own view of a list: kept as the very list the script handed over.
        made.methods.push_back(
            RawStatic("Keep", {IntList()}, FieldType{FieldKind::Void}, [](std::span<const Value> a) {
                // An argument that holds no list pointer clears the slot instead of leaving the
                // previous list in it.
                const auto* list = std::get_if<std::shared_ptr<Platform::ValueList>>(&a[0]);
                Kept() = list != nullptr ? *list : nullptr;
                return Value{};
            }));
        made.methods.push_back(RawStatic("Kept", {}, IntList(), [](std::span<const Value>) -> Value {
            if (!Kept()) {
                return std::monostate{};
            }
            return Kept();
        }));
        made.methods.push_back(
            RawStatic("KeptSum", {}, FieldType{FieldKind::Int}, [](std::span<const Value>) -> Value {
                int64_t sum = 0;
                // The conditional yields a temporary vector, so the loop walks a copy of the
                // items, or nothing when no list is kept. An item that is not an int64_t makes
                // std::get throw.
                for (const Value& v : Kept() ? Kept()->items : std::vector<Value>{}) {
                    sum += std::get<int64_t>(v);
                }
                return sum;
            }));
        return made;
    }();
    return info;
}

// The type source must be set before the domain is initialized. The Shutdown in between drops a
// domain left by earlier code, so the test starts with fresh script state.
ScriptFixture::ScriptFixture() {
    ZLua::ZLuaBinding::SetTypeSource(std::make_shared<BindingTests::TypeListSource>(
        std::vector{&DescribeType(std::type_identity<Point>{}), &DescribeType(std::type_identity<Color>{}),
                    &Animal::StaticType(), &Dog::StaticType(), &Host::StaticType(), &ActionOfInt()}));
    ZLua::ZLuaNative::Shutdown();
    ZLua::ZLuaNative::InitializeInternal(nullptr);
    domain = &ZLua::ZLuaNative::Domain();
    const int typeRef = domain->ReferenceFunction("_G", "type");
    // L is filled in while the argument is being pushed; until this call returns it is null and
    // must not be used.
    domain->Call<void>(typeRef, StateProbe{&L});
    // The reference served only to obtain L, so it is given back at once and does not linger in
    // the domain.
    domain->ReleaseReferences({ZLua::LuaPendingRef{domain->Id(), typeRef}});
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_getfield(L, -1, "__zlua_ud_kind");
    EXPECT_EQ(lua_type(L, -1), LUA_TFUNCTION) << "the domain was built without the binding";
    // Removes the function and the globals table, leaving the stack as it was.
    lua_pop(L, 2);
}

// The domain goes first, while the type source is still set; the kept list is dropped last.
ScriptFixture::~ScriptFixture() {
    ZLua::ZLuaNative::Shutdown();
    domain = nullptr;
    ZLua::ZLuaBinding::SetTypeSource(nullptr);
    Host::Kept().reset();
}

std::string ScriptFixture::Run(const std::string& code) {
    const int base = lua_gettop(L);
    // The runner is loaded first and the chunk above it, so the chunk becomes the runner's single
    // argument. If either fails to compile, its message is on top of the stack.
    if (luaL_loadbufferx(L, RunnerSource.data(), RunnerSource.size(), "=runner", "t") != LUA_OK ||
        luaL_loadbufferx(L, code.data(), code.size(), "=test", "t") != LUA_OK) {
        std::string message = lua_tostring(L, -1);
        lua_settop(L, base);
        return "error: " + message;
    }
    // The runner already catches errors of the chunk, so a failure here comes from the runner
    // itself, for example from a __tostring that raises.
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        std::string message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "?";
        lua_settop(L, base);
        return "error: " + message;
    }
    // The text is copied before the stack is cut back, since Lua may free the string once it is
    // popped.
    std::string out = lua_tostring(L, -1);
    lua_settop(L, base);
    return out;
}

// The expression is placed after a return, so statements do not fit here. If it fails to compile,
// Run's own "error: " text comes back with its position still inside.
std::string ScriptFixture::ErrorOf(const std::string& expression) {
    const std::string result = Run("local ok, err = pcall(function() return " + expression +
                                   " end)\nif ok then return '(no error)' end\nreturn tostring(err)");
    return WithoutPosition(result);
}

// An object with a finalizer survives the cycle that finalizes it; its memory is freed by the next
// one, hence two.
void ScriptFixture::Collect() {
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
}

void ScriptFixture::ReleasePending() {
    std::vector<ZLua::LuaPendingRef> batch;
    ZLua::LuaRefReleaseQueue::Instance().Drain(batch);
    domain->ReleaseReferences(batch);
}

}  // namespace BindingTest
