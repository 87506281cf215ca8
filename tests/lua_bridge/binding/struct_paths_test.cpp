// Structures by value on the straight paths (methods, fields and properties that take and give structures,
// numbers and booleans): they behave as the full call path does. An argument is a copy (the caller's value
// never changes), a result is a new value, a structure with something to destroy is destroyed exactly once,
// a payload is aligned as its structure needs, a host failure leaves no value behind, and an argument the
// straight path does not take at once gets the full path's exact refusal.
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

namespace StructPaths {

struct Vec {
    float x = 0;
    float y = 0;
    float z = 0;
};

// Owns a text, so its payloads live in pages and are destroyed when collected.
struct Label {
    Label() { ++live; }
    explicit Label(std::string t) : text(std::move(t)) { ++live; }
    Label(const Label& other) : text(other.text) { ++live; }
    Label& operator=(const Label&) = default;
    ~Label() { --live; }
    std::string text;
    static inline int live = 0;
};

struct alignas(32) Wide {
    double lanes[4] = {};
};

const Platform::TypeInfo& DescribeType(std::type_identity<Vec>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<Vec>("St.Vec")
            .Struct()
            .Field("x", &Vec::x)
            .Field("y", &Vec::y)
            .Field("z", &Vec::z)
            .Constructor<float, float, float>()
            .Method("Scaled",
                    [](const Vec& v, float f) {
                        return Vec{v.x * f, v.y * f, v.z * f};
                    })
            .Method("Grow", [](Vec& v, float d) { v.x += d; })
            .StaticMethod("Add",
                          [](Vec a, Vec b) {
                              return Vec{a.x + b.x, a.y + b.y, a.z + b.z};
                          })
            .StaticMethod("Bump",
                          [](Vec v) {
                              v.x += 1;
                              return v;
                          })
            .StaticMethod("Fail", [](Vec) -> Vec { throw System::InvalidOperationException("vec failed"); })
            .Build();
    return type;
}

const Platform::TypeInfo& DescribeType(std::type_identity<Label>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<Label>("St.Label")
            .Struct()
            .Field("text", &Label::text)
            .Constructor<std::string>()
            .StaticMethod("Echo", [](Label l) { return l; })
            .StaticMethod("Fail",
                          [](Label) -> Label { throw System::InvalidOperationException("label failed"); })
            .Build();
    return type;
}

const Platform::TypeInfo& DescribeType(std::type_identity<Wide>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<Wide>("St.Wide")
            .Struct()
            .Constructor([] { return Wide{}; })
            .Method("Aligned",
                    [](const Wide& w) { return reinterpret_cast<uintptr_t>(&w) % alignof(Wide) == 0; })
            .Method("Doubled",
                    [](const Wide& w) {
                        Wide d;
                        for (int i = 0; i < 4; ++i) {
                            d.lanes[i] = (w.lanes[i] + i + 1) * 2;
                        }
                        return d;
                    })
            .Method("Sum", [](const Wide& w) { return w.lanes[0] + w.lanes[1] + w.lanes[2] + w.lanes[3]; })
            .Build();
    return type;
}

// A host object with structure members, for the member paths.
class Holder {
  public:
    Vec pos{1, 2, 3};
    Label tag{"first"};
    Vec Velocity() const { return velocity_; }
    void SetVelocity(Vec v) { velocity_ = v; }
    Vec Position() const { return pos; }
    static const Platform::TypeInfo& StaticType();

