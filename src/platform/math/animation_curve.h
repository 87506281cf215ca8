// A curve through key frames, evaluated by cubic Hermite segments between neighbouring keys
// ("Engine.AnimationCurve"): easing curves of tweens and clip animation. Held by scripts under shared
// ownership; one thread at a time.
#pragma once

#include <vector>

#include "platform/math/keyframe.h"

namespace Platform {

class TypeInfo;

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys with a time or value that is not a finite number are left out; the rest are sorted by time,
    // and of two keys at one time the first is kept.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static const TypeInfo& StaticType();

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // An S-curve between the two points: flat at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // Adds a key whose slopes follow its neighbours (smooth); returns its index, or -1 when a key exists at
    // that time already or the numbers are not finite.
    int AddKey(float time, float value);
    int AddKey(Keyframe key);
    // System::ArgumentOutOfRangeException outside 0..Length-1.
    void RemoveKey(int index);
    int Length() const { return static_cast<int>(keys_.size()); }
    const std::vector<Keyframe>& Keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys) { *this = AnimationCurve(std::move(keys)); }

    // The value at `time`; before the first key the first key's value, after the last the last's; 0 for a
    // curve without keys.
    float Evaluate(float time) const;
    // The time of the first and the last key (0 without keys).
    float StartTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

  private:
    int Insert(Keyframe key);
    std::vector<Keyframe> keys_;
};

}  // namespace Platform
