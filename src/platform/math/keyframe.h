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

}  // namespace Platform
