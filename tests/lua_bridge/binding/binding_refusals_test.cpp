// Every refusal of the binding, raised in a real domain by a real script: the exact message, the operation
// not taking place, and the VM going on.
#include <gtest/gtest.h>

#include "lua_bridge/binding/binding_test_support.h"
#include "lua_bridge/binding/values/byval_pages.h"

namespace CoreBinding {
namespace {

// `code` is pasted into a Lua function body, so it may hold several statements. `unchanged` is
// pasted after `return `, so it must be one expression whose result prints as `true`. A row
// without it checks the message alone.
struct Case {
    const char* code;                 // a function body that must fail
    const char* expected;             // the message without its position
    const char* unchanged = nullptr;  // an expression that must still be true afterwards
};

class RefusalTest : public BindingFixture {
  protected:
    // The base SetUp comes first because it starts the environment Eval runs in. `released` keeps
    // a reference to a Vec3 whose `<close>` variable has left its block, so the userdata can still
    // be reached after the release. `gone` is likewise a Lua handle to a Mover whose game object
    // is destroyed.
    void SetUp() override {
        BindingFixture::SetUp();
        Eval(R"lua(
            c = Test.Counter(5)
            v = Test.Vec3(1, 2, 3)
            t = Test.Tracked("a", 1)
            s = Test.Sealed()
            g = Test.Gadget()
            grid = Test.Grid()
            blank = Test.Blank()
            cb = Test.Counter.MakeCallback()
            do local r <close> = Test.Vec3(4, 5, 6); released = r end
            m = Test.Counter.MakeMover()
            gone = Test.Counter.MakeMover()
            Test.Counter.DestroyMover(gone)
        )lua");
    }

