// The ripple image effect's full-screen pass over a 720 x 1280 frame:
//   RipplePass      three drops whose waves cover most of the screen (0.3, 0.6 and 0.9 s old), through the
//                   material as the camera's render hook runs it.
//   SimpleRipple    one drop half a second old (the simple controller's pass).
//   CalmWater       no drop on the screen: the pass is a copy of the frame.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"

#include "platform/camera/graphics.h"
#include "platform/engine/clock.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/material.h"
#include "platform/math/animation_curve.h"
#include "platform/render/framebuffer.h"
#include "widgets/behaviours/ripple_shaders.h"

namespace {

using namespace Platform;

constexpr int WIDTH = 720;
constexpr int HEIGHT = 1280;
constexpr float ASPECT = static_cast<float>(WIDTH) / HEIGHT;

struct World {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<Engine> engine;
    Render::Framebuffer frame{WIDTH, HEIGHT};
    Render::Framebuffer output;
    Material* material = nullptr;

    explicit World(std::string_view shader) {
        Debug::SetConsoleEnabled(false);
        EngineOptions options;
        options.clock = clock;
        engine = std::make_unique<Engine>(options);
        RippleShaders::Register();
        // Stripes, so that every bent pixel samples between different colours.
        for (int y = 0; y < HEIGHT; ++y) {
            frame.Fill({0, y, WIDTH, 1},
                       (y / 16) % 2 == 0 ? Color32{230, 200, 60, 255} : Color32{30, 70, 150, 255});
        }
        Texture2D* gradient = RippleShaders::BakeGradient(AnimationCurve(RippleShaders::DefaultWaveform()));
        material = RippleShaders::MakeMaterial(shader, gradient, "bench");
        material->SetColor("_Reflection", {0.5f, 0.5f, 0.5f, 1});
        material->SetVector("_Params1", {ASPECT, 1, 1 / 1.25f, 0});
        material->SetVector("_Params2", {1, 1 / ASPECT, 0.5f, 0.7f});
    }
};

void Run(benchmark::State& state, World& world) {
    Graphics::Blit(world.frame, world.output, world.material);
    const long before = Bench::AllocationCount();
    for (auto _ : state) {
        Graphics::Blit(world.frame, world.output, world.material);
        benchmark::DoNotOptimize(world.output.Row(0));
    }
    state.counters["allocs/pass"] = benchmark::Counter(static_cast<double>(Bench::AllocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
    state.counters["pixels"] = WIDTH * HEIGHT;
}

void RipplePass(benchmark::State& state) {
    World world(RippleShaders::RIPPLE);
    world.material->SetVector("_Drop1", {0.5f * ASPECT, 0.45f, 0.3f, 0});
    world.material->SetVector("_Drop2", {0.5f * ASPECT, 0.45f, 0.6f, 0});
    world.material->SetVector("_Drop3", {0.5f * ASPECT, 0.45f, 0.9f, 0});
    Run(state, world);
}
BENCHMARK(RipplePass)->Unit(benchmark::kMillisecond);

void SimpleRipple(benchmark::State& state) {
    World world(RippleShaders::SIMPLE_RIPPLE);
    world.material->SetVector("_Drop", {0.5f * ASPECT, 0.5f, 0.5f, 0});
    Run(state, world);
}
BENCHMARK(SimpleRipple)->Unit(benchmark::kMillisecond);

void CalmWater(benchmark::State& state) {
    World world(RippleShaders::RIPPLE);
    for (const char* name : {"_Drop1", "_Drop2", "_Drop3"}) {
        world.material->SetVector(name, {0.5f * ASPECT, 0.45f, 1000, 0});
    }
    Run(state, world);
}
BENCHMARK(CalmWater)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
