// Generic host types and methods as downloaded scripts use them, through the real binding and the type
// manifest: closing the open definitions to the types the host has, closing GetComponent<T> and
// AddComponent<T> with zlua.inflate or with leading System.Type values, and every refusal with its exact
// message, the VM usable after it and nothing done.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/z_lua_type_manifest.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace {

using Platform::FieldKind;
using Platform::FieldType;
using Platform::GenericArgs;
using Platform::MethodInfo;
using Platform::TypeInfo;
using Platform::Value;

// Static generic methods, which no engine type has: Describe<T>(n), Describe<A, B>(), a closer that
// throws and one that has nothing to give.
class Maker {
  public:
    // The descriptor is built on the first call and the same object is returned from then on, so
    // TestSource can hand out its address.
    static const TypeInfo& StaticType();
};

// Makes a closed static method with the given parameters whose string result comes from `text`.
// The instance pointer is ignored, and `text` reads its arguments by position and type without
// checking them, so `params` must declare exactly what it reads.
std::shared_ptr<const MethodInfo> StaticText(std::vector<Platform::ParamInfo> params,
                                             std::function<std::string(std::span<const Value>)> text) {
    auto method = std::make_shared<MethodInfo>();
    method->name = "Describe";
    method->isStatic = true;
    method->params = std::move(params);
    method->result = FieldType{FieldKind::String};
    method->invoke = [text = std::move(text)](void*, std::span<const Value> args) {
        return Value(text(args));
    };
    return method;
}

const TypeInfo& Maker::StaticType() {
    // Two definitions share the name Describe and differ in their number of type parameters, so
    // the count of type arguments picks one. Nothing has a check that accepts every type, which
    // lets a call get past the constraint and reach the closer that returns null.
    static const TypeInfo type =
        Platform::TypeBuilder<Maker>("Test.Generics.Maker")
            .StaticClass()
            .GenericMethod(
                "Describe", 1, nullptr,
                [](GenericArgs typeArgs) {
                    // The name is copied into the closure, so the closed method needs nothing from
                    // typeArgs once the closer has returned. Closed with System.Int32 and called
                    // with 5, it gives "System.Int32:5".
                    const std::string name = typeArgs[0]->fullName;
                    return StaticText({Platform::ParamInfo{FieldType{FieldKind::Int}, std::nullopt}},
                                      [name](std::span<const Value> args) {
                                          return name + ":" + std::to_string(std::get<int64_t>(args[0]));
                                      });
                },
                true)
            .GenericMethod(
                "Describe", 2, nullptr,
                [](GenericArgs typeArgs) {
                    // Both names are joined while closing, and the closed method takes no value
                    // arguments: Int and Text give "System.Int32,System.String".
                    const std::string names = typeArgs[0]->fullName + "," + typeArgs[1]->fullName;
                    return StaticText({}, [names](std::span<const Value>) { return names; });
                },
                true)
            .GenericMethod(
                "Broken", 1, nullptr,
                [](GenericArgs) -> std::shared_ptr<const MethodInfo> { throw std::runtime_error("boom"); },
                true)
            .GenericMethod(
                "Nothing", 1, [](GenericArgs) { return true; },
                [](GenericArgs) -> std::shared_ptr<const MethodInfo> { return nullptr; }, true)
            .Build();
    return type;
}

// The manifest's types and the test's own.
class TestSource final : public ZLua::ScriptTypeSource {
  public:
    // The test's own class is matched by its full name first; every other name goes to the
    // manifest, so scripts see the host's real types beside Maker.
    const TypeInfo* Find(std::string_view fullName) const override {
        if (fullName == Maker::StaticType().fullName) {
            return &Maker::StaticType();
        }
        return manifest_->Find(fullName);
    }
    // The prelude reaches the class by indexing Test, then Generics, then Maker, so both prefixes
    // must count as namespaces or the lookup stops before the class.
    bool IsNamespace(std::string_view prefix) const override {
        return prefix == "Test" || prefix == "Test.Generics" || manifest_->IsNamespace(prefix);
    }

  private:
    std::shared_ptr<const ZLua::ScriptTypeSource> manifest_ = ZLuaTypeManifest::TypeSource();
};

