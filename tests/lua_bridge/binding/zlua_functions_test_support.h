// A real script domain with the host-type binding, seen through a few host types described here, for the
// tests of the zlua functions and of arrays. Scripts run in the domain's own state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_domain.h"
#include "lua_bridge/zlua_native.h"
#include "platform/engine/type_info.h"

namespace BindingTest {

// Test.Point: a structure. Test.Color: an enumeration. Test.Animal and Test.Dog (a subclass): host objects.
// Test.Host: static methods over lists, callbacks and the host's view of a list a script filled.
struct Point {
    int32_t X = 0;
    int32_t Y = 0;
};
const Platform::TypeInfo& DescribeType(std::type_identity<Point>);

enum class Color { Red = 0, Green = 1, Blue = 2 };
const Platform::TypeInfo& DescribeType(std::type_identity<Color>);

class Animal {
  public:
    Animal() = default;
    explicit Animal(std::string name) : name_(std::move(name)) {}
    virtual ~Animal() = default;
    const std::string& Name() const { return name_; }
    static const Platform::TypeInfo& StaticType();

  private:
    std::string name_;
};

class Dog : public Animal {
  public:
    using Animal::Animal;
    static const Platform::TypeInfo& StaticType();
};

class Host {
  public:
    static const Platform::TypeInfo& StaticType();
    // The list a script handed to Host.Keep, as the host holds it.
    static std::shared_ptr<Platform::ValueList>& Kept();
};

// The full name of the callable type "takes an Int32" that Test.Host.Call accepts.
const Platform::TypeInfo& ActionOfInt();

class ScriptFixture : public ::testing::Test {
  protected:
    ScriptFixture();
    ~ScriptFixture() override;

    // Runs a chunk; its results as text joined by "|", or "error: " and the message when it raised.
    std::string Run(const std::string& code);
    // Runs `expression` under pcall; the message it raised, or "(no error)" when it did not.
    std::string ErrorOf(const std::string& expression);
    // Collects garbage completely.
    void Collect();
    // Releases the script references that dropped host callables queued, as the frame pump does.
    void ReleasePending();
    int Top() const { return lua_gettop(L); }

    // The live domain of the native binding (script callables belong to the live domain only).
    ZLua::LuaDomain* domain = nullptr;
    lua_State* L = nullptr;
};

}  // namespace BindingTest
