// The cost of the game host's per-frame script hook: one call of "Common.Tools.event"."Update"(dt,
// unscaled dt) from the host into Lua, through the cached handle the host keeps (LuaFunc), and for
// comparison a hook call with a text argument (which takes the protected path for allocating arguments)
// and the lookup of a function by name. Host heap allocations per call are counted by replacing the global
// allocator in this program (the VM's own heap is not counted; expected host allocations: none).
#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"
#include "support/script_world.h"

#include "boot/lua_func.h"
#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/lua_api.h"
#include "lua_bridge/lua_script_loader.h"
#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace {

constexpr const char* EventModule = R"lua(
local M = { time = 0, frames = 0 }
function M.Update(dt, unscaledDt)
    M.time = M.time + dt
    M.frames = M.frames + 1
end
function M.Named(name) M.last = name end
return M
)lua";

// An engine with a started script environment whose only module is the event module.
class ScriptWorld : public Bench::ScriptWorld {
  public:
    ScriptWorld() : Bench::ScriptWorld("Common.Tools.event", EventModule) {}
};

// Returns the allocations since `before`, counted before the counters themselves allocate.
long ReportAllocations(benchmark::State& state, long before, int64_t calls) {
    const long allocations = Bench::AllocationCount() - before;
    state.counters["host_allocs_per_call"] = static_cast<double>(allocations) / static_cast<double>(calls);
    state.counters["host_allocs"] = static_cast<double>(allocations);
    return allocations;
}

// What the game host does every frame: Get() on its cached handle, then the call.
void UpdateHook(benchmark::State& state) {
    ScriptWorld world;
    Framework::Core::LuaFunc<void(float, float)> update("Common.Tools.event", "Update");
    update.Get()(1.0f / 60, 1.0f / 60);
    const long before = Bench::AllocationCount();
    int64_t calls = 0;
    for (auto _ : state) {
        update.Get()(1.0f / 60, 1.0f / 60);
        ++calls;
    }
    if (ReportAllocations(state, before, calls) != 0) {
        state.SkipWithError("the hook call allocated on the host heap");
    }
}
BENCHMARK(UpdateHook);

void TextArgumentHook(benchmark::State& state) {
    ScriptWorld world;
    Framework::Core::LuaFunc<void(const std::string&)> named("Common.Tools.event", "Named");
    const std::string name = "collect";
    named.Get()(name);
    const long before = Bench::AllocationCount();
    int64_t calls = 0;
    for (auto _ : state) {
        named.Get()(name);
        ++calls;
    }
    ReportAllocations(state, before, calls);
}
BENCHMARK(TextArgumentHook);

// The floor: the same Lua function called with plain C API calls on a bare state, handler included.
void BareStatePcall(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_loadstring(L, EventModule);
    lua_call(L, 0, 1);
    lua_getfield(L, -1, "Update");
    const int update = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    const int handler = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, 0);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
        lua_rawgeti(L, LUA_REGISTRYINDEX, update);
        lua_pushnumber(L, 1.0 / 60);
        lua_pushnumber(L, 1.0 / 60);
        benchmark::DoNotOptimize(lua_pcall(L, 2, 0, 1));
        lua_settop(L, 0);
    }
    lua_close(L);
}
BENCHMARK(BareStatePcall);

// Looking the function up again, as the host does once after each reset (with the release of the handle).
void LookupAndRelease(benchmark::State& state) {
    ScriptWorld world;
    int64_t calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Framework::GLuaEnv::GetFunction<void(float, float)>("Common.Tools.event", "Update"));
        if (++calls % 1024 == 0) {
            world.Frame();  // the pump releases the dropped handles
        }
    }
}
BENCHMARK(LookupAndRelease);

}  // namespace

BENCHMARK_MAIN();
