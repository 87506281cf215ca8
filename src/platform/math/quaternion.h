// A rotation as a unit quaternion, copied by value ("Engine.Quaternion"). Euler angles are in degrees and
// apply about z first, then x, then y, each about the fixed axes of the engine (x right, y up, z forward).
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/math/vector3.h"

namespace Platform {

class TypeInfo;

struct Quaternion {
    // Two rotations whose dot product is within this of 1 compare equal.
    static constexpr float EPSILON = 1e-6f;

    // Unlike the all-zero value, the default is a rotation (the identity), so an unset value rotates
    // nothing instead of collapsing every vector to zero.
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    static Quaternion Identity() { return {}; }
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // `degrees` about `axis`; the identity when the axis is zero.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // The rotation that turns `from` onto `to` along the shortest arc.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // The rotation whose forward is `forward` and whose up is as close to `upwards` as the forward allows;
    // the identity when `forward` is zero.
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = {0, 1, 0});
    static Quaternion Inverse(Quaternion q);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // The angle in degrees between the two orientations, 0..180.
    static float Angle(Quaternion a, Quaternion b);
    // Normalized linear interpolation along the shorter way; `t` clamped to 0..1.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    // Spherical interpolation along the shorter way; `t` clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    // Each angle in 0..360.
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 degrees) { *this = Euler(degrees); }
    // Scaled to length 1; the identity when the length is too small to scale.
    Quaternion Normalized() const;
    void Normalize() { *this = Normalized(); }
    // "(x, y, z, w)" with five decimals, or with `format` applied to each component (see float_format.h).
    std::string ToString(std::string_view format = {}) const;

    // `a` after `b`: (a * b) * v rotates v by b first.
    friend Quaternion operator*(Quaternion a, Quaternion b);
    friend Vector3 operator*(Quaternion q, Vector3 v);
    // Approximate: true when both describe (nearly) the same rotation with the same sign.
    friend bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - EPSILON; }
};

const TypeInfo& DescribeType(std::type_identity<Quaternion>);

}  // namespace Platform
