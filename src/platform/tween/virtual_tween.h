// Tweens without a target ("Engine.Motion.VirtualTween"): a float handed to a callback at each step, a
// delayed call, and the eased value between two numbers at a point of a lifetime.
#pragma once

#include <functional>

#include "platform/tween/tweens.h"

namespace Platform::Motion {

class VirtualTween {
  public:
    VirtualTween() = delete;

    static const TypeInfo& StaticType();

    // From `from` to `to`, each value passed to `onVirtualUpdate`.
    static Tweener Float(float from, float to, float duration, std::function<void(float)> onVirtualUpdate);
    // Calls `callback` after `delay` seconds; real seconds unless `ignoreTimeScale` is false.
    static Sequence DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);
    // The value between `from` and `to` at `lifetimePercentage` (0..1) under `ease`.
    static float EasedValue(float from, float to, float lifetimePercentage, Ease ease);
    static float EasedValue(float from, float to, float lifetimePercentage, Ease ease, float overshoot);
    static float EasedValue(float from, float to, float lifetimePercentage, Ease ease, float amplitude,
                            float period);
};

}  // namespace Platform::Motion