class GenericCallsTest : public LuaTest::LuaEnvTest {
  protected:
    // The type source is in place before the environment starts, and the prelude runs last because
    // it resolves types through it. The prelude returns nothing, so any other result from Eval is
    // a fatal failure and the test body does not run.
    void SetUp() override {
        ZLua::ZLuaBinding::SetTypeSource(std::make_shared<TestSource>());
        StartEnv();
        ASSERT_EQ(Eval(kPrelude), "");
    }
    // The source is set through a static call and would outlive this fixture, so it is taken away
    // again for the tests that follow.
    void TearDown() override { ZLua::ZLuaBinding::SetTypeSource(nullptr); }

    // The names are globals because the tests use them from later Eval calls, where a local would
    // be gone. In err, the pattern removes a leading "chunk:12: " but leaves "zlua: cannot ..."
    // whole, since no digits follow that first colon. The extra parentheses drop gsub's second
    // result, the replacement count.
    static constexpr const char* kPrelude = R"lua(
        T = zlua.get_type_from_name
        Int, Text, GO, Component = T('System.Int32'), T('System.String'), Engine.GameObject, Engine.Component
        Button, Image = Engine.UI.Button, Engine.UI.Image
        List1 = T('System.Collections.Generic.List`1')
        Dict2 = T('System.Collections.Generic.Dictionary`2')
        Action1 = T('System.Action`1')
        Maker = Test.Generics.Maker
        -- pcall's message without the position in front
        function err(f, ...)
            local ok, e = pcall(f, ...)
            if ok then return 'no error' end
            return (tostring(e):gsub('^[^:]*:%d+: ', ''))
        end
    )lua";
};

// One refused call: `expression` is placed behind a Lua `return`, so it must be an expression and
// not a statement, and `message` is the whole error text without its position.
struct Refusal {
    const char* expression;
    const char* message;
};

// Raised when a call of the open method does not start with a System.Type value and is not the
// by-name form. A single string is that form, so GetComponent('Button') works while
// GetComponent('Button', 'extra') ends here.
constexpr const char* kOpenGetComponent =
    "zlua: cannot invoke open generic method Engine.GameObject.GetComponent without System.Type GTAP prefix "
    "(use zlua.inflate, or pass zlua.typeof(...) prefixes)";
// AddComponent has no by-name form, so even a single string is refused. Passing Button itself is
// refused too: only zlua.typeof(Button) counts as a type prefix.
constexpr const char* kOpenAddComponent =
    "zlua: cannot invoke open generic method Engine.GameObject.AddComponent without System.Type GTAP prefix "
    "(use zlua.inflate, or pass zlua.typeof(...) prefixes)";
// The type argument is a real type but not one the method accepts: Int, Text and GameObject are
// not components.
constexpr const char* kConstraint =
    "zlua.inflate MakeGenericMethod failed: GenericArguments must match the GenericParameterAttributes of "
    "the "
    "generic definition.";
// The constraint holds but no closed method results: Component itself cannot be added, Broken
// throws and Nothing returns null. The text of the exception, "boom", does not reach the script.
constexpr const char* kNotClosed = "zlua.inflate MakeGenericMethod failed: could not construct closed method";
// The first argument is an open definition, but the rest do not lead to a type: too few or too
// many arguments, a value that is no type, an open or static type, or a combination the host does
// not have, such as a list of strings.
constexpr const char* kNoClosedType = "zlua make_generic_type error: failed to construct closed type";
// The first argument is not an open definition. A plain type, an already closed list, a number, a
// game object and no argument at all share this message.
constexpr const char* kNotGeneric = "zlua.make_generic_type expects generic type as first arg";

