// Idle frames of the headless engine with 1,000 behaviours: the time per frame, and the heap allocations
// a frame makes (counted by replacing the global allocator in this program; expected: none).
#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"

#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace {

class Idle : public Platform::MonoBehaviour {
  public:
    void Update() override { benchmark::DoNotOptimize(ticks += 1); }
    void LateUpdate() override { benchmark::DoNotOptimize(ticks); }
    long ticks = 0;
};

void IdleFrames(benchmark::State& state) {
    Platform::Debug::SetConsoleEnabled(false);
    auto clock = std::make_shared<Platform::ManualClock>();
    Platform::EngineOptions options;
    options.clock = clock;
    Platform::Engine engine(options);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count / 10; ++i) {
        Platform::GameObject* go = Platform::GameObject::Create("Node");
        for (int j = 0; j < 10; ++j) {
            go->AddComponent<Idle>();
        }
    }
    engine.Step(1.0 / 60);  // first frame runs Start everywhere
    const long before = Bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        engine.Step(1.0 / 60);
        ++frames;
    }
    const long allocations = Bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["components"] = count;
    if (allocations != 0) {
        state.SkipWithError("an idle frame allocated on the heap");
    }
}
BENCHMARK(IdleFrames)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
