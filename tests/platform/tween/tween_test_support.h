// A running engine on a manual clock for tween tests, a journal that callbacks write to, and helpers that
// make float tweens and report every callback of a tween to the journal as "name:event".
#pragma once

#include <string>
#include <vector>

#include "platform/tween/tweens.h"
#include "support/engine_fixture.h"

namespace TweenTests {

using Journal = std::vector<std::string>;

class TweenTest : public TestSupport::EngineTest {
  protected:
    TweenTest();
    ~TweenTest() override;

    // A linear float tween of `value` to `to` over `duration` seconds.
    Platform::Motion::Tweener Linear(float& value, float to, float duration);
    // Reports every callback of `tween` as "name:event" (waypoint changes as "name:waypoint N").
    template <typename H>
    H& Watch(H& tween, const std::string& name) {
        WatchId(tween.Id(), name);
        return tween;
    }
    void WatchId(Platform::Motion::TweenId id, const std::string& name);
    // Moves the clock by `seconds` per frame, `frames` times.
    void Frames(int frames, double seconds = 0.25) { engine->StepFrames(frames, seconds); }
    // The journal so far, emptied.
    Journal Take();

    Journal journal;
};

}  // namespace TweenTests