TEST_F(GenericCallsTest, RefusalsRaiseTheirExactMessageDoNothingAndLeaveTheVmUsable) {
    // `go` is a global so that each expression below can use the same object, and the component
    // count at the end covers all of them together.
    ASSERT_EQ(Eval("go = GO('Holder') return go.name"), "Holder");
    const std::vector<Refusal> cases = {
        // make_generic_type
        {"zlua.make_generic_type(Int, Int)", kNotGeneric},
        {"zlua.make_generic_type(T('System.Collections.Generic.List`1[System.Int32]'), Int)", kNotGeneric},
        {"zlua.make_generic_type(5)", kNotGeneric},
        {"zlua.make_generic_type()", kNotGeneric},
        {"zlua.make_generic_type(go)", kNotGeneric},
        {"zlua.make_generic_type(List1)", kNoClosedType},
        {"zlua.make_generic_type(List1, Int, Int)", kNoClosedType},
        {"zlua.make_generic_type(List1, Text)", kNoClosedType},
        {"zlua.make_generic_type(List1, 5)", kNoClosedType},
        {"zlua.make_generic_type(List1, List1)", kNoClosedType},
        {"zlua.make_generic_type(Dict2, Text)", kNoClosedType},
        {"zlua.make_generic_type(Dict2, Int, GO)", kNoClosedType},
        {"zlua.make_generic_type(Action1, Action1)", kNoClosedType},
        {"zlua.make_generic_type(Action1, Maker)", kNoClosedType},
        // inflate
        {"zlua.inflate(List1, 'GetComponent', Button)",
         "zlua.inflate expects closed declaring type (use zlua.make_generic_type first)"},
        {"zlua.inflate(GO, 'GetComponent', Button, Image)",
         "zlua.inflate: no open generic method 'GetComponent' with 2 type arg(s) on Engine.GameObject"},
        {"zlua.inflate(GO, 'SetActive', Button)",
         "zlua.inflate: no open generic method 'SetActive' with 1 type arg(s) on Engine.GameObject"},
        {"zlua.inflate(GO, 'Missing', Button)",
         "zlua.inflate: no open generic method 'Missing' with 1 type arg(s) on Engine.GameObject"},
        {"zlua.inflate(GO, 'GetComponent', Int)", kConstraint},
        {"zlua.inflate(GO, 'GetComponent', GO)", kConstraint},
        {"zlua.inflate(GO, 'AddComponent', zlua.typeof(Text))", kConstraint},
        {"zlua.inflate(GO, 'AddComponent', Component)", kNotClosed},
        {"zlua.inflate(Maker, 'Broken', Int)", kNotClosed},
        {"zlua.inflate(Maker, 'Nothing', Int)", kNotClosed},
        {"zlua.inflate(GO, 'GetComponent', 'Button')", "zlua.inflate typeArg 1 is not a type"},
        {"zlua.inflate(GO, 'GetComponent')", "zlua.inflate expects at least one typeArg"},
        // calls of the open methods
        {"go:GetComponent()", kOpenGetComponent},
        {"go:GetComponent('Button', 'extra')", kOpenGetComponent},
        {"go:AddComponent()", kOpenAddComponent},
        {"go:AddComponent(Button)", kOpenAddComponent},
        {"go:AddComponent('Button')", kOpenAddComponent},
        {"Maker.Describe(7)",
         "zlua: cannot invoke open generic method Test.Generics.Maker.Describe without System.Type GTAP "
         "prefix "
         "(use zlua.inflate, or pass zlua.typeof(...) prefixes)"},
        {"go:GetComponent(zlua.typeof(Int))", kConstraint},
        {"go:AddComponent(zlua.typeof(Component))", kNotClosed},
        {"Maker.Broken(zlua.typeof(Int))", kNotClosed},
        {"go:GetComponent(zlua.typeof(Button), 5)",
         "zlua: Engine.GameObject.GetComponent expects no arguments"},
        {"GO.GetComponent(Button, zlua.typeof(Button))",
         "zlua argument mismatch: object is not of type: Engine.GameObject"},
        // to_delegate
        {"zlua.to_delegate(function() end, Action1)", "zlua.to_delegate expects closed delegate type"},
        {"zlua.to_delegate(function() end, List1)", "zlua.to_delegate expects delegate type"},
    };
    for (const Refusal& refusal : cases) {
        // The expression runs inside a function given to err, so errors raised while its arguments
        // are evaluated are caught as well. A call that wrongly succeeds yields 'no error' and
        // fails the comparison.
        EXPECT_EQ(Eval(std::string("return err(function() return ") + refusal.expression + " end)"),
                  refusal.message)
            << refusal.expression;
        // Checked after each refusal and not once at the end, so a VM left in a bad state is
        // reported with the expression that caused it.
        EXPECT_EQ(Eval("return 40 + 2"), "42") << refusal.expression;
    }
    // Nothing was added by the refused AddComponent calls.
    EXPECT_EQ(Eval("return tostring(go:GetComponent('Button'))"), "nil");
    // A new object already has one component, so 1 means that nothing was added. Unlike the lookup
    // by name above, the count would also reveal a component other than a Button.
    EXPECT_EQ(Platform::GameObject::Find("Holder")->Components().size(), 1U);
}

