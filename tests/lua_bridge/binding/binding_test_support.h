// The host types that the binding's tests expose to scripts (namespace "Test" and the global "Probe"), the
// type source that lists them, and a fixture with a live script domain that sees them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lua_bridge/binding/type_list_source.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/type_info.h"

namespace CoreBinding {

enum class Mode { A = 0, B = 1, C = 5 };
enum class Color { Red = 1, Green = 2, Blue = 4 };

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

// A structure that counts its live copies, to see payloads released.
struct Tracked {
    Tracked() { ++live; }
    Tracked(std::string t, int n) : tag(std::move(t)), number(n) { ++live; }
    Tracked(const Tracked& other) : tag(other.tag), number(other.number) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
    std::string tag;
    int number = 0;
    static inline int live = 0;
};

struct Big {
    char bytes[512] = {};
};

class Mover : public Platform::MonoBehaviour {
  public:
    const Platform::TypeInfo& GetTypeInfo() const override;
    static const Platform::TypeInfo& StaticType();
    float speed = 1;
    float Move(float dt) { return speed * dt; }
};

class Counter {
  public:
    Counter() { ++live; }
    explicit Counter(int start) : count(start) { ++live; }
    ~Counter() { --live; }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;

    int count = 0;
    std::string label;
    std::vector<int> cells = std::vector<int>(4, 0);

    static inline int live = 0;
    static inline int limit = 3;
    static inline int created = 11;
    // Callbacks handed over by scripts.
    static inline std::function<void(int)> kept;
    static inline std::shared_ptr<Platform::Callable> keptRaw;
};

class Base {
  public:
    virtual ~Base() = default;
};

class Derived : public Base {};

class Sealed {};

// Has fields of every access, for the access refusals.
class Gadget {
  public:
    int hidden = 4;
};

// An indexer of two indexes, and one without accessors.
class Grid {
  public:
    int cells[3][3] = {};
};

class Blank {};

class Grumpy {};

class Dup {};

class Pair {
  public:
    explicit Pair(std::string k) : kind(std::move(k)) {}
    std::string kind;
};

class Outer {};
class Inner {};
class Probe {};
class DerivedExtensions {};

const Platform::TypeInfo& DescribeType(std::type_identity<Mode>);
const Platform::TypeInfo& DescribeType(std::type_identity<Color>);
const Platform::TypeInfo& DescribeType(std::type_identity<Vec3>);
const Platform::TypeInfo& DescribeType(std::type_identity<Tracked>);
const Platform::TypeInfo& DescribeType(std::type_identity<Big>);
const Platform::TypeInfo& DescribeType(std::type_identity<Counter>);
const Platform::TypeInfo& DescribeType(std::type_identity<Base>);
const Platform::TypeInfo& DescribeType(std::type_identity<Derived>);
const Platform::TypeInfo& DescribeType(std::type_identity<Sealed>);
const Platform::TypeInfo& DescribeType(std::type_identity<Gadget>);
const Platform::TypeInfo& DescribeType(std::type_identity<Grid>);
const Platform::TypeInfo& DescribeType(std::type_identity<Blank>);
const Platform::TypeInfo& DescribeType(std::type_identity<Grumpy>);
const Platform::TypeInfo& DescribeType(std::type_identity<Dup>);
const Platform::TypeInfo& DescribeType(std::type_identity<Pair>);
const Platform::TypeInfo& DescribeType(std::type_identity<Outer>);
const Platform::TypeInfo& DescribeType(std::type_identity<Inner>);
const Platform::TypeInfo& DescribeType(std::type_identity<Probe>);
const Platform::TypeInfo& DescribeType(std::type_identity<DerivedExtensions>);

// Lists the types above by full name.
class TestTypeSource final : public BindingTests::TypeListSource {
  public:
    TestTypeSource();
};

// A started script environment whose domain sees the test types.
class BindingFixture : public LuaTest::LuaEnvTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The message of the error that `code` (a function body) raises, without its position prefix; "no
    // error" when it runs through.
    std::string Refusal(const std::string& code);
};

}  // namespace CoreBinding
