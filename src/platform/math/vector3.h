// A point or direction in space with float components, copied by value ("Engine.Vector3"). The axes are
// those of the engine: x to the right, y up, z forward.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/math/vector2.h"

namespace Platform {

class TypeInfo;

struct Vector3 {
    // Below this length a vector counts as zero; two vectors closer than this compare equal.
    static constexpr float EPSILON = 1e-5f;

    float x = 0;
    float y = 0;
    float z = 0;

    float Magnitude() const;
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    // The vector scaled to length 1; zero when it is too short to have a direction.
    Vector3 Normalized() const;
    void Normalize() { *this = Normalized(); }
    // Component 0, 1 or 2; System::ArgumentOutOfRangeException otherwise.
    float Get(int index) const;
    void Set(int index, float value);
    // "(x, y, z)" with two decimals, or with `format` applied to each component (see float_format.h).
    std::string ToString(std::string_view format = {}) const;

    static Vector3 FromVector2(Vector2 v) { return {v.x, v.y, 0}; }
    Vector2 ToVector2() const { return {x, y}; }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b);
    static float Distance(Vector3 a, Vector3 b);
    // `t` is clamped to 0..1.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // The unsigned angle in degrees, 0..180; 0 when either vector is zero.
    static float Angle(Vector3 from, Vector3 to);
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    // The part of `v` along `onNormal`; zero when the normal is zero.
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    // `direction` mirrored by the plane of the unit vector `normal`.
    static Vector3 Reflect(Vector3 direction, Vector3 normal);
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b);

    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    friend Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
    friend Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    // Approximate: true when the two are less than EPSILON apart.
    friend bool operator==(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < EPSILON * EPSILON; }
};

const TypeInfo& DescribeType(std::type_identity<Vector3>);

}  // namespace Platform