TEST_F(GenericCallsTest, OpenDefinitionsCloseToTheTypesTheHostHas) {
    // Closing must give the very type that the full closed name finds, whether the arguments are
    // classes or zlua.typeof values. The results are then used: two Add calls make Count 2, and
    // the delegate writes 9 to the captured local. List1 still prints its open name, so closing
    // leaves the definition unchanged.
    EXPECT_EQ(Eval(R"lua(
        local list = zlua.make_generic_type(List1, Int)
        local map = zlua.make_generic_type(Dict2, Text, GO)
        local texts = zlua.make_generic_type(Dict2, Text, Text)
        local onInt = zlua.make_generic_type(Action1, Int)
        local onText = zlua.make_generic_type(Action1, zlua.typeof(Text))
        local same = list == T('System.Collections.Generic.List`1[System.Int32]')
            and map == T('System.Collections.Generic.Dictionary`2[System.String,Engine.GameObject]')
            and texts == T('System.Collections.Generic.Dictionary`2[System.String,System.String]')
            and onInt == T('System.Action`1[System.Int32]') and onText == T('System.Action`1[System.String]')
            and list == zlua.make_generic_type(zlua.typeof(List1), zlua.typeof(Int))
        local l = list()
        l:Add(3) l:Add(4)
        local seen = 0
        local callback = zlua.to_delegate(function(n) seen = n end, onInt)
        callback(9)
        return tostring(same) .. ' ' .. tostring(list) .. ' ' .. l.Count .. ' ' .. seen .. ' ' .. tostring(List1)
    )lua"),
              "true System.Collections.Generic.List`1[System.Int32] 2 9 System.Collections.Generic.List`1");
}

TEST_F(GenericCallsTest, InflatedMethodsCloseWithComponentTypesAndCall) {
    // The objects are made on the host side, so the script's inflated methods are tried on
    // components that no script added.
    Platform::GameObject* holder = Platform::GameObject::Create("Holder");
    auto* button = holder->AddComponent<Platform::UI::Button>();
    Platform::GameObject::Create("Empty");
    ASSERT_NE(button, nullptr);
    // An inflated instance method is a plain function whose first argument is the object: get(go),
    // not go:get(). An object without the component gives nil, whereas 5 in the object's place
    // raises the mismatch error. The method inflated on Component takes the button itself and
    // finds the same button through it.
    EXPECT_EQ(Eval(R"lua(
        local go, empty = GO.Find('Holder'), GO.Find('Empty')
        local get = zlua.inflate(GO, 'GetComponent', Button)
        local again = zlua.inflate(GO, 'GetComponent', zlua.typeof(Button))
        local b = get(go)
        local viaComponent = zlua.inflate(Component, 'GetComponent', Button)(b)
        return tostring(b == go:GetComponent('Button')) .. ' ' .. tostring(again(go) == b) .. ' '
            .. tostring(viaComponent == b) .. ' ' .. tostring(get(empty)) .. ' ' .. err(get, 5) .. ' '
            .. tostring(b.gameObject == go)
    )lua"),
              "true true true nil zlua argument mismatch: object is not of type: Engine.GameObject true");
    // The added component comes back as the result, and a separate lookup by name must give the
    // same object.
    EXPECT_EQ(Eval(R"lua(
        local add = zlua.inflate(GO, 'AddComponent', Image)
        local image = add(GO.Find('Empty'))
        return tostring(image == GO.Find('Empty'):GetComponent('Image')) .. ' ' .. tostring(image.enabled)
    )lua"),
              "true true");
    EXPECT_NE(Platform::GameObject::Find("Empty")->GetComponent<Platform::UI::Image>(), nullptr);
    // Static methods take no object in front. The type prefix is used up by the closing, so only 5
    // reaches Describe as its value; inflating with one type picks the definition that takes a
    // number, and with two the one that takes nothing.
    EXPECT_EQ(
        Eval("return Maker.Describe(zlua.typeof(Int), 5) .. ' ' .. zlua.inflate(Maker, 'Describe', Text)(6)"
             " .. ' ' .. zlua.inflate(Maker, 'Describe', Int, Text)()"),
        "System.Int32:5 System.String:6 System.Int32,System.String");
}

