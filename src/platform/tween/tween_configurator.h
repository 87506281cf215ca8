// The settings of tweens, by TweenId: ease, loops, delay, id and target, flags, update type, time scale,
// callbacks, copies of another tween's settings, and "from". A setting on a stale handle does nothing; one
// that makes no sense, or comes too late (relative after the start, loops of a nested tween), is refused
// with a log line and leaves the tween as it was. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/tween/ease_function.h"
#include "platform/tween/tween_defaults.h"
#include "platform/tween/tween_event.h"
#include "platform/tween/tween_id.h"
#include "platform/tween/tween_key.h"
#include "platform/tween/tween_player.h"
#include "platform/tween/tween_store.h"

namespace Platform {
class AnimationCurve;
}

namespace Platform::Motion {

class TweenConfigurator {
  public:
    TweenConfigurator(TweenStore& store, TweenPlayer& player, const TweenDefaults& defaults)
        : store_(store), player_(player), defaults_(defaults) {}

    void SetEase(TweenId id, Ease ease);
    void SetEase(TweenId id, Ease ease, float overshoot);
    void SetEase(TweenId id, Ease ease, float amplitude, float period);
    void SetEase(TweenId id, std::shared_ptr<const AnimationCurve> curve);
    void SetEase(TweenId id, EaseFunction ease);
    void SetLoops(TweenId id, int loops);
    void SetLoops(TweenId id, int loops, LoopType loopType);
    void SetDelay(TweenId id, float delay);
    // `held` keeps a host object alive while it is the key (see TweenKey::OfHost).
    void SetId(TweenId id, TweenKey key, std::shared_ptr<void> held = {});
    void SetTarget(TweenId id, TweenKey key, std::shared_ptr<void> held = {});
    void SetAutoKill(TweenId id, bool autoKill);
    void SetRecyclable(TweenId id, bool recyclable);
    void SetRelative(TweenId id, bool relative);
    void SetSpeedBased(TweenId id, bool speedBased);
    void SetUpdate(TweenId id, UpdateType type, bool independent);
    void SetTimeScale(TweenId id, float scale);
    void SetCallback(TweenId id, TweenEvent event, std::function<void()> callback);
    void SetWaypointCallback(TweenId id, std::function<void(int)> callback);
    // The settings of `other`: ease, loops, delay, id, target, update, time scale, flags and callbacks.
    void SetAs(TweenId id, TweenId other);
    // Turns a tweener that has not started round: it runs from its end value to the current value.
    void From(TweenId id, bool relative);

  private:
    TweenCore* Unstarted(TweenId id, const char* operation);
    void SetKey(TweenId id, TweenKey key, std::shared_ptr<void> held, bool target);

    TweenStore& store_;
    TweenPlayer& player_;
    const TweenDefaults& defaults_;
};

}  // namespace Platform::Motion
