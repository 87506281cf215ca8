// The cost of the host-type binding against plain Lua C functions, measured from Lua loops of ten million
// iterations in one state: a static method taking two ints, an instance method of a type that also has
// fields and properties, a property read and a property write, a structure returned by value; and a host
// call of a script function through a binding callable against the domain's own function handle.
//
// Targets (all checks on): static call <= 1.5x plain C, instance method <= 1.5x, property get/set <= 2x,
// a structure returned by value <= 2x, no host heap allocation per call for numbers and structures. The run
// ends with ns per iteration and the ratios. Host heap allocations are counted by the replacement allocator
// of this program (the VM's own heap is not counted). On a busy machine measure with
// `--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true`: the ratios then compare the
// fastest run of each.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"
#include "support/script_world.h"

#include "boot/lua_func.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/lua_api.h"
#include "lua_bridge/lua_script_loader.h"
#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace {

// Ten million iterations per loop; BINDING_BENCH_LOOP asks for fewer (the test command's short pass).
const lua_Integer LoopLength = [] {
    // Unset, non-numeric, zero and negative values all keep the default, since atoll yields 0 for
    // text that is not a number: "5000" gives 5000 iterations, "abc" and "-3" give 10,000,000.
    const char* text = std::getenv("BINDING_BENCH_LOOP");
    const long long n = text != nullptr ? std::atoll(text) : 0;
    return n > 0 ? static_cast<lua_Integer>(n) : lua_Integer{10'000'000};
}();

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

class Body {
  public:
    float mass = 1;
    float speed = 0;
    int steps = 0;
    // Returns the running total, not the amount added, so ten million calls of Step(1) on one
    // object return 1, 2, 3 and so on, and PlainStep has to do the same for the two loops to
    // match.
    int Step(int n) { return steps += n; }
    Vec3 Position() const { return {speed, mass, 1}; }
};

class MathOps {};

// Filled by the script through Bench.Math.Keep and read by CallableBound. It refers to a function
// inside a script domain, so ScriptWorld empties it before that domain goes away.
std::function<int(int)> g_kept;

// The argument is an empty tag that only selects the overload for a type. The description is a
// function-local static, built on the first call, so references and pointers to it stay valid for
// the rest of the run.
const Platform::TypeInfo& DescribeType(std::type_identity<Vec3>) {
    static const Platform::TypeInfo type = Platform::TypeBuilder<Vec3>("Bench.Vec3")
                                               .Struct()
                                               .Field("x", &Vec3::x)
                                               .Field("y", &Vec3::y)
                                               .Field("z", &Vec3::z)
                                               .Build();
    return type;
}

const Platform::TypeInfo& DescribeType(std::type_identity<Body>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<Body>("Bench.Body")
            .Constructor([] { return std::make_shared<Body>(); })
            .ScriptField("mass", &Body::mass)
            .Property(
                "Speed", [](const Body& b) { return b.speed; }, [](Body& b, float s) { b.speed = s; })
            .Method("Step", &Body::Step)
            .Method("Position", &Body::Position)
            .Build();
    return type;
}

const Platform::TypeInfo& DescribeType(std::type_identity<MathOps>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<MathOps>("Bench.Math")
            .StaticClass()
            .StaticMethod("Add", [](int a, int b) { return a + b; })
            .StaticMethod("Keep", [](std::function<int(int)> f) { g_kept = std::move(f); })
            .Build();
    return type;
}

class BenchTypes final : public ZLua::ScriptTypeSource {
  public:
    // Compares full names only, so "Bench.Body" is found while "Body" and "Bench" give nullptr.
    // Building the list calls all three DescribeType overloads, so the first lookup constructs
    // every description whichever name was asked for.
    const Platform::TypeInfo* Find(std::string_view name) const override {
        for (const Platform::TypeInfo* type :
             {&DescribeType(std::type_identity<Vec3>{}), &DescribeType(std::type_identity<Body>{}),
              &DescribeType(std::type_identity<MathOps>{})}) {
            if (type->fullName == name) {
                return type;
            }
        }
        return nullptr;
    }
    bool IsNamespace(std::string_view prefix) const override { return prefix == "Bench"; }
};

// The plain C counterparts.
struct PlainBody {
    float mass = 1;
    float speed = 0;
    int steps = 0;
};