  private:
    Vec velocity_{};
};

const Platform::TypeInfo& Holder::StaticType() {
    static const Platform::TypeInfo type = Platform::TypeBuilder<Holder>("St.Holder")
                                               .Constructor([] { return std::make_shared<Holder>(); })
                                               .ScriptField("pos", &Holder::pos)
                                               .ScriptField("tag", &Holder::tag)
                                               .Property("Velocity", &Holder::Velocity, &Holder::SetVelocity)
                                               .Method("Position", &Holder::Position)
                                               .Build();
    return type;
}

namespace {

class StructPathsTest : public LuaTest::LuaEnvTest {
  protected:
    void SetUp() override {
        ZLua::ZLuaBinding::SetTypeSource(std::make_shared<BindingTests::TypeListSource>(
            std::vector{&Platform::TypeOf<Vec>(), &Platform::TypeOf<Label>(), &Platform::TypeOf<Wide>(),
                        &Platform::TypeOf<Holder>()}));
        StartEnv();
        Eval("h = St.Holder() v = St.Vec(1, 2, 3) do local r <close> = St.Vec(0, 0, 0); released = r end");
    }
    void TearDown() override { ZLua::ZLuaBinding::SetTypeSource(nullptr); }
    // What `code` returns, or its refusal without the position in front.
    std::string Run(const std::string& code) {
        return Eval(
            "local ok, r = pcall(function() " + code +
            " end) if ok then return tostring(r) end return (tostring(r):gsub('^[^\\n]-:%d+: ', ''))");
    }
};

struct Case {
    const char* code;
    const char* expected;
};

TEST_F(StructPathsTest, CallsTakeCopiesAndGiveNewValues) {
    const std::vector<Case> cases = {
        {"local s = v:Scaled(2) return s.x + s.y + s.z", "12.0"},
        {"return St.Vec.Add(v, St.Vec(10, 20, 30)).y", "22.0"},
        // The same payload twice, and a result that is not one of the arguments.
        {"local a = St.Vec.Add(v, v) a.x = 100 return v.x + a.y", "5.0"},
        // A callee that changes its copy leaves the caller's value as it was.
        {"local b = St.Vec.Bump(v) return v.x .. ',' .. b.x", "1.0,2.0"},
        // An instance method that changes the structure changes that payload only.
        {"local c = St.Vec.Add(v, St.Vec(0, 0, 0)) c:Grow(5) return c.x .. ',' .. v.x", "6.0,1.0"},
        {"return h:Position().z", "3.0"},
        {"local w = St.Wide() return w:Aligned(), w:Doubled():Aligned(), w:Doubled():Sum()",
         "true"},  // tostring of the first result
        {"return St.Wide():Doubled():Doubled():Sum()", "60.0"},
        {"return St.Label.Echo(St.Label('hi')).text", "hi"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.code), c.expected) << c.code;
    }
    EXPECT_EQ(Run("local w = St.Wide():Doubled() return w:Aligned() and w:Sum() == 20"), "true");
}

TEST_F(StructPathsTest, ArgumentsTheStraightPathDoesNotTakeGetTheFullPathsRefusal) {
    const std::vector<Case> cases = {
        {"return St.Vec.Add(v, h)",
         "zlua argument mismatch: cannot convert non-by-val userdata to struct: St.Vec"},
        {"return St.Vec.Add(v, St.Label('x'))",
         "zlua argument mismatch: cannot convert userdata St.Label to struct: St.Vec"},
        {"return St.Vec.Add(released, v)", "zlua: ByVal userdata has been released"},
        {"return St.Vec.Add(v, 5)", "zlua argument mismatch: expected St.Vec at index 2"},
        {"return St.Vec.Add(v)", "zlua: argument mismatch: expected 2 argument(s), got 1"},
        {"return released:Scaled(2)", "zlua: ByVal userdata has been released"},
        {"return v:Scaled('x')", "zlua argument mismatch: string value can only be assigned to string type"},
        {"h.pos = released", "zlua: ByVal userdata has been released"},
        {"h.Velocity = St.Label('x')",
         "zlua argument mismatch: cannot convert userdata St.Label to struct: St.Vec"},
        {"h.pos = 1", "zlua argument mismatch: expected St.Vec at index 1"},
        {"return St.Vec.Fail(v)", "vec failed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.code), c.expected) << c.code;
    }
    EXPECT_EQ(Run("return h.pos.x .. ',' .. v.x"), "1.0,1.0") << "a refused write changed a value";
}

TEST_F(StructPathsTest, MembersReadCopiesAndWriteCopies) {
    const std::vector<Case> cases = {
        {"local p = h.pos p.x = 50 return h.pos.x", "1.0"},
        {"h.pos = St.Vec(7, 8, 9) return h.pos.y", "8.0"},
        {"local n = St.Vec(4, 4, 4) h.Velocity = n n.x = 0 return h.Velocity.x", "4.0"},
        {"h.tag = St.Label('second') return h.tag.text", "second"},
        {"local t = h.tag t.text = 'changed' return h.tag.text", "second"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.code), c.expected) << c.code;
    }
}

TEST_F(StructPathsTest, StructuresThatOwnSomethingAreDestroyedOnceAndFailuresLeaveNone) {
    Eval("collectgarbage() collectgarbage()");
    const int before = Label::live;
    EXPECT_EQ(Run("for i = 1, 500 do local l = St.Label.Echo(St.Label('x' .. i)) local t = h.tag end"),
              "nil");
    EXPECT_EQ(Run("return St.Label.Fail(St.Label('gone'))"), "label failed");
    Eval("collectgarbage() collectgarbage()");
    EXPECT_EQ(Label::live, before);
}

}  // namespace
}  // namespace StructPaths
