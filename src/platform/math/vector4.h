// Four float components copied by value ("Engine.Vector4"): homogeneous points, shader parameters.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/math/vector3.h"

namespace Platform {

class TypeInfo;

struct Vector4 {
    // Below this length a vector counts as zero; two vectors closer than this compare equal.
    static constexpr float EPSILON = 1e-5f;

    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    float Magnitude() const;
    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    // The vector scaled to length 1; zero when it is too short to have a direction.
    Vector4 Normalized() const;
    void Normalize() { *this = Normalized(); }
    // Component 0 to 3; System::ArgumentOutOfRangeException otherwise.
    float Get(int index) const;
    void Set(int index, float value);
    // "(x, y, z, w)" with two decimals, or with `format` applied to each component (see float_format.h).
    std::string ToString(std::string_view format = {}) const;

    static Vector4 FromVector3(Vector3 v) { return {v.x, v.y, v.z, 0}; }
    Vector3 ToVector3() const { return {x, y, z}; }

    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(Vector4 a, Vector4 b);
    // `t` is clamped to 0..1.
    static Vector4 Lerp(Vector4 a, Vector4 b, float t);
    static Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t);
    static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta);
    static Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static Vector4 Min(Vector4 a, Vector4 b);
    static Vector4 Max(Vector4 a, Vector4 b);

    friend Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend Vector4 operator*(float d, Vector4 a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
    // Approximate: true when the two are less than EPSILON apart.
    friend bool operator==(Vector4 a, Vector4 b) { return (a - b).SqrMagnitude() < EPSILON * EPSILON; }
};

const TypeInfo& DescribeType(std::type_identity<Vector4>);

}  // namespace Platform
