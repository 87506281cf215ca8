// One key of an animation curve: a value at a time with the slopes of the curve arriving at and leaving
// the key, copied by value ("Engine.Keyframe"). An infinite slope makes the curve hold its value (a step).
#pragma once

#include <type_traits>

namespace Platform {

class TypeInfo;

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

const TypeInfo& DescribeType(std::type_identity<Keyframe>);

// The cubic Hermite segment from `a` to `b` at `time` (between their times); an infinite slope at either
// end, or keys at one time, hold `a`'s value.
float HermiteBetween(const Keyframe& a, const Keyframe& b, float time);

}  // namespace Platform
