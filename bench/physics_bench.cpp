// The 3D physics. Steps: a few hundred bodies (half spheres, half boxes) on a grid in a closed box, timed
// over their first 100 steps (2 s) from a fresh start, either dropped onto the floor, where they fall,
// pile up and settle, or floating without gravity with random velocities, bouncing off each other and the
// walls; and the same bodies long after they came to rest, asleep. Each step is one engine frame of
// exactly one fixed step, so the frame's own cost is included. Ray casts: nearest hit and all hits into
// 300 static boxes, spheres and capsules scattered in a 40 m cube. Heap allocations are counted per step
// and per cast.
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"

#include "platform/engine/clock.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/physics3d/box_collider.h"
#include "platform/physics3d/capsule_collider.h"
#include "platform/physics3d/physic_material.h"
#include "platform/physics3d/physics.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/physics3d/sphere_collider.h"

namespace {

using namespace Platform;

constexpr double STEP = 0.02;
constexpr int EPISODE_STEPS = 100;
constexpr float ROOM = 12;  // half the inside width of the closed box

struct World {
    World() {
        Debug::SetConsoleEnabled(false);
        EngineOptions options;
        options.clock = clock;
        engine = std::make_unique<Engine>(options);
    }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<Engine> engine;
};

void Wall(Vector3 position, Vector3 size, const std::shared_ptr<PhysicMaterial>& material) {
    GameObject* go = GameObject::Create("Wall");
    go->GetTransform()->SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetSharedMaterial(material);
}

void ClosedBox(const std::shared_ptr<PhysicMaterial>& material) {
    const float thick = 1;
    const float span = 2 * ROOM + 2 * thick;
    const Vector3 sides[] = {{ROOM + thick / 2, 0, 0}, {0, ROOM + thick / 2, 0}, {0, 0, ROOM + thick / 2}};
    for (const Vector3& side : sides) {
        const Vector3 size{side.x != 0 ? thick : span, side.y != 0 ? thick : span,
                           side.z != 0 ? thick : span};
        Wall(side, size, material);
        Wall(-side, size, material);
    }
}

std::vector<Rigidbody*> Bodies(int count, std::mt19937& random, float speed) {
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<Rigidbody*> bodies;
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(count))));
    const float spacing = 2 * (ROOM - 1) / static_cast<float>(side);
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("Body");
        const Vector3 cell{static_cast<float>(i % side), static_cast<float>(i / side % side),
                           static_cast<float>(i / (side * side))};
        go->GetTransform()->SetPosition(Vector3{-(ROOM - 1), -(ROOM - 1), -(ROOM - 1)} +
                                        (cell + Vector3{0.5f, 0.5f, 0.5f}) * spacing);
        if (i % 2 == 0) {
            go->AddComponent<SphereCollider>()->SetRadius(0.4f);
        } else {
            go->AddComponent<BoxCollider>()->SetSize({0.7f, 0.7f, 0.7f});
        }
        auto* body = go->AddComponent<Rigidbody>();
        body->SetVelocity(Vector3{unit(random), unit(random), unit(random)} * speed);
        bodies.push_back(body);
    }
    return bodies;
}

void Report(benchmark::State& state, long allocations, int64_t steps) {
    state.counters["bodies"] = static_cast<double>(state.range(0));
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}

