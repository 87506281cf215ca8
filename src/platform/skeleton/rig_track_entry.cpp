/*
 * Filters what callers set on an entry and derives its place in the animation from the track time.
 */
#include "platform/skeleton/rig_track_entry.h"

#include <algorithm>
#include <cmath>

namespace Platform::Rigs {

void RigTrackEntry::SetTimeScale(float scale) {
    if (std::isfinite(scale) && scale >= 0) {
        timeScale_ = scale;
    }
}

void RigTrackEntry::SetAlpha(float alpha) {
    if (std::isfinite(alpha)) {
        alpha_ = std::clamp(alpha, 0.0f, 1.0f);
    }
}

void RigTrackEntry::SetDelay(double delay) {
    if (std::isfinite(delay)) {
        delay_ = delay;
        // Before the start the countdown follows the new delay; -2 waits 0 seconds, though Delay
        // still reports -2.
        if (!started_) {
            waiting_ = std::max(delay, 0.0);
        }
    }
}

void RigTrackEntry::SetMixDuration(float duration) {
    if (std::isfinite(duration) && duration >= 0) {
        mixDuration_ = duration;
    }
}

bool RigTrackEntry::IsComplete() const {
    return completedOnce_ || trackTime_ >= AnimationDuration();
}

double RigTrackEntry::AnimationTime() const {
    const double duration = AnimationDuration();
    if (!loop_) {
        return std::min(trackTime_, duration);
    }
    // Track time 5 in a 2-second loop gives 1. A zero duration is caught because fmod by zero
    // yields NaN.
    return duration > 0 ? std::fmod(trackTime_, duration) : 0.0;
}

}  // namespace Platform::Rigs
