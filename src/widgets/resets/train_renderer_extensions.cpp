#include "widgets/resets/train_renderer_extensions.h"

#include <algorithm>
#include <vector>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/type_builder.h"

namespace Zub::UI {
namespace {

using Platform::Effects::TrailRenderer;

constexpr float CLEARED_TIME = -1;

// One trail whose time is held at -1: the time to put back, and how many routines still hold it.
struct Pending {
    Platform::Ref<TrailRenderer> trail;
    const TrailRenderer* key;
    float savedTime;
    int holders;
};

std::vector<Pending>& PendingTrails() {
    static std::vector<Pending> pending;
    return pending;
}

Pending& Hold(TrailRenderer* trail) {
    std::vector<Pending>& pending = PendingTrails();
    // Entries of trails destroyed meanwhile are found by their address no longer being alive.
    auto found = std::find_if(pending.begin(), pending.end(),
                              [trail](const Pending& p) { return p.key == trail && p.trail.Get() == trail; });
    if (found == pending.end()) {
        pending.push_back(Pending{Platform::Ref<TrailRenderer>(trail), trail, trail->Time(), 0});
        found = std::prev(pending.end());
    }
    ++found->holders;
    return *found;
}

void Let(const TrailRenderer* key) {
    std::vector<Pending>& pending = PendingTrails();
    auto found =
        std::find_if(pending.begin(), pending.end(), [key](const Pending& p) { return p.key == key; });
    if (found == pending.end() || --found->holders > 0) {
        return;
    }
    if (TrailRenderer* trail = found->trail.Get()) {
        trail->SetTime(found->savedTime);
    }
    pending.erase(found);
}

// Lets go of its trail when the routine ends, however it ends.
struct Holder {
    const TrailRenderer* key;
    ~Holder() { Let(key); }
};

Platform::Routine RestoreAtEndOfFrame(const TrailRenderer* key) {
    Holder holder{key};
    co_await Platform::EndOfFrame{};
}

}  // namespace

const Platform::TypeInfo& TrainRendererExtensions::StaticType() {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<TrainRendererExtensions>("Zub.UI.TrainRendererExtensions")
            .StaticClass()
            .StaticMethod(
                "Reset",
                [](Platform::Ref<TrailRenderer> trail, Platform::Ref<Platform::MonoBehaviour> instance) {
                    Reset(trail.Get(), instance.Get());
                })
            .Build();
    return type;
}

void TrainRendererExtensions::Reset(TrailRenderer* trail, Platform::MonoBehaviour* instance) {
    if (trail == nullptr) {
        Platform::Debug::LogWarning("[TrainRendererExtensions] Reset without a trail");
        return;
    }
    const Platform::GameObject* go = instance != nullptr ? instance->GetGameObject() : nullptr;
    if (go == nullptr || !instance->IsActiveAndEnabled()) {
        // Nothing can wait for the frame's end: the trail only starts empty.
        trail->Clear();
        return;
    }
    Hold(trail);
    trail->SetTime(CLEARED_TIME);
    instance->RunRoutine(RestoreAtEndOfFrame(trail));
}

int TrainRendererExtensions::PendingCount() {
    return static_cast<int>(PendingTrails().size());
}

}  // namespace Zub::UI