int PlainAdd(lua_State* L) {
    // luaL_checkinteger raises a Lua error for an argument that is not an integer, so the plain
    // side also pays for checking its arguments.
    lua_pushinteger(L, luaL_checkinteger(L, 1) + luaL_checkinteger(L, 2));
    return 1;
}

// Serves both plain.newbody and plain.newprop: the closure's upvalue holds the name of the
// metatable to attach. The memory belongs to the Lua collector, and PlainBody has nothing to
// destroy, so its metatables carry no __gc.
int PlainNewBody(lua_State* L) {
    auto* body = static_cast<PlainBody*>(lua_newuserdatauv(L, sizeof(PlainBody), 0));
    *body = PlainBody{};
    luaL_setmetatable(L, lua_tostring(L, lua_upvalueindex(1)));
    return 1;
}

int PlainStep(lua_State* L) {
    // The check compares the object's metatable with the one registered under this name. An object
    // from plain.newprop is therefore rejected here, although it holds the same C++ struct.
    auto* body = static_cast<PlainBody*>(luaL_checkudata(L, 1, "PlainBody"));
    body->steps += static_cast<int>(luaL_checkinteger(L, 2));
    lua_pushinteger(L, body->steps);
    return 1;
}

int PlainPosition(lua_State* L) {
    const auto* body = static_cast<PlainBody*>(luaL_checkudata(L, 1, "PlainBody"));
    // Each call creates a new userdata on the VM's heap, which is the plain price of returning a
    // structure by value.
    auto* v = static_cast<Vec3*>(lua_newuserdatauv(L, sizeof(Vec3), 0));
    *v = Vec3{body->speed, body->mass, 1};
    luaL_setmetatable(L, "PlainVec3");
    return 1;
}

int PlainPropIndex(lua_State* L) {
    // Runs for every key read on a PlainProp object, as a userdata has no fields of its own.
    // "Speed" is compared first, so the benchmarked read costs one strcmp; an unknown key reads as
    // nil.
    const auto* body = static_cast<PlainBody*>(luaL_checkudata(L, 1, "PlainProp"));
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "Speed") == 0) {
        lua_pushnumber(L, body->speed);
    } else if (std::strcmp(key, "mass") == 0) {
        lua_pushnumber(L, body->mass);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int PlainPropNewIndex(lua_State* L) {
    auto* body = static_cast<PlainBody*>(luaL_checkudata(L, 1, "PlainProp"));
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "Speed") == 0) {
        // The Lua number is narrowed to float. The default loop's last value, 10,000,000, lies
        // below 2^24 (16,777,216) and is still stored exactly.
        body->speed = static_cast<float>(luaL_checknumber(L, 3));
    } else {
        return luaL_error(L, "no member %s", key);
    }
    return 0;
}

int PlainVecIndex(lua_State* L) {
    const auto* v = static_cast<Vec3*>(luaL_checkudata(L, 1, "PlainVec3"));
    const char* key = luaL_checkstring(L, 2);
    // Only the first character of the key decides, and whatever does not begin with x or y reads
    // z.
    lua_pushnumber(L, key[0] == 'x' ? v->x : key[0] == 'y' ? v->y : v->z);
    return 1;
}

// Must run before any plain constructor is called, because those find their metatables by the
// names registered here. Each block leaves the stack as it found it: lua_setfield pops the value
// it stores, and lua_pop then drops the metatable.
void RegisterPlain(lua_State* L) {
    luaL_newmetatable(L, "PlainBody");
    lua_newtable(L);
    lua_pushcfunction(L, &PlainStep);
    lua_setfield(L, -2, "Step");
    lua_pushcfunction(L, &PlainPosition);
    lua_setfield(L, -2, "Position");
    // Here __index is a table, so the VM finds Step and Position without calling into C; PlainProp
    // and PlainVec3 below use a C function, which runs on every read.
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    luaL_newmetatable(L, "PlainProp");
    lua_pushcfunction(L, &PlainPropIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &PlainPropNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pop(L, 1);
    luaL_newmetatable(L, "PlainVec3");
    lua_pushcfunction(L, &PlainVecIndex);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, &PlainAdd);
    lua_setfield(L, -2, "add");
    lua_pushliteral(L, "PlainBody");
    // Takes the string pushed just before off the stack and keeps it as upvalue 1, where
    // PlainNewBody looks for the metatable name.
    lua_pushcclosure(L, &PlainNewBody, 1);
    lua_setfield(L, -2, "newbody");
    lua_pushliteral(L, "PlainProp");
    lua_pushcclosure(L, &PlainNewBody, 1);
    lua_setfield(L, -2, "newprop");
    lua_setglobal(L, "plain");
}

