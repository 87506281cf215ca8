/*
 * Converts between seconds and clip lengths, with a missing clip counting as length zero, and
 * guards the setters against NaN and infinity by keeping the old value.
 */
#include "platform/animation/animation_state.h"

#include <algorithm>
#include <cmath>

namespace Platform {

float AnimationState::Length() const {
    const AnimationClip* clip = clip_.Get();
    return clip != nullptr ? clip->Length() : 0.0f;
}

void AnimationState::SetTime(double time) {
    if (std::isfinite(time)) {
        time_ = time;
    }
}

double AnimationState::NormalizedTime() const {
    const float length = Length();
    return length > 0 ? time_ / length : 0.0;
}

void AnimationState::SetNormalizedTime(double t) {
    if (std::isfinite(t)) {
        time_ = t * Length();
    }
}

void AnimationState::SetSpeed(float speed) {
    if (std::isfinite(speed)) {
        speed_ = speed;
    }
}

// Also ends a running cross-fade by making the target equal the weight; a negative weight becomes
// 0.
void AnimationState::SetWeight(float weight) {
    if (std::isfinite(weight)) {
        weight_ = std::max(weight, 0.0f);
        targetWeight_ = weight_;
        fadeSpeed_ = 0;
    }
}

}  // namespace Platform
