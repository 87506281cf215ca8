// The per-frame costs of the motion and effect facilities:
//   SkeletonStates     100 animation states with a looping three-bone animation: update, pose and place
//                      the bones, per frame. Target: no heap allocation per frame once running.
//   SkeletonGraphics   a whole engine frame with 50 skeleton graphics on a canvas (update, mesh, draw list).
//   ParticleStep       one particle system with 2,000 live particles moved one frame.
//   TrailMesh          the ribbon of a trail of 200 points built again.
//   SplinePoint        a point at an even speed along a smooth path of 10 points.
//   CaptureAndBlur     the captured-screen image on a 720 x 1280 screen: the interface painted, shrunk by
//                      two and blurred three times by 4 pixels.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"

#include "platform/effects/captured_image_effect.h"
#include "platform/effects/effects_types.h"
#include "platform/effects/particle_system.h"
#include "platform/effects/trail_renderer.h"
#include "platform/engine/clock.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen_metrics.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/transform.h"
#include "platform/skeleton/rig_animation_state.h"
#include "platform/skeleton/rig_graphic.h"
#include "platform/skeleton/rig_skeleton.h"
#include "platform/skeleton/rig_types.h"
#include "platform/splines/spline_path.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_types.h"

namespace {

using namespace Platform;

// The walk lasts 0.5 s, 30 frames at 60 a second, and loops. Bone "a" swings back to 0 by the end,
// while "b" ends at -45 degrees and (4, 2) and so jumps at each wrap. The event at 0.25 s fires
// inside every loop.
constexpr const char* SKELETON = R"({
  "bones": [ { "name": "root" }, { "name": "a", "parent": "root", "x": 10 }, { "name": "b", "parent": "a", "x": 20 } ],
  "slots": [ { "name": "a", "bone": "a", "attachment": "bar" }, { "name": "b", "bone": "b", "attachment": "bar" } ],
  "skins": { "default": { "a": { "bar": { "image": "bar", "width": 20, "height": 6 } },
                          "b": { "bar": { "image": "bar", "width": 20, "height": 6 } } } },
  "events": { "step": {} },
  "animations": { "walk": { "duration": 0.5,
      "bones": { "a": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.25, "angle": 30 }, { "time": 0.5, "angle": 0 } ] },
                 "b": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": -45 } ],
                        "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 0.5, "x": 4, "y": 2 } ] } },
      "events": [ { "time": 0.25, "name": "step" } ] } }
})";

// Built anew each time a benchmark function is called. The destructor body runs before the members
// are destroyed, so the screen metrics are reset while the engine still exists.
struct World {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<Engine> engine;
    UI::Canvas* canvas = nullptr;

    World() {
        Debug::SetConsoleEnabled(false);
        EngineOptions options;
        options.clock = clock;
        engine = std::make_unique<Engine>(options);
        UI::RegisterUiTypes();
        Rigs::RegisterRigTypes();
        Effects::RegisterEffectsTypes();
        // This setting is static and outlives the engine, so the destructor undoes it.
        // CaptureAndBlur relies on the same size for its full-screen object.
        ScreenMetrics::ConfigureDisplay(720, 1280);
        GameObject* root = GameObject::Create("Canvas");
        canvas = root->AddComponent<UI::Canvas>();
        Texture2D* texture = Texture2D::Create(16, 16);
        // The key must equal the "image" name in SKELETON's skin.
        engine->Assets().Register("bar",
                                  Sprite::Create(texture, {0, 0, 16, 16}, {0.5f, 0.5f})->shared_from_this());
    }
    ~World() { ScreenMetrics::Reset(); }

    GameObject* Child(const std::string& name, Vector2 size, Vector2 at = {}) {
        GameObject* go = GameObject::Create(name);
        go->SetParent(canvas->GetGameObject());
        auto* rect = go->AddComponent<UI::RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        return go;
    }
    void Step() { engine->Step(1.0 / 60); }
};

// The states are driven directly, without engine frames. State i always poses skeleton i, and all
// share one parsed data object.
void SkeletonStates(benchmark::State& state) {
    World world;
    auto data = Rigs::RigData::Parse(SKELETON, "bench");
    std::vector<std::unique_ptr<Rigs::RigAnimationState>> states;
    std::vector<std::unique_ptr<Rigs::RigSkeleton>> skeletons;
    for (int i = 0; i < 100; ++i) {
        states.push_back(std::make_unique<Rigs::RigAnimationState>(data));
        skeletons.push_back(std::make_unique<Rigs::RigSkeleton>(data));
        states.back()->SetAnimation(0, "walk", true);
    }
    // The order matters: Update advances the time, Apply writes the pose for that time, and
    // UpdateWorldTransform places the bones from it. Placing them before Apply would show the
    // previous frame's pose.
    auto frame = [&] {
        for (size_t i = 0; i < states.size(); ++i) {
            states[i]->Update(1.0 / 60);
            states[i]->Apply(*skeletons[i]);
            skeletons[i]->UpdateWorldTransform();
        }
    };
    // Sixty frames are 1 s, two full walks, so first-time allocations, including those at the loop
    // and the event, fall before the count starts.
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    const long before = Bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    // Read before the counters are filled in, because inserting into that map allocates too.
    const long allocations = Bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["skeletons"] = 100;
    // Tests the total, not the average: one allocation in 10,000 frames would show as only 0.0001
    // per frame, yet fails the run.
    if (allocations != 0) {
        state.SkipWithError("skeleton states allocated on the heap per frame");
    }
}
BENCHMARK(SkeletonStates)->Unit(benchmark::kMicrosecond);