// One state with the binding installed (as a domain build installs it) and the plain functions.
class BenchState {
  public:
    BenchState() : L(luaL_newstate()) {
        // Lua leaves the main thread's extra space uninitialised and copies it into every thread
        // created later, so it is zeroed before anything else uses the state.
        std::memset(lua_getextraspace(L), 0, LUA_EXTRASPACE);
        luaL_openlibs(L);
        // The type source is set without naming a state, so it is shared by the whole process: two
        // BenchState objects alive together would replace and clear each other's source. RunLoop
        // keeps just one at a time.
        ZLua::ZLuaBinding::SetTypeSource(std::make_shared<BenchTypes>());
        // Setup runs as a protected call so that a Lua error inside it comes back as a status and
        // becomes a C++ exception below; unprotected, it would end in Lua's panic handler and
        // abort the program.
        lua_pushcfunction(L, [](lua_State* state) {
            ZLua::ZLuaBinding::Install(state);
            RegisterPlain(state);
            return 0;
        });
        if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
            throw std::runtime_error(lua_tostring(L, -1));
        }
    }
    ~BenchState() {
        // The state closes first, so finalizers of objects still alive in it run while the type
        // source is in place.
        lua_close(L);
        ZLua::ZLuaBinding::SetTypeSource(nullptr);
    }
    BenchState(const BenchState&) = delete;
    BenchState& operator=(const BenchState&) = delete;

    // Compiles a loop body `function(n) ... end` and returns its registry reference.
    int Compile(const std::string& chunk) {
        // The text is a function expression, so "return " turns it into a chunk whose result is
        // that function. If loading fails the call is skipped, and either failure leaves its
        // message on top of the stack for the exception.
        if (luaL_loadstring(L, ("return " + chunk).c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
            throw std::runtime_error(lua_tostring(L, -1));
        }
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }
    // One protected call covers all n iterations, so its own cost is spread so thin that it does
    // not show in the time per iteration. The result is popped, which keeps the stack level over
    // repeated runs.
    void Run(int ref, lua_Integer n) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushinteger(L, n);
        if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
            throw std::runtime_error(lua_tostring(L, -1));
        }
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }

    lua_State* L;
};

// ns per loop iteration of each benchmark, for the ratios printed at the end.
std::map<std::string, double>& Results() {
    static std::map<std::string, double> results;
    return results;
}

void RunLoop(benchmark::State& state, const char* name, const std::string& chunk, bool mustNotAllocate) {
    // The library may call a benchmark function several times while it settles on an iteration
    // count; each call gets a fresh state, built outside the timed loop.
    BenchState bench;
    const int ref = bench.Compile(chunk);
    bench.Run(ref, 1000);  // warm: metatables, overload sets, pages
    const long before = Bench::AllocationCount();
    int64_t loops = 0;
    const auto start = std::chrono::steady_clock::now();
    // One pass of this loop is a whole Lua loop of LoopLength iterations, so the library's own
    // time column shows milliseconds per loop, and the time per call has to be worked out below.
    for (auto _ : state) {
        bench.Run(ref, LoopLength);
        ++loops;
    }
    const double elapsed =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const long allocations = Bench::AllocationCount() - before;
    // With 3 passes of 10,000,000 iterations and 1.2e9 ns elapsed, this is 3e7 iterations and 40
    // ns each.
    const double iterations = static_cast<double>(loops) * static_cast<double>(LoopLength);
    state.counters["host_allocs_per_iter"] = static_cast<double>(allocations) / iterations;
    state.counters["ns_per_iter"] = elapsed / iterations;
    state.SetLabel(name);
    // Each run makes its object once; what must not happen is an allocation per iteration.
    if (mustNotAllocate && static_cast<double>(allocations) > 16.0 * static_cast<double>(loops)) {
        // Marks the run as failed, and RatioReporter then leaves it out of the ratios.
        state.SkipWithError("a call with numbers or structures allocated on the host heap");
    }
}

void StaticBound(benchmark::State& state) {
    // The class is held in a local, so Bench.Math is resolved once per run, while the lookup of
    // Add stays inside the loop and is measured with the call.
    RunLoop(
        state, "static bound",
        "function(n) local T, acc = Bench.Math, 0 for i = 1, n do acc = acc + T.Add(i, 1) end return acc end",
        true);
}
BENCHMARK(StaticBound)->Unit(benchmark::kMillisecond);

