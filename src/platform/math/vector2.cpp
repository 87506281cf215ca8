/*
 * Implements the length, interpolation and angle functions of the two-float vector and describes
 * the type to scripts. Magnitude underlies Normalized, Distance and MoveTowards, while Angle and
 * ClampMagnitude start from squared lengths to take fewer square roots. Functions that divide by a
 * length first deal with the zero vector, so it yields a defined result instead of NaN. vector3.h
 * is needed for the registered conversion from Vector3.
 */
#include "platform/math/vector2.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/type_builder.h"
#include "platform/math/float_format.h"
#include "platform/math/vector3.h"

namespace Platform {

float Vector2::Magnitude() const {
    return std::sqrt(SqrMagnitude());
}

// A vector no longer than EPSILON becomes zero, since dividing by so small a length would give a
// meaningless direction. (3, 4) has length 5 and becomes (0.6, 0.8). Callers must be ready for a
// result that is not of unit length.
Vector2 Vector2::Normalized() const {
    const float length = Magnitude();
    return length > EPSILON ? *this / length : Vector2{};
}

// Index 0 is x and 1 is y; any other value throws, negative ones included.
float Vector2::Get(int index) const {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        default:
            throw System::ArgumentOutOfRangeException(fmt::format("Invalid Vector2 index: {}", index));
    }
}

void Vector2::Set(int index, float value) {
    switch (index) {
        case 0:
            x = value;
            return;
        case 1:
            y = value;
            return;
        default:
            throw System::ArgumentOutOfRangeException(fmt::format("Invalid Vector2 index: {}", index));
    }
}

std::string Vector2::ToString(std::string_view format) const {
    return fmt::format("({}, {})", FormatFloat(x, format, 2), FormatFloat(y, format, 2));
}

float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).Magnitude();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 toTarget = target - current;
    const float distance = toTarget.Magnitude();
    // Returning the target itself ends the motion exactly there, without overshoot or rounding
    // error, so a caller can test for arrival. The separate zero test matters when
    // maxDistanceDelta is negative: the first test then fails for equal points and the division
    // below would be by zero.
    if (distance <= maxDistanceDelta || distance == 0) {
        return target;
    }
    // From (0, 0) towards (3, 4) with a step of 2, the distance is 5 and the result is (1.2, 1.6).
    return current + toTarget / distance * maxDistanceDelta;
}

// The angle is unsigned, 0..180 degrees, so swapping the arguments changes nothing.
float Vector2::Angle(Vector2 from, Vector2 to) {
    const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    // With a zero or nearly zero vector there is no usable direction, and the angle counts as 0.
    if (denominator < 1e-15f) {
        return 0;
    }
    // Rounding can push the quotient of parallel vectors just past 1, where acos returns NaN; the
    // clamp prevents that. For (1, 0) and (0, 1) the cosine is 0 and the angle 90.
    const float cosine = std::clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * 180.0f / std::numbers::pi_v<float>;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    const float sqrLength = v.SqrMagnitude();
    // Comparing squares spares short vectors the square root. It also sends the zero vector back
    // here, because a square is never below 0, so the division below has a nonzero length.
    if (sqrLength <= maxLength * maxLength) {
        return v;
    }
    return v / std::sqrt(sqrLength) * maxLength;
}

// Works per component, so the result may be neither input: (1, 5) and (3, 2) give (1, 2).
Vector2 Vector2::Min(Vector2 a, Vector2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y)};
}

Vector2 Vector2::Max(Vector2 a, Vector2 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

const TypeInfo& DescribeType(std::type_identity<Vector2>) {
    using V = Vector2;
    // Built once, on the first call. Names with several registrations, such as ToString and
    // op_Multiply, differ in their parameter types.
    static const TypeInfo type =
        TypeBuilder<V>("Engine.Vector2")
            .Struct()
            .Constructor<>()
            .Constructor<float, float>()
            .ScriptField("x", &V::x)
            .ScriptField("y", &V::y)
            .Property("magnitude", &V::Magnitude)
            .Property("sqrMagnitude", &V::SqrMagnitude)
            .Property("normalized", &V::Normalized)
            .Indexer([](const V& v, int i) { return v.Get(i); }, [](V& v, int i, float f) { v.Set(i, f); })
            .StaticProperty("zero",
                            [] {
                                return V{0, 0};
                            })
            .StaticProperty("one",
                            [] {
                                return V{1, 1};
                            })
            .StaticProperty("up",
                            [] {
                                return V{0, 1};
                            })
            .StaticProperty("down",
                            [] {
                                return V{0, -1};
                            })
            .StaticProperty("left",
                            [] {
                                return V{-1, 0};
                            })
            .StaticProperty("right",
                            [] {
                                return V{1, 0};
                            })
            .Method("Normalize", &V::Normalize)
            .Method("Set",
                    [](V& v, float newX, float newY) {
                        // The script method Set replaces both components; the C++ Set, which takes
                        // an index, is reached through the indexer instead.
                        v = {newX, newY};
                    })
            .Method("ToString", [](const V& v) { return v.ToString(); })
            .Method("ToString", [](const V& v, std::string format) { return v.ToString(format); })
            .StaticMethod("Magnitude", [](V v) { return v.Magnitude(); })
            .StaticMethod("SqrMagnitude", [](V v) { return v.SqrMagnitude(); })
            .StaticMethod("Dot", &V::Dot)
            .StaticMethod("Distance", &V::Distance)
            .StaticMethod("Lerp", &V::Lerp)
            .StaticMethod("LerpUnclamped", &V::LerpUnclamped)
            .StaticMethod("MoveTowards", &V::MoveTowards)
            .StaticMethod("Angle", &V::Angle)
            .StaticMethod("ClampMagnitude", &V::ClampMagnitude)
            .StaticMethod("Scale", &V::Scale)
            .StaticMethod("Min", &V::Min)
            .StaticMethod("Max", &V::Max)
            .StaticMethod("op_Addition", [](V a, V b) { return a + b; })
            .StaticMethod("op_Subtraction", [](V a, V b) { return a - b; })
            .StaticMethod("op_UnaryNegation", [](V a) { return -a; })
            .StaticMethod("op_Multiply", [](V a, float d) { return a * d; })
            .StaticMethod("op_Multiply", [](float d, V a) { return d * a; })
            .StaticMethod("op_Multiply", [](V a, V b) { return a * b; })
            .StaticMethod("op_Division", [](V a, float d) { return a / d; })
            .StaticMethod("op_Equality", [](V a, V b) { return a == b; })
            .StaticMethod("op_Inequality", [](V a, V b) { return a != b; })
            .StaticMethod("op_Implicit", [](Vector3 v) { return v.ToVector2(); })
            .ToString([](const V& v) { return v.ToString(); })
            .Build();
    return type;
}

}  // namespace Platform