TEST_F(GenericCallsTest, TypePrefixedCallsCloseAndCallAndByNameCallsStillWork) {
    // The child carries the Image, so GetComponent on the parent gives nil while
    // GetComponentInChildren finds it. In the last call one leading type value selects
    // Describe<T>(n), and 'x' is then refused against its integer parameter.
    EXPECT_EQ(Eval(R"lua(
        local go = GO('Panel')
        local ButtonType = zlua.typeof(Button)
        local before = tostring(go:GetComponent(ButtonType))
        local added = go:AddComponent(ButtonType)
        local found = go:GetComponent(ButtonType)
        local fromComponent = added:GetComponent(ButtonType)
        local byName = go:GetComponent('Button')
        local byFullName = go:GetComponent('Engine.UI.Button')
        local child = GO('Child')
        child.transform.parent = go.transform
        child:AddComponent(zlua.typeof(Image))
        local inChildren = go:GetComponentInChildren('Image')
        local pair = Maker.Describe(zlua.typeof(Int), zlua.typeof(Text))
        return before .. ' ' .. tostring(added == found and found == fromComponent and found == byName
            and found == byFullName) .. ' ' .. tostring(go:GetComponent('Image')) .. ' '
            .. tostring(inChildren == child:GetComponent(zlua.typeof(Image))) .. ' ' .. pair .. ' '
            .. err(Maker.Describe, zlua.typeof(Int), 'x')
    )lua"),
              "nil true nil true System.Int32,System.String "
              "zlua argument mismatch: string value can only be assigned to string type");
    // The same result seen from the host: the button the script added is a real component of the
    // object.
    EXPECT_NE(Platform::GameObject::Find("Panel")->GetComponent<Platform::UI::Button>(), nullptr);
}

TEST_F(GenericCallsTest, DestroyedObjectsAreRefusedByClosedMethods) {
    // `get` is closed while the object is alive, so its refusal comes from the call and not from
    // the closing. The second call goes through the type prefix instead, and both must give the
    // same message.
    EXPECT_EQ(Eval(R"lua(
        local go = GO('Doomed')
        local get = zlua.inflate(GO, 'GetComponent', Button)
        Engine.Object.DestroyImmediate(go)
        return err(get, go) .. ' | ' .. err(function() return go:GetComponent(zlua.typeof(Button)) end)
    )lua"),
              "zlua: host object has been destroyed: Engine.GameObject | "
              "zlua: host object has been destroyed: Engine.GameObject");
}

// Closing in a loop makes each closed method once per domain: the Lua heap does not grow with the calls.
TEST_F(GenericCallsTest, RepeatedClosingReusesTheClosedMethod) {
    // Collecting before both measurements leaves only memory that is still held. The count is in
    // kilobytes, so 64 is far too little for 5000 rounds that each keep something: one 56-byte
    // table per round would already be about 273. The hits show that both ways of closing found
    // the button each time.
    EXPECT_EQ(Eval(R"lua(
        local go = GO('Loop')
        go:AddComponent(zlua.typeof(Button))
        local ButtonType = zlua.typeof(Button)
        collectgarbage('collect')
        local before = collectgarbage('count')
        local hits = 0
        for _ = 1, 5000 do
            if go:GetComponent(ButtonType) ~= nil and zlua.inflate(GO, 'GetComponent', Button)(go) ~= nil then
                hits = hits + 1
            end
        end
        collectgarbage('collect')
        return hits .. ' ' .. tostring(collectgarbage('count') - before < 64)
    )lua"),
              "5000 true");
}

}  // namespace
