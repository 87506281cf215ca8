/*
 * Gives tween tests the same starting settings and a record of what their tweens report. The
 * defaults and time scale are shared by the whole library, so they are reset both before and after
 * a test. Callbacks set by WatchId append to the journal until Take empties it.
 */
#include "tween_test_support.h"

#include <utility>

#include "platform/tween/tween_manager.h"

using namespace Platform::Motion;

namespace TweenTests {

TweenTest::TweenTest() {
    engine->MutableTime().maximumDeltaTime = 1;  // frames of half a second keep the tables short
    Tweens::Defaults() = TweenDefaults{};
    Tweens::SetTimeScale(1);
}

TweenTest::~TweenTest() {
    Tweens::Defaults() = TweenDefaults{};
    Tweens::SetTimeScale(1);
}

Tweener TweenTest::Linear(float& value, float to, float duration) {
    // The tween keeps this pointer, so the value must outlive it.
    float* target = &value;
    return Tweens::To<float>([target] { return *target; }, [target](float v) { *target = v; }, to, duration)
        .SetEase(Ease::Linear);
}

void TweenTest::WatchId(TweenId id, const std::string& name) {
    TweenManager& m = TweenManager::Instance();
    const std::pair<TweenEvent, const char*> events[] = {
        {TweenEvent::Start, "start"},       {TweenEvent::Play, "play"},
        {TweenEvent::Pause, "pause"},       {TweenEvent::Rewind, "rewind"},
        {TweenEvent::StepComplete, "step"}, {TweenEvent::Complete, "complete"},
        {TweenEvent::Kill, "kill"},
    };
    for (const auto& [event, label] : events) {
        // A callback that a test sets for the same event after watching replaces this one, so it
        // has to write its own journal entry.
        m.Settings().SetCallback(id, event, [this, entry = name + ":" + label] { journal.push_back(entry); });
    }
    m.Settings().SetWaypointCallback(
        id, [this, name](int i) { journal.push_back(name + ":waypoint " + std::to_string(i)); });
}

Journal TweenTest::Take() {
    return std::exchange(journal, {});
}

}  // namespace TweenTests