    // Rows run in order on the same Lua globals. The closing `c:Add(1)` yields 6 because `c`
    // started at 5, so it also catches a row that changed the count. It leaves the count at 6, so
    // a test can call this once and must not expect 5 afterwards.
    void ExpectAll(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            EXPECT_EQ(Refusal(c.code), c.expected) << c.code;
            if (c.unchanged != nullptr) {
                EXPECT_EQ(Eval(std::string("return ") + c.unchanged), "true") << c.code << " changed state";
            }
        }
        // The VM goes on working after every refusal.
        EXPECT_EQ(Eval("return c:Add(1)"), "6");
    }
};

TEST_F(RefusalTest, TypeLookupAndConstruction) {
    // Taken after SetUp has made `c`, so the comparison below looks at the change across the
    // refused calls and not at an absolute number.
    const int liveCounters = Counter::live;
    ExpectAll({
        {"return Test.Nope", "zlua: type not found: Test.Nope"},
        {"return Test.Outer.Nope", "zlua: member not found: Test.Outer.Nope"},
        {"return Test.Mode()", "zlua: no constructor found for type: Test.Mode"},
        {"return Test.Outer()", "zlua: no constructor found for type: Test.Outer"},
        {"return Test.Vec3(1)",
         "zlua: argument mismatch: constructor expects 3 argument(s), but 1 were given"},
        {"return Test.Tracked()",
         "zlua: argument mismatch: constructor expects 1..2 argument(s), but 0 were given"},
        {"return Test.Counter(1, 2)", "zlua: no matching overload for type: Test.Counter"},
        {"return Test.Counter('x')", "zlua: no matching overload for type: Test.Counter"},
        {"return Test.Pair(1, 1)", "zlua: ambiguous constructor found: Test.Pair"},
    });
    EXPECT_EQ(Counter::live, liveCounters) << "a refused construction made an object";
    // Pair(1, 1) is ambiguous because each constructor fits one argument exactly and needs the
    // other turned into a double. With 1.5 in one place, the constructor that wants an int there
    // drops out and one candidate is left.
    EXPECT_EQ(Eval("return Test.Pair(1, 1.5).kind"), "int,double");
    EXPECT_EQ(Eval("return Test.Pair(1.5, 1).kind"), "double,int");
}

// The counts in these messages leave out the receiver, so `c:Add(1, 2)` is two arguments. With a
// dot, the first argument takes the receiver's place and is refused over its type. `c[{}]` and
// `s[{}]` differ because Counter has an indexer to try the table on, while Sealed has none and the
// key is looked up as a member.
TEST_F(RefusalTest, MethodCalls) {
    ExpectAll({
        {"return c.Nope", "zlua: member not found: Test.Counter.Nope"},
        {"return s.Nope", "zlua: member not found: Test.Sealed.Nope"},
        {"return s[{}]", "zlua: member not found: Test.Sealed.table"},
        {"return c[{}]", "zlua argument mismatch: table value can only be assigned to array type"},
        {"return c:Describe(true)", "zlua: no matching overload of Test.Counter.Describe"},
        {"return c:Pick(1, 1)", "zlua: ambiguous method found: Test.Counter.Pick"},
        {"return Test.Dup():Twin(1)", "zlua: duplicate instance method: Test.Dup.Twin"},
        {"return c:Reset(1)", "zlua: Test.Counter.Reset expects no arguments", "c.count == 5"},
        {"return c:Add()", "zlua: argument mismatch: expected 1 argument(s), got 0", "c.count == 5"},
        {"return c:Add(1, 2)", "zlua: argument mismatch: expected 1 argument(s), got 2", "c.count == 5"},
        {"return c:Scale()", "zlua: argument mismatch: expected 1..2 argument(s), got 0"},
        {"return c.Add(1)", "zlua argument mismatch: object is not of type: Test.Counter"},
        {"return c.Add(s, 1)", "zlua argument mismatch: object is not of type: Test.Counter"},
        {"return c:Fail()", "counter failed"},
    });
}

// `grid` takes two indexes, so brackets, which carry one key, are refused and get and set are used
// instead. `blank` has an indexer with neither accessor. The last message is libstdc++'s own text
// for vector::at, so that row depends on the standard library in use.
TEST_F(RefusalTest, FieldsPropertiesAndIndexers) {
    ExpectAll({
        {"g.fixed = 2", "zlua: field is read-only", "g.fixed == 1"},
        {"return g.sink", "zlua: field is write-only"},
        {"return g.Secret", "zlua: property has no getter"},
        {"Test.Counter.Created = 1", "zlua: field is read-only", "Test.Counter.Created == 11"},
        {"Test.Counter.Version = 1", "zlua: property is read-only", "Test.Counter.Version == 3"},
        {"c.Twice = 1", "zlua: property is read-only: Test.Counter.Twice", "c.Twice == 10"},
        {"c.Add = 1", "zlua: member not writable: Test.Counter.Add"},
        {"c.nope = 1", "zlua: member not writable: Test.Counter.nope"},
        {"s.Hello = 1", "zlua: member not writable: Test.Sealed.Hello", "s:Hello() == 'hi'"},

        {"Test.Mode.C = 1", "zlua: member not writable: Test.Mode.C", "Test.Mode.C == 5"},
        {"Test.Outer.Inner = 1", "zlua: member not writable: Test.Outer.Inner", "Test.Outer.Inner.Id() == 7"},
        {"c.count = 1.5", "zlua argument mismatch: number value can only be assigned to double type",
         "c.count == 5"},
        {"return grid:get(1)", "zlua: get expects 2 index argument(s)"},
        {"grid:set(1, 2)", "zlua: set expects 2 index argument(s) and a value"},
        {"return grid[1]", "zlua: expected 2 index argument(s)"},
        {"return blank[0]", "zlua: invalid index getter"},
        {"blank[0] = 1", "zlua: invalid index setter"},
        {"c[0] = 'x'", "zlua argument mismatch: string value can only be assigned to string type",
         "c[0] == 0"},
        {"return c[9]", "vector::_M_range_check: __n (which is 9) >= this->size() (which is 4)"},
    });
}

// Limits are probed one step outside: 2147483648 is one above the Int32 maximum and 256 one above
// a byte. 1.0 is refused for an int because Lua keeps it as a float. Mode has the values 0, 1 and
// 5, so 3 names no member; Color's bits add up to 7, so 8 lies outside them.
TEST_F(RefusalTest, ArgumentsNumbersBooleansAndStrings) {
    ExpectAll({
        {"return Test.Counter.TakeBool(1)", "zlua argument mismatch: expected boolean at index 1"},
        {"return Test.Counter.TakeMover(5)", "zlua: expected userdata or nil at index 1"},
        {"return Test.Counter.Sum(1, nil)", "zlua argument mismatch: expected System.Int32 at index 2"},
        {"return Test.Counter.TakeInt(2147483648)",
         "zlua argument mismatch: integer 2147483648 out of System.Int32 range [-2147483648, 2147483647] at "
         "index 1"},
        {"return Test.Counter.Sum(1, -2147483649)",
         "zlua argument mismatch: integer -2147483649 out of System.Int32 range [-2147483648, 2147483647] at "
         "index 2"},
        {"return Test.Counter.TakeByte(256)",
         "zlua argument mismatch: integer 256 out of System.Byte range [0, 255] at index 1"},
        {"return Test.Counter.TakeMode(1 << 33)",
         "zlua argument mismatch: integer out of int32 range requires int64-compatible target"},
        {"return Test.Counter.TakeInt(1.0)",
         "zlua argument mismatch: number value can only be assigned to double type"},
        {"return Test.Counter.TakeMode(1.5)",
         "zlua argument mismatch: number value can only be assigned to int32 type"},
        {"return Test.Counter.TakeMode(3)", "zlua argument mismatch: expected Test.Mode at index 1"},
        {"return Test.Counter.TakeColor(8)", "zlua argument mismatch: expected Test.Color at index 1"},
        {"return Test.Counter.TakeInt(true)",
         "zlua argument mismatch: boolean value can only be assigned to boolean type"},
        {"return Test.Counter.TakeDouble('1')",
         "zlua argument mismatch: string value can only be assigned to string type"},
        {"return Test.Counter.TakeString(5)", "zlua argument mismatch: expected string or nil, got: number"},
        {"return Test.Counter.TakeString(c)",
         "zlua argument mismatch: object type:Test.Counter is not of type: System.String"},
        {"return Test.Counter.TakeBytes(true)", "zlua argument mismatch: expected string, got: boolean"},
        {"return Test.Counter.TakeInt({})",
         "zlua argument mismatch: table value can only be assigned to array type"},
    });
}

// `v` and `t` are structures held by value, while `c` and `s` are object handles, and mixing the
// two gets messages of its own. The `released` rows cover reading, writing, a method call,
// tostring and passing as an argument, since each has to notice the missing payload.
TEST_F(RefusalTest, ObjectsStructuresAndCallables) {
    // The rows that swap a metatable catch the error with pcall, put the old metatable back and
    // raise the error again. Without that step `m` would stay disguised for the later checks.
    // Level 0 in `error(e, 0)` adds no second position to the message.
    ExpectAll({
        {"return Test.Counter.TakeCounter(s)", "zlua argument mismatch: object is not of type: Test.Counter"},
        {"return Test.Counter.TakeCounter(cb)",
         "zlua argument mismatch: unsupported object type: System.Func`2[System.Int32,System.Int32]"},
        {"return Test.Counter.TakeCounter(v)", "zlua argument mismatch: expected by-obj userdata"},
        {"return Test.Counter.TakeCounter(io.stdout)", "zlua: userdata must have a kind field"},
        // A userdata is believed only with the metatable it was made with: one of another type, or a
        // foreign one, given a binding metatable through the debug library, is no object of that type.
        {"local mt = debug.getmetatable(m) debug.setmetatable(m, debug.getmetatable(c)) "
         "local ok, e = pcall(function() return m:Add(1) end) debug.setmetatable(m, mt) error(e, 0)",
         "zlua argument mismatch: object is not of type: Test.Counter", "m.speed ~= nil and c.count == 5"},
        {"local f = io.tmpfile() local mt = debug.getmetatable(f) debug.setmetatable(f, "
         "debug.getmetatable(c)) "
         "local ok, e = pcall(function() return Test.Counter.TakeCounter(f) end) debug.setmetatable(f, mt) "
         "f:close() error(e, 0)",
         "zlua: userdata must have a kind field"},
        {"return Test.Counter.TakeVec(c)",
         "zlua argument mismatch: cannot convert non-by-val userdata to struct: Test.Vec3"},
        {"return Test.Counter.TakeVec(t)",
         "zlua argument mismatch: cannot convert userdata Test.Tracked to struct: Test.Vec3"},
        {"return Test.Counter.TakeVec(released)", "zlua: ByVal userdata has been released"},
        {"return released.x", "zlua: ByVal userdata has been released"},
        {"released.x = 1", "zlua: ByVal userdata has been released"},
        {"return released:Length()", "zlua: ByVal userdata has been released"},
        {"return tostring(released)", "zlua: ByVal userdata has been released"},
        {"return Test.Big()", "zlua: ByVal payload is too large"},
        {"return gone:Move(1)", "zlua: host object has been destroyed: Test.Mover"},
        {"return gone.speed", "zlua: host object has been destroyed: Test.Mover"},
        {"return Test.Counter.TakeMover(gone)", "zlua: host object has been destroyed: Test.Mover"},
        {"return Test.Counter.Call(5, 1)", "zlua: argument mismatch: expected delegate"},
        {"return cb(1, 2)", "zlua: argument mismatch: delegate invoke expects 1 argument(s), got 2"},
        {"return Test.Counter.Call(function(n) return 'x' end, 1)",
         "zlua argument mismatch: string value can only be assigned to string type"},
    });
    // A script error inside a callback that the host called surfaces with the handler's traceback.
    const std::string nested = Refusal("return Test.Counter.Call(function(n) error('bad ' .. n, 0) end, 3)");
    // `rfind(text, 0) == 0` tests for a prefix. The callback gets 3 and raises `bad 3` without a
    // position; the lines below the traceback heading depend on the call stack and are left
    // unchecked.
    EXPECT_EQ(nested.rfind("bad 3\nstack traceback:", 0), 0u) << nested;
    EXPECT_EQ(Eval("return m:Move(2)"), "2.0");
}

// The Take methods are declared by hand with parameter types a script value cannot be converted
// to; 99 is the number TakeInvalid casts to a field kind. Grumpy's ToString throws with the text
// `no`, which the expected message does not carry.
TEST_F(RefusalTest, TypesThatCannotCrossTextFormAndRegistering) {
    ExpectAll({
        {"return Test.Gadget.TakeVoid(1)", "zlua: unsupported type"},
        {"return Test.Gadget.TakeUntyped(g)", "zlua: unsupported type: 6"},
        {"return Test.Gadget.TakeInvalid(1)", "zlua: invalid type: 99"},
        {"return tostring(Test.Grumpy())", "zlua: failed to invoke ToString method"},
        {"return Test.Gadget.Unnamed()", "zlua internal error: failed to register managed object"},
    });
}

// The limit is set through a static call and not on an object of this test, so it is put back
// before the checks. With `t` in the page there is room for 63 more, so the loop runs out at i =
// 64. `keep` is a global, which stops the earlier payloads from being collected to make room.
TEST_F(RefusalTest, PageAllocationFailure) {
    ZLua::ByValPages::SetPageLimit(1);
    // Structures that own something (Tracked holds a text) keep their payloads in pages: the one page of
    // their size class holds 64 payloads (one is already taken by `t`).
    const std::string message = Refusal("keep = {} for i = 1, 200 do keep[i] = Test.Tracked('k', i) end");
    // Structures with nothing to destroy carry their payload themselves and need no page.
    const std::string plain = Refusal("vectors = {} for i = 1, 200 do vectors[i] = Test.Vec3(i, 0, 0) end");
    ZLua::ByValPages::SetPageLimit(0);
    EXPECT_EQ(message, "zlua: unable to allocate ByVal payload page");
    EXPECT_EQ(plain, "no error");
    EXPECT_EQ(Eval("keep = nil collectgarbage() return Test.Tracked('k', 2).number"), "2");
    // The length 200 plus the last x, 200.0, is 400.0: an integer plus a float is a float in Lua.
    EXPECT_EQ(Eval("return #vectors + vectors[200].x"), "400.0");
}

}  // namespace
}  // namespace CoreBinding
