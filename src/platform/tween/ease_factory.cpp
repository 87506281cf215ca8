/*
 * Builds eases that quantise time before passing it to another ease. The rate is checked once,
 * when the ease is made, and captured by the returned function, which then runs without logging.
 * Each overload differs only in what receives the held time; a null curve or an empty function
 * falls back to linear progress.
 */
#include "platform/tween/ease_factory.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/math/animation_curve.h"
#include "platform/tween/easing.h"

namespace Platform::Motion {
namespace {

constexpr int MAX_FPS = 1000;

// The lower bound of 1 also keeps the division in Held away from zero.
float FramesPerSecond(int fps) {
    if (fps < 1 || fps > MAX_FPS) {
        Debug::LogWarning(
            fmt::format("A stop-motion ease takes 1 to {} frames per second, not {}", MAX_FPS, fps));
    }
    return static_cast<float>(std::clamp(fps, 1, MAX_FPS));
}

// The time at the start of the film frame that `time` falls in; the end stays the end.
float Held(float time, float duration, float fps) {
    // At 4 frames per second 0.6 becomes floor(2.4) / 4 = 0.5. Without the first test a tween of
    // 0.9 seconds would stop at 0.75.
    return time >= duration ? duration : std::floor(time * fps) / fps;
}

}  // namespace

EaseFunction EaseFactory::StopMotion(int fps, Ease ease) {
    const float rate = FramesPerSecond(fps);
    return [rate, ease](float time, float duration, float overshoot, float period) {
        return Easing::Evaluate(ease, Held(time, duration, rate), duration, overshoot, period);
    };
}

EaseFunction EaseFactory::StopMotion(int fps, std::shared_ptr<const AnimationCurve> curve) {
    const float rate = FramesPerSecond(fps);
    return [rate, curve](float time, float duration, float, float) {
        if (!curve) {
            return duration > 0 ? Held(time, duration, rate) / duration : 1.0f;
        }
        const float u = duration > 0 ? Held(time, duration, rate) / duration : 1.0f;
        // Progress is stretched over the curve's own time span: keys from 2 to 6 are read at 4
        // when u is 0.5.
        return curve->Evaluate(curve->StartTime() + u * (curve->EndTime() - curve->StartTime()));
    };
}

EaseFunction EaseFactory::StopMotion(int fps, EaseFunction ease) {
    const float rate = FramesPerSecond(fps);
    return [rate, ease](float time, float duration, float overshoot, float period) {
        const float held = Held(time, duration, rate);
        return ease ? ease(held, duration, overshoot, period) : (duration > 0 ? held / duration : 1.0f);
    };
}

}  // namespace Platform::Motion
