// A half-line from an origin along a unit direction, copied by value ("Engine.Ray"): what ray casts take.
// The direction is normalised whenever it is set; a direction too short to have one stays zero.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/math/vector3.h"

namespace Platform {

class TypeInfo;

struct Ray {
    Vector3 origin;
    Vector3 direction;

    Ray() = default;
    Ray(Vector3 rayOrigin, Vector3 rayDirection) : origin(rayOrigin), direction(rayDirection.Normalized()) {}

    void SetDirection(Vector3 value) { direction = value.Normalized(); }
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
    // "Origin: (x, y, z), Dir: (x, y, z)" with two decimals, or with `format` applied to each value.
    std::string ToString(std::string_view format = {}) const;
};

const TypeInfo& DescribeType(std::type_identity<Ray>);

}  // namespace Platform
