// Calls tweens' callbacks. Each is called out of its place, so that a callback may replace or clear itself
// (or set another) while it runs, and guarded, so that a failing one (a script error) is logged and the
// update goes on. It counts the calls running, since no tween slot may be handed back while one is.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/tween_event.h"
#include "platform/tween/tween_store.h"

namespace Platform::Motion {

class TweenReporter {
  public:
    explicit TweenReporter(TweenStore& store) : store_(store) {}

    // The tween's callback for `event`, when it has one (the waypoint callback has its own call).
    void Fire(uint32_t slot, TweenEvent event);
    void FireWaypoint(uint32_t slot, int index);
    // A callback a sequence holds on its timeline.
    void Call(const std::function<void()>& callback);
    // The tween's custom ease; NaN when it failed or gave no number.
    float Ease(uint32_t slot, float time, float duration, float overshoot, float period);
    bool Firing() const { return running_ > 0; }

  private:
    TweenStore& store_;
    int running_ = 0;
};

}  // namespace Platform::Motion
