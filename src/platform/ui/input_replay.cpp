/*
 * Holds one loaded list of input events and a position in it that moves forward as InjectDue hands
 * over those that have come due.
 */
#include "platform/ui/input_replay.h"

#include "platform/engine/screen_metrics.h"
#include "platform/engine/time.h"
#include "platform/ui/ui_system.h"

namespace Platform::UI {
namespace {

struct Replay {
    std::vector<ScheduledInput> events;
    size_t next = 0;
};

Replay& R() {
    static Replay replay;
    return replay;
}

}  // namespace

void InputReplay::Load(std::vector<ScheduledInput> events) {
    UiSystem::EnsureInstalled();
    // Replaces the earlier script, including events not yet given, and rewinds.
    R().events = std::move(events);
    R().next = 0;
}

void InputReplay::InjectDue() {
    Replay& r = R();
    const int64_t frame = Time::FrameCount();
    const auto height = static_cast<float>(ScreenMetrics::Height());
    // Stops at the first event still to come, so the list must be sorted by frame, as
    // InputScript::Parse leaves it.
    while (r.next < r.events.size() && r.events[r.next].frame <= frame) {
        PointerInput input = r.events[r.next].input;
        // On a screen 600 high, 100 from the top becomes 500 from the bottom.
        input.position.y = height - input.position.y;
        InputSource::Inject(input);
        ++r.next;
    }
}

size_t InputReplay::Remaining() {
    return R().events.size() - R().next;
}

void InputReplay::Clear() {
    R().events.clear();
    R().next = 0;
}

}  // namespace Platform::UI
