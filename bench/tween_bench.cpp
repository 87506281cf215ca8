// The tween library's speed. Targets: 64,000 running float tweens updated in under 0.6 ms per frame with no
// heap allocation once running; starting a tween allocates nothing once the pools are warm. Beside them,
// 1,000 tweens created by scripts with chained settings against the same tweens created in C++, per frame
// of the engine: tweens whose setter is a script function, and transform shortcuts whose setter is native.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"
#include "support/script_world.h"

#include "app/z_lua_type_manifest.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/g_lua_env.h"
#include "platform/engine/clock.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tween_shortcuts.h"
#include "platform/tween/tweens.h"

namespace {

using namespace Platform::Motion;

constexpr double FRAME = 1.0 / 60;

// Endless yoyo tweens of different lengths, so loops turn round on different frames as in a real scene.
void StartFloatTweens(std::vector<float>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        Tweens::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 100,
                          1 + static_cast<float>(i % 200) / 100)
            .SetLoops(-1, LoopType::Yoyo);
    }
}

void RunningFloatTweens(benchmark::State& state) {
    Platform::Debug::SetConsoleEnabled(false);
    TweenManager& manager = TweenManager::Instance();
    manager.Reset();
    std::vector<float> values(static_cast<size_t>(state.range(0)));
    StartFloatTweens(values);
    for (int i = 0; i < 120; ++i) {  // two seconds: every tween has started and turned round once
        manager.Update(UpdateType::Normal, FRAME, FRAME);
    }
    const long before = Bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        manager.Update(UpdateType::Normal, FRAME, FRAME);
        ++frames;
    }
    const long allocations = Bench::AllocationCount() - before;
    benchmark::DoNotOptimize(values.data());
    state.counters["tweens"] = static_cast<double>(values.size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    if (allocations != 0) {
        state.SkipWithError("running tweens allocated on the heap");
    }
    manager.Reset();
}
BENCHMARK(RunningFloatTweens)->Arg(64000)->Unit(benchmark::kMillisecond);

// Starting (and killing) tweens with chained settings and a callback, once the pools are warm.
void StartTweens(benchmark::State& state) {
    Platform::Debug::SetConsoleEnabled(false);
    TweenManager& manager = TweenManager::Instance();
    manager.Reset();
    constexpr int BATCH = 1000;
    std::vector<float> values(BATCH);
    int completed = 0;
    auto batch = [&] {
        for (int i = 0; i < BATCH; ++i) {
            float* v = &values[static_cast<size_t>(i)];
            Tweens::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1, 0.5f)
                .SetEase(Ease::OutBack)
                .SetLoops(2, LoopType::Yoyo)
                .SetDelay(0.1f)
                .SetId(7)
                .OnComplete([&completed] { ++completed; });
        }
        manager.Control().KillAll(false);
        manager.Update(UpdateType::Normal, FRAME, FRAME);  // hands the killed tweens' slots back
    };
    batch();
    const long before = Bench::AllocationCount();
    int64_t started = 0;
    for (auto _ : state) {
        batch();
        started += BATCH;
    }
    const long allocations = Bench::AllocationCount() - before;
    state.counters["allocs_per_start"] = static_cast<double>(allocations) / static_cast<double>(started);
    state.SetItemsProcessed(started);
    if (allocations != 0) {
        state.SkipWithError("starting a tween allocated on the heap");
    }
    manager.Reset();
}
BENCHMARK(StartTweens)->Unit(benchmark::kMicrosecond);

constexpr int SCRIPT_TWEENS = 1000;

// 1,000 tweens made by a script, each with chained settings: of script values through script functions,
// or of transforms through the shortcuts.
const char* const ScriptModule = R"lua(
local M = Engine.Motion
Values = {}
function StartValueTweens(n)
    for i = 1, n do
        Values[i] = 0
        M.Tweens.To(function() return Values[i] end, function(v) Values[i] = v end, 100, 1 + (i % 200) / 100)
            :SetEase(M.Ease.InOutSine):SetLoops(-1, M.LoopType.Yoyo):SetId('bench'):SetUpdate(false)
    end
end
function StartTransformTweens(n)
    for i = 1, n do
        local t = Engine.GameObject('Node'):GetComponent('Transform')
        t:TweenLocalMoveX(100, 1 + (i % 200) / 100):SetEase(M.Ease.InOutSine):SetLoops(-1, M.LoopType.Yoyo)
            :SetId('bench'):SetUpdate(false)
    end
end
)lua";

// Scripts see the manifest's types in the domain the world builds (so this comes first).
struct ManifestTypes {
    ManifestTypes() { ZLua::ZLuaBinding::SetTypeSource(ZLuaTypeManifest::TypeSource()); }
    ~ManifestTypes() { ZLua::ZLuaBinding::SetTypeSource(nullptr); }
};

class TweenWorld {
  public:
    void Call(const char* function) {
        Framework::GLuaEnv::GetFunction<void(int)>("_G", function)(SCRIPT_TWEENS);
    }
    void Frame() { world_.Frame(); }

  private:
    ManifestTypes types_;
    Bench::ScriptWorld world_{"BenchTweens", ScriptModule};
};

void MeasureFrames(benchmark::State& state, TweenWorld& world) {
    for (int i = 0; i < 120; ++i) {
        world.Frame();
    }
    const long before = Bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        world.Frame();
        ++frames;
    }
    state.counters["tweens"] = Tweens::TotalActiveTweens();
    state.counters["allocs_per_frame"] =
        static_cast<double>(Bench::AllocationCount() - before) / static_cast<double>(frames);
}

void ScriptValueTweensFromScripts(benchmark::State& state) {
    TweenWorld world;
    world.Call("StartValueTweens");
    MeasureFrames(state, world);
}
BENCHMARK(ScriptValueTweensFromScripts)->Unit(benchmark::kMicrosecond);

void FloatTweensFromCpp(benchmark::State& state) {
    TweenWorld world;
    std::vector<float> values(SCRIPT_TWEENS);
    for (size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        Tweens::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 100,
                          1 + static_cast<float>(i % 200) / 100)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo)
            .SetId("bench")
            .SetUpdate(false);
    }
    MeasureFrames(state, world);
}
BENCHMARK(FloatTweensFromCpp)->Unit(benchmark::kMicrosecond);

void TransformTweensFromScripts(benchmark::State& state) {
    TweenWorld world;
    world.Call("StartTransformTweens");
    MeasureFrames(state, world);
}
BENCHMARK(TransformTweensFromScripts)->Unit(benchmark::kMicrosecond);

void TransformTweensFromCpp(benchmark::State& state) {
    TweenWorld world;
    for (int i = 0; i < SCRIPT_TWEENS; ++i) {
        Platform::Transform* t = Platform::GameObject::Create("Node")->GetTransform();
        TweenShortcuts::TweenLocalMoveX(t, 100, 1 + static_cast<float>(i % 200) / 100)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo)
            .SetId("bench")
            .SetUpdate(false);
    }
    MeasureFrames(state, world);
}
BENCHMARK(TransformTweensFromCpp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
