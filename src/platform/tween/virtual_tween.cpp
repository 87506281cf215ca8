/*
 * Makes tweens that need no component, a float handed to a callback and a delayed call, and works
 * out eased values directly without creating a tween.
 */
#include "platform/tween/virtual_tween.h"

#include "platform/tween/easing.h"

namespace Platform::Motion {

Tweener VirtualTween::Float(float from, float to, float duration,
                            std::function<void(float)> onVirtualUpdate) {
    // The getter always returns `from`, so the start doesn't depend on what the callback does.
    return Tweens::To<float>([from] { return from; }, std::move(onVirtualUpdate), to, duration);
}

Sequence VirtualTween::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    Sequence s = Tweens::NewSequence();
    // The interval goes in first, so the callback comes after the delay.
    s.AppendInterval(delay).AppendCallback(std::move(callback)).SetUpdate(ignoreTimeScale);
    return s;
}

float VirtualTween::EasedValue(float from, float to, float lifetimePercentage, Ease ease) {
    return EasedValue(from, to, lifetimePercentage, ease, Easing::DEFAULT_OVERSHOOT, 0);
}

float VirtualTween::EasedValue(float from, float to, float lifetimePercentage, Ease ease, float overshoot) {
    return EasedValue(from, to, lifetimePercentage, ease, overshoot, 0);
}

float VirtualTween::EasedValue(float from, float to, float lifetimePercentage, Ease ease, float amplitude,
                               float period) {
    const float progress = Easing::EvaluateNormalized(ease, lifetimePercentage, amplitude, period);
    // Progress isn't clamped here: from 10 to 20, a progress of 1.1 gives 21.
    return from + (to - from) * progress;
}

}  // namespace Platform::Motion
