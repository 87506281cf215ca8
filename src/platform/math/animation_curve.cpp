/*
 * Keeps a curve's keys, evaluates it between them and describes both types to scripts. Keys enter
 * through Insert, which keeps the list sorted by finite, strictly increasing times. Evaluate's
 * binary search and the divisions in SmoothSlope depend on that order. The factories and SetKeys
 * go through the constructor, and so through Insert as well.
 */
#include "platform/math/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/type_builder.h"

namespace Platform {
namespace {

// Tangents are left unchecked because a non-finite one is meaningful: HermiteBetween turns it into
// a step. A NaN time would break the ordering that the binary searches need.
bool IsUsable(const Keyframe& key) {
    return std::isfinite(key.time) && std::isfinite(key.value);
}

// The slope through the neighbours of a new key, so that the curve passes it without a kink.
float SmoothSlope(const std::vector<Keyframe>& keys, size_t index) {
    const Keyframe* before = index > 0 ? &keys[index - 1] : nullptr;
    const Keyframe* after = index + 1 < keys.size() ? &keys[index + 1] : nullptr;
    // The new key's own value plays no part here: between (0, 0) and (2, 4) the slope is 4 / 2 = 2
    // wherever the key lies.
    if (before != nullptr && after != nullptr) {
        return (after->value - before->value) / (after->time - before->time);
    }
    if (before != nullptr) {
        return (keys[index].value - before->value) / (keys[index].time - before->time);
    }
    if (after != nullptr) {
        return (after->value - keys[index].value) / (after->time - keys[index].time);
    }
    return 0;
}

}  // namespace

float HermiteBetween(const Keyframe& a, const Keyframe& b, float time) {
    const float span = b.time - a.time;
    // The value stays at a.value for the whole segment and jumps when Evaluate reaches b's time.
    // The span test also keeps the division below from dividing by zero.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent) || span <= 0) {
        return a.value;  // a stepped segment
    }
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per unit of time, so they are scaled by span to fit s, which runs from 0
    // to 1. With flat tangents from (0, 0) to (2, 10), time 0.5 gives s = 0.25, a weight of
    // 0.15625 for b and a result of 1.5625.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const Keyframe& key : keys) {
        Insert(key);
    }
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float span = timeEnd - timeStart;
    // With equal times the slope is 0 and Insert drops the second key, which leaves a constant
    // curve at valueStart.
    const float slope = span != 0 ? (valueEnd - valueStart) / span : 0;
    // Equal inner tangents reduce the cubic to a straight line: from (0, 0) to (2, 10) the slope
    // is 5, and time 0.5 gives 2.5. The outer tangents go unused, since Evaluate clamps outside
    // the keys.
    return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

int AnimationCurve::AddKey(float time, float value) {
    // The key goes in flat first because its neighbours are known only once it has an index. The
    // neighbours' own tangents stay as they were.
    const int index = Insert({time, value, 0, 0});
    if (index >= 0) {
        const float slope = SmoothSlope(keys_, static_cast<size_t>(index));
        keys_[static_cast<size_t>(index)].inTangent = slope;
        keys_[static_cast<size_t>(index)].outTangent = slope;
    }
    return index;
}

int AnimationCurve::AddKey(Keyframe key) {
    return Insert(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) {
        throw System::ArgumentOutOfRangeException(
            fmt::format("key index {} is out of range for a curve of {} keys", index, Length()));
    }
    keys_.erase(keys_.begin() + index);
}

int AnimationCurve::Insert(Keyframe key) {
    if (!IsUsable(key)) {
        return -1;
    }
    // Finds the first key that is not earlier, which is either a duplicate or the place to insert.
    // With keys at 0, 1 and 2, time 1.5 gets index 2 and time 1 is refused. Later keys move up by
    // one, so indices held by a caller may no longer fit.
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                     [](const Keyframe& k, float time) { return k.time < time; });
    if (at != keys_.end() && at->time == key.time) {
        return -1;
    }
    return static_cast<int>(keys_.insert(at, key) - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0;
    }
    if (!(time > keys_.front().time)) {  // NaN reads as the start
        return keys_.front().value;
    }
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    // The two tests above guarantee a key on both sides, so next is neither begin nor end. At
    // exactly a key's time the search goes past that key, so the segment starts there and s is 0.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    return HermiteBetween(*(next - 1), *next, time);
}

const TypeInfo& DescribeType(std::type_identity<Keyframe>) {
    using K = Keyframe;
    static const TypeInfo type = TypeBuilder<K>("Engine.Keyframe")
                                     .Struct()
                                     .Constructor<>()
                                     .Constructor<float, float>()
                                     .Constructor<float, float, float, float>()
                                     .ScriptField("time", &K::time)
                                     .ScriptField("value", &K::value)
                                     .ScriptField("inTangent", &K::inTangent)
                                     .ScriptField("outTangent", &K::outTangent)
                                     .Build();
    return type;
}

const TypeInfo& AnimationCurve::StaticType() {
    using C = AnimationCurve;
    // The lambdas around AddKey each select one overload, which a bare member pointer could not.
    // The "keys" getter returns a copy, so changes to that list reach the curve only when it is
    // assigned back through SetKeys.
    static const TypeInfo type =
        TypeBuilder<C>("Engine.AnimationCurve")
            .Constructor([] { return std::make_shared<C>(); })
            .Constructor([](std::vector<Keyframe> keys) { return std::make_shared<C>(std::move(keys)); })
            .Property("length", &C::Length)
            .Property(
                "keys", [](const C& c) { return c.Keys(); },
                [](C& c, std::vector<Keyframe> keys) { c.SetKeys(std::move(keys)); })
            .Method("AddKey", [](C& c, float time, float value) { return c.AddKey(time, value); })
            .Method("AddKey", [](C& c, Keyframe key) { return c.AddKey(key); })
            .Method("RemoveKey", &C::RemoveKey)
            .Method("Evaluate", &C::Evaluate)
            .StaticMethod("Linear",
                          [](float timeStart, float valueStart, float timeEnd, float valueEnd) {
                              return std::make_shared<C>(C::Linear(timeStart, valueStart, timeEnd, valueEnd));
                          })
            .StaticMethod(
                "EaseInOut",
                [](float timeStart, float valueStart, float timeEnd, float valueEnd) {
                    return std::make_shared<C>(C::EaseInOut(timeStart, valueStart, timeEnd, valueEnd));
                })
            .Build();
    return type;
}

}  // namespace Platform