void StaticPlain(benchmark::State& state) {
    RunLoop(state, "static plain",
            "function(n) local P, acc = plain, 0 for i = 1, n do acc = acc + P.add(i, 1) end return acc end",
            false);
}
BENCHMARK(StaticPlain)->Unit(benchmark::kMillisecond);

void InstanceBound(benchmark::State& state) {
    // The sum of the returned totals is 50,000,005,000,000 for ten million steps. It fits because
    // acc is a 64-bit Lua integer; the int in Body only reaches 10,000,000.
    RunLoop(
        state, "instance bound",
        "function(n) local b, acc = Bench.Body(), 0 for i = 1, n do acc = acc + b:Step(1) end return acc end",
        true);
}
BENCHMARK(InstanceBound)->Unit(benchmark::kMillisecond);

void InstancePlain(benchmark::State& state) {
    RunLoop(state, "instance plain",
            "function(n) local b, acc = plain.newbody(), 0 for i = 1, n do acc = acc + b:Step(1) end return "
            "acc end",
            false);
}
BENCHMARK(InstancePlain)->Unit(benchmark::kMillisecond);

void PropertyGetBound(benchmark::State& state) {
    // The single write before the loop gives the getter a known value: every read returns 2, so
    // the result is 2n.
    RunLoop(state, "property get bound",
            "function(n) local b, acc = Bench.Body(), 0 b.Speed = 2 for i = 1, n do acc = acc + b.Speed end "
            "return acc end",
            true);
}
BENCHMARK(PropertyGetBound)->Unit(benchmark::kMillisecond);

void PropertyGetPlain(benchmark::State& state) {
    RunLoop(
        state, "property get plain",
        "function(n) local b, acc = plain.newprop(), 0 b.Speed = 2 for i = 1, n do acc = acc + b.Speed end "
        "return acc end",
        false);
}
BENCHMARK(PropertyGetPlain)->Unit(benchmark::kMillisecond);

void PropertySetBound(benchmark::State& state) {
    // Returning b.Speed reads back the last value written, so the loop has a result that depends
    // on its writes.
    RunLoop(state, "property set bound",
            "function(n) local b = Bench.Body() for i = 1, n do b.Speed = i end return b.Speed end", true);
}
BENCHMARK(PropertySetBound)->Unit(benchmark::kMillisecond);

void PropertySetPlain(benchmark::State& state) {
    RunLoop(state, "property set plain",
            "function(n) local b = plain.newprop() for i = 1, n do b.Speed = i end return b.Speed end",
            false);
}
BENCHMARK(PropertySetPlain)->Unit(benchmark::kMillisecond);

void StructReturnBound(benchmark::State& state) {
    // An iteration covers both the call and the read of y from the returned structure. y carries
    // the mass, which is 1, so the sum equals n.
    RunLoop(state, "struct return bound",
            "function(n) local b, acc = Bench.Body(), 0 for i = 1, n do acc = acc + b:Position().y end "
            "return acc end",
            true);
}
BENCHMARK(StructReturnBound)->Unit(benchmark::kMillisecond);

void StructReturnPlain(benchmark::State& state) {
    RunLoop(state, "struct return plain",
            "function(n) local b, acc = plain.newbody(), 0 for i = 1, n do acc = acc + b:Position().y end "
            "return acc end",
            false);
}
BENCHMARK(StructReturnPlain)->Unit(benchmark::kMillisecond);

// Host -> Lua: a live domain whose script handed a function to the host.
constexpr const char* CallbackModule = R"lua(
local M = {}
function M.Plus(n) return n + 1 end
Bench.Math.Keep(M.Plus)
return M
)lua";

// The bench's host types are what scripts see while the world lives; the kept callable goes before the
// domain closes.
class TypeSourceScope {
  public:
    TypeSourceScope() { ZLua::ZLuaBinding::SetTypeSource(std::make_shared<BenchTypes>()); }
    ~TypeSourceScope() { ZLua::ZLuaBinding::SetTypeSource(nullptr); }
    TypeSourceScope(const TypeSourceScope&) = delete;
    TypeSourceScope& operator=(const TypeSourceScope&) = delete;
};

