// A jumping number of 12 slots whose value changes every frame (each change rolls the changed characters),
// on a screen of its own:
//   JumpingNumberFrame  one engine frame with a new animated value: the assignment, the layout at the end of
//                       the frame, the rolls' tweens, their steps, and the interface's mesh and draw-list
//                       work for the slots that moved. Target: under 10 us.
//                       With onCanvas:0 the slots are on no canvas: the component's own share of the frame.
//   IdleFrame           the same screen in a frame where nothing changes, for comparison.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"

#include "platform/engine/clock.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen_metrics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_types.h"
#include "widgets/text_styles/jumping_number_text_component.h"
#include "widgets/widget_types.h"

namespace {

using namespace Platform;
using namespace Platform::UI;
using Zub::UI::JumpingNumberTextComponent;

constexpr int SLOTS = 12;

struct World {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<Engine> engine;
    JumpingNumberTextComponent* counter = nullptr;
    // Values of 12 characters whose last digits change from one to the next.
    std::vector<std::string> values;

    explicit World(bool onCanvas = true) {
        Debug::SetConsoleEnabled(false);
        EngineOptions options;
        options.clock = clock;
        engine = std::make_unique<Engine>(options);
        RegisterUiTypes();
        Framework::Widgets::RegisterWidgetTypes();
        ScreenMetrics::ConfigureDisplay(720, 1280);
        GameObject* root = GameObject::Create("Canvas");
        if (onCanvas) {
            root->AddComponent<Canvas>();
        }
        GameObject* box = GameObject::Create("Win");
        box->SetParent(root);
        box->AddComponent<RectTransform>()->SetSizeDelta({460, 80});
        box->AddComponent<RectMask2D>();
        counter = box->AddComponent<JumpingNumberTextComponent>();
        counter->alignMode = JumpingNumberTextComponent::AlignMode::Center;
        JumpingNumberTextComponent::Slots visible;
        JumpingNumberTextComponent::Slots incoming;
        for (int i = 0; i < 2 * SLOTS; ++i) {
            GameObject* slot = GameObject::Create("Slot" + std::to_string(i));
            slot->SetParent(box);
            auto* rect = slot->AddComponent<RectTransform>();
            rect->SetSizeDelta({30, 80});
            rect->SetAnchoredPosition({180 - 30.0f * static_cast<float>(i % SLOTS), 0});
            auto* text = slot->AddComponent<Text>();
            text->SetFontSize(40);
            (i < SLOTS ? visible : incoming).emplace_back(text);
        }
        counter->SetNumbers(visible);
        counter->SetUnactiveNumbers(incoming);
        for (int v = 0; v < 64; ++v) {
            const int whole = 1234567 + v * 37;
            std::string digits = std::to_string(whole);
            values.push_back("$" + digits.substr(0, 1) + "," + digits.substr(1, 3) + "," + digits.substr(4) +
                             ".5");
        }
        counter->SetNumber(values[0], false);
        Step();
        Step();
    }
    ~World() { ScreenMetrics::Reset(); }

    void Step() { engine->Step(1.0 / 60); }
};

void JumpingNumberFrame(benchmark::State& state) {
    World world(state.range(0) != 0);
    size_t next = 1;
    const long before = Bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        world.counter->SetNumber(world.values[next], true);
        next = (next + 1) % world.values.size();
        world.Step();
        ++frames;
    }
    const long allocations = Bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["characters"] = static_cast<double>(world.values[0].size());
}
BENCHMARK(JumpingNumberFrame)->ArgName("onCanvas")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void IdleFrame(benchmark::State& state) {
    World world;
    for (int i = 0; i < 60; ++i) {
        world.Step();
    }
    for (auto _ : state) {
        world.Step();
    }
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