void SkeletonGraphics(benchmark::State& state) {
    World world;
    Rigs::RigData* data = Rigs::RigData::Load(SKELETON, "bench");
    // Ten columns by five rows, with i / 10 as integer division: i = 23 gives column 3 and row 2,
    // at (-120, 200).
    for (int i = 0; i < 50; ++i) {
        auto* rig = world
                        .Child("Rig", {10, 10},
                               {static_cast<float>(i % 10) * 60 - 300, static_cast<float>(i / 10) * 100})
                        ->AddComponent<Rigs::RigGraphic>();
        rig->SetSkeletonDataAsset(data);
        rig->Settings().startingAnimation = "walk";
        rig->Settings().startingLoop = true;
        rig->Initialize(true);
    }
    // Keeps the work of the first frame out of the timing.
    world.Step();
    for (auto _ : state) {
        world.Step();
    }
    state.counters["skeletons"] = 50;
}
BENCHMARK(SkeletonGraphics)->Unit(benchmark::kMicrosecond);

void ParticleStep(benchmark::State& state) {
    World world;
    GameObject* go = world.Child("Sparks", {10, 10});
    // Kept inactive while the component is added and configured, so it first becomes active with
    // these settings.
    go->SetActive(false);
    auto* system = go->AddComponent<Effects::ParticleSystem>();
    system->Main().maxParticles = 2000;
    // In seconds, far beyond any run, so no particle expires and the load stays constant.
    system->Main().startLifetime = 1e9f;
    system->Main().gravityModifier = 1;
    system->Main().useAutoRandomSeed = false;
    go->SetActive(true);
    // Fills the system to maxParticles at once; after Stop, the loop only moves these particles.
    system->Emit(2000);
    system->Stop();
    for (auto _ : state) {
        system->Step(1.0 / 60);
    }
    state.counters["particles"] = system->ParticleCount();
}
BENCHMARK(ParticleStep)->Unit(benchmark::kMicrosecond);

void TrailMesh(benchmark::State& state) {
    World world;
    GameObject* go = world.Child("Comet", {4, 4});
    auto* trail = go->AddComponent<Effects::TrailRenderer>();
    // Building the trail takes 200 frames, about 3.3 s, so the oldest point is still far from
    // expiring.
    trail->SetTime(100);
    trail->SetMinVertexDistance(1);
    for (int i = 0; i < 200; ++i) {
        // Each move is at least 3 units, above the minimum distance of 1, and a frame follows each
        // so the trail can record it. For i = 10 the position is (30, 315).
        go->GetTransform()->SetPosition({static_cast<float>(i) * 3, 300 + static_cast<float>(i % 7) * 5, 0});
        world.Step();
    }
    // No frames run here, so every rebuild works on the same points.
    for (auto _ : state) {
        trail->Rebuild();
    }
    state.counters["points"] = trail->PositionCount();
}
BENCHMARK(TrailMesh)->Unit(benchmark::kMicrosecond);

void SplinePoint(benchmark::State& state) {
    World world;
    GameObject* go = GameObject::Create("Path");
    // The points are parented in path order before the component is added. Their heights run 0,
    // 37, 74, 21, 58 and so on, which keeps the path curved.
    for (int i = 0; i < 10; ++i) {
        GameObject* point = GameObject::Create("P");
        point->SetParent(go);
        point->GetTransform()->SetPosition(
            {static_cast<float>(i) * 50, static_cast<float>((i * 37) % 90), 0});
    }
    auto* spline = go->AddComponent<Splines::SplinePath>();
    spline->SetMode(Splines::SplineMode::Smooth);
    float t = 0;
    for (auto _ : state) {
        // Sweeps the path in about 1,000 calls, then restarts at 0. The last value may pass 1 by
        // less than one step.
        t = t >= 1 ? 0 : t + 0.001f;
        benchmark::DoNotOptimize(spline->GetPoint(t));
    }
}
BENCHMARK(SplinePoint)->Unit(benchmark::kNanosecond);

void CaptureAndBlur(benchmark::State& state) {
    World world;
    // Four columns by five rows; neighbours in a row are 150 apart but 300 wide, so they overlap
    // by half. Red rises from 0.2 to 0.96.
    for (int i = 0; i < 20; ++i) {
        world
            .Child("Panel", {300, 200},
                   {static_cast<float>(i % 4) * 150 - 225, static_cast<float>(i / 4) * 220 - 440})
            ->AddComponent<UI::Image>()
            ->SetColor({0.2f + 0.04f * static_cast<float>(i), 0.5f, 0.8f, 1});
    }
    auto* blur = world.Child("Blur", {720, 1280})->AddComponent<Effects::CapturedImageEffect>();
    world.Step();
    for (auto _ : state) {
        blur->Capture();
    }
    // Counts the full screen, 921,600 pixels, not the shrunk image that is blurred.
    state.counters["pixels"] = 720 * 1280;
}
BENCHMARK(CaptureAndBlur)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
