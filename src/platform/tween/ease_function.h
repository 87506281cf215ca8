// A custom ease: progress at `time` of `duration`, with the overshoot (or amplitude) and period settings of
// the tween. Scripts pass a function of those four numbers.
#pragma once

#include <functional>

namespace Platform::Motion {

using EaseFunction =
    std::function<float(float time, float duration, float overshootOrAmplitude, float period)>;

}  // namespace Platform::Motion
