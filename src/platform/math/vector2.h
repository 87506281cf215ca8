// A point or direction in the plane with float components, copied by value ("Engine.Vector2").
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace Platform {

class TypeInfo;

struct Vector2 {
    // Below this length a vector counts as zero; two vectors closer than this compare equal.
    static constexpr float EPSILON = 1e-5f;

    float x = 0;
    float y = 0;

    float Magnitude() const;
    float SqrMagnitude() const { return x * x + y * y; }
    // The vector scaled to length 1; zero when it is too short to have a direction.
    Vector2 Normalized() const;
    void Normalize() { *this = Normalized(); }
    // Component 0 or 1; System::ArgumentOutOfRangeException otherwise.
    float Get(int index) const;
    void Set(int index, float value);
    // "(x, y)" with two decimals, or with `format` applied to each component (see float_format.h).
    std::string ToString(std::string_view format = {}) const;

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    // `t` is clamped to 0..1.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    // The unsigned angle in degrees, 0..180; 0 when either vector is zero.
    static float Angle(Vector2 from, Vector2 to);
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Min(Vector2 a, Vector2 b);
    static Vector2 Max(Vector2 a, Vector2 b);

    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    friend Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
    friend Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
    friend Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
    // Approximate: true when the two are less than EPSILON apart.
    friend bool operator==(Vector2 a, Vector2 b) { return (a - b).SqrMagnitude() < EPSILON * EPSILON; }
};

const TypeInfo& DescribeType(std::type_identity<Vector2>);

}  // namespace Platform