class ScriptWorld {
  public:
    // The destructor body runs before the members are destroyed, so the kept function is released
    // while its domain still exists.
    ~ScriptWorld() { g_kept = nullptr; }

  private:
    // Declared before world_ on purpose: members are built in order and destroyed in reverse, so
    // the types are in place when the module runs and are withdrawn only after the world has
    // closed.
    TypeSourceScope types_;
    Bench::ScriptWorld world_{"BenchCb", CallbackModule};
};

// Here one benchmark iteration is one host call, so totals are divided by calls alone. Callers
// take the allocation count before entering, because adding counters and the label may allocate.
void ReportHostCalls(benchmark::State& state, const char* name, long allocations, int64_t calls,
                     double elapsed) {
    state.counters["host_allocs_per_iter"] = static_cast<double>(allocations) / static_cast<double>(calls);
    state.counters["ns_per_iter"] = elapsed / static_cast<double>(calls);
    state.SetLabel(name);
}

void CallableBound(benchmark::State& state) {
    ScriptWorld world;
    // Declared after world, so this copy is destroyed first and does not outlive the domain its
    // function belongs to.
    const std::function<int(int)> plus = g_kept;
    int64_t calls = 0;
    // This first call stays outside the count and the clock, so one-time work does not appear in
    // the figures.
    int acc = plus(1);
    const long before = Bench::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        acc += plus(static_cast<int>(calls));
        ++calls;
    }
    const double elapsed =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(acc);
    const long allocations = Bench::AllocationCount() - before;
    ReportHostCalls(state, "callable bound", allocations, calls, elapsed);
    // No allowance as in RunLoop: the loop creates no object, so a single allocation fails the
    // run.
    if (allocations != 0) {
        state.SkipWithError("a callable invocation with numbers allocated on the host heap");
    }
}
BENCHMARK(CallableBound);

// The same function through the domain's own typed handle (what the game host's hooks use).
void CallableHandle(benchmark::State& state) {
    ScriptWorld world;
    Framework::Core::LuaFunc<int(int)> plus("BenchCb", "Plus");
    int64_t calls = 0;
    int acc = plus.Get()(1);
    const long before = Bench::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Get() is repeated for each call, so the cost of reaching the function through the handle
        // is part of the measured time.
        acc += plus.Get()(static_cast<int>(calls));
        ++calls;
    }
    const double elapsed =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(acc);
    ReportHostCalls(state, "callable handle", Bench::AllocationCount() - before, calls, elapsed);
}
BENCHMARK(CallableHandle);

// Prints the runs as usual, then ns per iteration and the ratios against the plain forms.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto found = run.counters.find("ns_per_iter");
            // Skips failed runs and the aggregate rows, such as mean and median, that the library
            // adds for repetitions.
            if (found == run.counters.end() || run.error_occurred || run.run_type != Run::RT_Iteration) {
                continue;
            }
            // With --benchmark_repetitions the fastest run counts: on a busy machine the others measure
            // the neighbours as much as the call.
            const auto [at, fresh] = Results().try_emplace(run.report_label, found->second.value);
            if (!fresh) {
                // Repetitions share a label, so 41, 38 and 44 ns leave 38 in the map.
                at->second = std::min(at->second, found->second.value);
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto& out = GetOutputStream();
        out << "\nns per iteration and ratio to the plain form:\n";
        // These strings must match the labels set by the benchmarks exactly, as they are the keys
        // of Results().
        const std::pair<const char*, const char*> pairs[] = {
            {"static bound", "static plain"},
            {"instance bound", "instance plain"},
            {"property get bound", "property get plain"},
            {"property set bound", "property set plain"},
            {"struct return bound", "struct return plain"},
            {"callable bound", "callable handle"},
        };
        for (const auto& [bound, plain] : pairs) {
            const auto b = Results().find(bound);
            const auto p = Results().find(plain);
            // A pair is printed only when both sides have a result; a benchmark filter or a failed
            // run can leave one out.
            if (b == Results().end() || p == Results().end()) {
                continue;
            }
            // The ratio is bound over plain: 60 ns against 40 ns prints 1.50, and lower is better
            // for the binding.
            out << fmt::format("  {:<22} {:8.2f} ns   {:<22} {:8.2f} ns   ratio {:5.2f}\n", bound, b->second,
                               plain, p->second, b->second / p->second);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the library's own flags from argv, so whatever is left is
    // unknown and stops the program before any measurement.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
