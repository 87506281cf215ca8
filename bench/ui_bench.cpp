// The interface's frame costs on a canvas of 1,000 elements (500 images and 500 texts under 100 panels that
// stretch with the screen):
//   IdleUiFrame      the frame's interface work when nothing changes: the input phase with one pointer
//                    resting over the canvas (a raycast and its enter/exit check) and the render phase (the
//                    will-render event, scalers, layout check, no mesh or draw-list work). Target: under
//                    20 us and no heap allocation.
//   IdleEngineFrame  the same inside a whole engine frame, for comparison (the engine also calls Update on
//                    every graphic).
//   Relayout         the layout pass after the screen changed size (every rectangle recomputed and its size
//                    signal delivered). Target: under 400 us.
//   RelayoutAndRedraw  the same, then every mesh (text layout included) and the draw list rebuilt.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"

#include "platform/engine/clock.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen_metrics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/image.h"
#include "platform/ui/input_source.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_types.h"

namespace {

using namespace Platform;
using namespace Platform::UI;

constexpr int PANELS = 100;
constexpr int PER_PANEL = 10;

struct World {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<Engine> engine;
    Canvas* canvas = nullptr;

    World() {
        Debug::SetConsoleEnabled(false);
        EngineOptions options;
        options.clock = clock;
        engine = std::make_unique<Engine>(options);
        RegisterUiTypes();
        ScreenMetrics::ConfigureDisplay(720, 1280);
        GameObject* root = GameObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({720, 1280});
        for (int p = 0; p < PANELS; ++p) {
            GameObject* panel = GameObject::Create("Panel" + std::to_string(p));
            panel->SetParent(root);
            auto* rect = panel->AddComponent<RectTransform>();
            // A grid of 10 x 10 cells that stretch with the canvas.
            const float x = static_cast<float>(p % 10) / 10;
            const float y = static_cast<float>(p / 10) / 10;
            rect->SetAnchorMin({x, y});
            rect->SetAnchorMax({x + 0.1f, y + 0.1f});
            rect->SetSizeDelta({-4, -4});
            for (int i = 0; i < PER_PANEL; ++i) {
                GameObject* element = GameObject::Create("Element");
                element->SetParent(panel);
                auto* r = element->AddComponent<RectTransform>();
                r->SetAnchorMin({0, static_cast<float>(i) / PER_PANEL});
                r->SetAnchorMax({1, static_cast<float>(i + 1) / PER_PANEL});
                r->SetSizeDelta({-2, -1});
                if (i % 2 == 0) {
                    element->AddComponent<Image>()->SetColor({0.2f, 0.4f, 0.8f, 1});
                } else {
                    auto* text = element->AddComponent<Text>();
                    text->SetFontSize(8);
                    text->SetText("Win 1,000");
                }
            }
        }
        // A mouse resting over the canvas.
        InputSource::PointerMove({360, 640});
        Step();
        Step();
    }
    ~World() { ScreenMetrics::Reset(); }

    void Step() { engine->Step(1.0 / 60); }
};

void IdleUiFrame(benchmark::State& state) {
    World world;
    const long before = Bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        UiSystem::RunInputPhase();
        UiSystem::RunRenderPhase();
        ++frames;
    }
    const long allocations = Bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["elements"] = PANELS * PER_PANEL;
    if (allocations != 0) {
        state.SkipWithError("an unchanged interface frame allocated on the heap");
    }
}
BENCHMARK(IdleUiFrame)->Unit(benchmark::kMicrosecond);

void IdleEngineFrame(benchmark::State& state) {
    World world;
    const long before = Bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        world.Step();
        ++frames;
    }
    const long allocations = Bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    if (allocations != 0) {
        state.SkipWithError("an unchanged engine frame allocated on the heap");
    }
}
BENCHMARK(IdleEngineFrame)->Unit(benchmark::kMicrosecond);

// Flips the screen between two sizes, so that every rectangle changes every time.
void ChangeScreen(int64_t iteration) {
    if (iteration % 2 == 0) {
        ScreenMetrics::SetResolution(1080, 1920);
    } else {
        ScreenMetrics::SetResolution(720, 1280);
    }
}

void Relayout(benchmark::State& state) {
    World world;
    int64_t iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ChangeScreen(iteration++);
        state.ResumeTiming();
        world.canvas->DriveRoot();
        UiSystem::UpdateLayout();
        state.PauseTiming();
        UiSystem::ForceUpdateCanvases();
        state.ResumeTiming();
    }
    state.counters["elements"] = PANELS * PER_PANEL;
}
BENCHMARK(Relayout)->Unit(benchmark::kMicrosecond);

void RelayoutAndRedraw(benchmark::State& state) {
    World world;
    int64_t iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ChangeScreen(iteration++);
        state.ResumeTiming();
        UiSystem::ForceUpdateCanvases();
    }
    state.counters["vertices"] = static_cast<double>(world.canvas->GetDrawList().vertices.size());
}
BENCHMARK(RelayoutAndRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