// The first 100 steps of fresh worlds; the time reported is per step.
template <bool Floating>
void StepEpisodes(benchmark::State& state) {
    int64_t steps = 0;
    long allocations = 0;
    for (auto _ : state) {
        World world;
        std::shared_ptr<PhysicMaterial> walls;
        std::mt19937 random(7);
        if constexpr (Floating) {
            walls = std::make_shared<PhysicMaterial>("Bouncy");
            walls->SetBounciness(1);
            walls->SetBounceCombine(PhysicMaterialCombine::Maximum);
            Physics::SetGravity({0, 0, 0});
        }
        ClosedBox(walls);
        Bodies(static_cast<int>(state.range(0)), random, Floating ? 6.0f : 0.0f);
        world.engine->Step(STEP);  // the bodies' first step, where they join the broadphase
        const long before = Bench::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        world.engine->StepFrames(EPISODE_STEPS, STEP);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        allocations += Bench::AllocationCount() - before;
        steps += EPISODE_STEPS;
        state.SetIterationTime(elapsed.count() / EPISODE_STEPS);
    }
    Report(state, allocations, steps);
}
BENCHMARK(StepEpisodes<false>)
    ->Name("StepFallingPile")
    ->Arg(100)
    ->Arg(300)
    ->Arg(500)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(StepEpisodes<true>)
    ->Name("StepFloatingSwarm")
    ->Arg(100)
    ->Arg(300)
    ->Arg(500)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The pile 20 s after it was dropped: most bodies asleep ("asleep" says how many), the rest in islands
// that still settle.
void StepRestingPile(benchmark::State& state) {
    World world;
    ClosedBox(nullptr);
    std::mt19937 random(7);
    const std::vector<Rigidbody*> bodies = Bodies(static_cast<int>(state.range(0)), random, 0);
    world.engine->StepFrames(1000, STEP);
    double asleep = 0;
    for (const Rigidbody* body : bodies) {
        asleep += body->IsSleeping() ? 1 : 0;
    }
    const long before = Bench::AllocationCount();
    int64_t steps = 0;
    for (auto _ : state) {
        world.engine->Step(STEP);
        ++steps;
    }
    Report(state, Bench::AllocationCount() - before, steps);
    state.counters["asleep"] = asleep / static_cast<double>(bodies.size());
}
BENCHMARK(StepRestingPile)->Arg(300)->Unit(benchmark::kMicrosecond);

void Scatter(std::mt19937& random) {
    std::uniform_real_distribution<float> place(-20, 20);
    for (int i = 0; i < 300; ++i) {
        GameObject* go = GameObject::Create("Static");
        go->GetTransform()->SetPosition({place(random), place(random), place(random)});
        go->GetTransform()->SetRotation(Quaternion::Euler(place(random) * 9, place(random) * 9, 0));
        switch (i % 3) {
            case 0:
                go->AddComponent<BoxCollider>()->SetSize({2, 1, 3});
                break;
            case 1:
                go->AddComponent<SphereCollider>()->SetRadius(1);
                break;
            default:
                go->AddComponent<CapsuleCollider>();
        }
    }
}

template <bool All>
void Raycasts(benchmark::State& state) {
    World world;
    std::mt19937 random(11);
    Scatter(random);
    world.engine->Step(STEP);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<Ray> rays;
    for (int i = 0; i < 1024; ++i) {
        rays.emplace_back(Vector3{unit(random), unit(random), unit(random)} * 20,
                          Vector3{unit(random), unit(random), unit(random)});
    }
    for (const Ray& ray : rays) {  // warms the query's buffers
        benchmark::DoNotOptimize(Physics::Raycast(ray));
    }
    const long before = Bench::AllocationCount();
    int64_t casts = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const Ray& ray = rays[static_cast<size_t>(casts++) & 1023];
        if constexpr (All) {
            hits += static_cast<int64_t>(Physics::RaycastAll(ray).size());
        } else {
            hits += Physics::Raycast(ray).has_value() ? 1 : 0;
        }
    }
    state.SetItemsProcessed(casts);
    state.counters["hits_per_cast"] = static_cast<double>(hits) / static_cast<double>(casts);
    state.counters["allocs_per_cast"] =
        static_cast<double>(Bench::AllocationCount() - before) / static_cast<double>(casts);
}
BENCHMARK(Raycasts<false>)->Name("RaycastNearest")->Unit(benchmark::kNanosecond);
BENCHMARK(Raycasts<true>)->Name("RaycastAll")->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
