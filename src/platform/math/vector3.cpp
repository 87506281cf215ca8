#include "platform/math/vector3.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/type_builder.h"
#include "platform/math/float_format.h"

namespace Platform {

float Vector3::Magnitude() const {
    return std::sqrt(SqrMagnitude());
}

Vector3 Vector3::Normalized() const {
    const float length = Magnitude();
    // The test runs before the division, so a vector with no usable direction becomes exactly zero
    // instead of NaN or a magnified rounding error. Callers who need a unit vector have to allow
    // for that zero.
    return length > EPSILON ? *this / length : Vector3{};
}

float Vector3::Get(int index) const {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            // Everything but 0, 1 and 2 ends here, negative numbers included, so there is no
            // wrapping or clamping of the index.
            throw System::ArgumentOutOfRangeException(fmt::format("Invalid Vector3 index: {}", index));
    }
}

void Vector3::Set(int index, float value) {
    switch (index) {
        case 0:
            x = value;
            return;
        case 1:
            y = value;
            return;
        case 2:
            z = value;
            return;
        default:
            // No component has been touched when this is thrown, so the vector keeps its old
            // value.
            throw System::ArgumentOutOfRangeException(fmt::format("Invalid Vector3 index: {}", index));
    }
}

std::string Vector3::ToString(std::string_view format) const {
    return fmt::format("({}, {}, {})", FormatFloat(x, format, 2), FormatFloat(y, format, 2),
                       FormatFloat(z, format, 2));
}

Vector3 Vector3::Cross(Vector3 a, Vector3 b) {
    // The order of the arguments decides the sign: right (1, 0, 0) crossed with up (0, 1, 0) gives
    // forward (0, 0, 1), and swapping them gives back (0, 0, -1). Parallel vectors, or a zero one,
    // give zero.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vector3::Distance(Vector3 a, Vector3 b) {
    return (a - b).Magnitude();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    // Limits t before handing over to the shared formula, so 0 and anything below it give a.
    return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
    // With t below 0 or above 1 the point lies on the line through a and b but outside the
    // segment: from z 2 to z 4, a t of -1 gives z 0.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 toTarget = target - current;
    const float distance = toTarget.Magnitude();
    // When the step covers the remaining distance the target itself is returned, free of rounding,
    // so a caller may test for arrival. The zero check protects the division below for a negative
    // step.
    if (distance <= maxDistanceDelta || distance == 0) {
        return target;
    }
    // toTarget / distance has length 1, so the move is exactly the step long, apart from rounding:
    // from the origin towards (0, 0, 10) with a step of 4 the result is (0, 0, 4).
    return current + toTarget / distance * maxDistanceDelta;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    // Without this a zero vector would lead to 0 / 0 below. Zero is also the answer for parallel
    // vectors, so callers cannot tell the two cases apart by the result.
    if (denominator < 1e-15f) {
        return 0;
    }
    // acos is defined only on -1..1, and float rounding may leave the quotient just outside for
    // parallel or opposite vectors.
    const float cosine = std::clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    // Converts radians to degrees: opposite vectors have cosine -1, whose acos is pi, giving 180.
    return std::acos(cosine) * 180.0f / std::numbers::pi_v<float>;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    const float sqrLength = v.SqrMagnitude();
    // Both sides are squared, so no root is taken unless the vector really has to be shortened.
    if (sqrLength <= maxLength * maxLength) {
        return v;
    }
    // Scales to length 1 and then to the limit, keeping the direction: (0, 6, 8) limited to 5
    // becomes (0, 3, 4).
    return v / std::sqrt(sqrLength) * maxLength;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    const float sqrLength = onNormal.SqrMagnitude();
    // This limit is on the squared length, so only normals shorter than about 3e-8 count as zero,
    // far below EPSILON.
    if (sqrLength < 1e-15f) {
        return {};
    }
    // Dividing by the squared length makes up for the length of onNormal, which need not be 1: (3,
    // 4, 0) onto (2, 0, 0) gives 6 / 4 = 1.5, and 1.5 times the normal is (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    // Removes the part along the normal and keeps the rest: (3, 4, 0) with normal (0, 1, 0) leaves
    // (3, 0, 0). For a zero normal Project returns zero, so v comes back unchanged.
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
    // Subtracting the normal part once would flatten the vector onto the plane; twice mirrors it.
    // (1, -1, 0) with normal (0, 1, 0) has dot -1 and becomes (1, 1, 0). The normal is not
    // normalized here, so one of length 2 would give (1, 7, 0); its sign makes no difference.
    return direction - normal * (2 * Dot(direction, normal));
}

Vector3 Vector3::Min(Vector3 a, Vector3 b) {
    // With Max this yields the two corners of the axis-aligned box around a and b, whichever way
    // the points lie.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

const TypeInfo& DescribeType(std::type_identity<Vector3>) {
    using V = Vector3;
    // One instance, created on the first call and returned by reference from then on. "Normalize"
    // is bound twice with different effects: the instance method changes the vector in place,
    // while the static one takes a copy and returns the result. The implicit conversion from
    // Vector2 sets z to 0.
    static const TypeInfo type =
        TypeBuilder<V>("Engine.Vector3")
            .Struct()
            .Constructor<>()
            .Constructor<float, float, float>()
            .Defaults({0.0})
            .ScriptField("x", &V::x)
            .ScriptField("y", &V::y)
            .ScriptField("z", &V::z)
            .Property("magnitude", &V::Magnitude)
            .Property("sqrMagnitude", &V::SqrMagnitude)
            .Property("normalized", &V::Normalized)
            .Indexer([](const V& v, int i) { return v.Get(i); }, [](V& v, int i, float f) { v.Set(i, f); })
            .StaticProperty("zero",
                            [] {
                                return V{0, 0, 0};
                            })
            .StaticProperty("one",
                            [] {
                                return V{1, 1, 1};
                            })
            .StaticProperty("up",
                            [] {
                                // The direction constants follow the engine's axes, with y up and
                                // z forward; code that relies on them breaks if a sign or position
                                // changes here.
                                return V{0, 1, 0};
                            })
            .StaticProperty("down",
                            [] {
                                return V{0, -1, 0};
                            })
            .StaticProperty("left",
                            [] {
                                return V{-1, 0, 0};
                            })
            .StaticProperty("right",
                            [] {
                                return V{1, 0, 0};
                            })
            .StaticProperty("forward",
                            [] {
                                return V{0, 0, 1};
                            })
            .StaticProperty("back",
                            [] {
                                return V{0, 0, -1};
                            })
            .Method("Normalize", &V::Normalize)
            .Method("Set",
                    [](V& v, float newX, float newY, float newZ) {
                        // Assigns all three components together, matched by position to x, y and
                        // z.
                        v = {newX, newY, newZ};
                    })
            .Method("ToString", [](const V& v) { return v.ToString(); })
            .Method("ToString", [](const V& v, std::string format) { return v.ToString(format); })
            .StaticMethod("Magnitude", [](V v) { return v.Magnitude(); })
            .StaticMethod("SqrMagnitude", [](V v) { return v.SqrMagnitude(); })
            .StaticMethod("Normalize", [](V v) { return v.Normalized(); })
            .StaticMethod("Dot", &V::Dot)
            .StaticMethod("Cross", &V::Cross)
            .StaticMethod("Distance", &V::Distance)
            .StaticMethod("Lerp", &V::Lerp)
            .StaticMethod("LerpUnclamped", &V::LerpUnclamped)
            .StaticMethod("MoveTowards", &V::MoveTowards)
            .StaticMethod("Angle", &V::Angle)
            .StaticMethod("ClampMagnitude", &V::ClampMagnitude)
            .StaticMethod("Project", &V::Project)
            .StaticMethod("ProjectOnPlane", &V::ProjectOnPlane)
            .StaticMethod("Reflect", &V::Reflect)
            .StaticMethod("Scale", &V::Scale)
            .StaticMethod("Min", &V::Min)
            .StaticMethod("Max", &V::Max)
            .StaticMethod("op_Addition", [](V a, V b) { return a + b; })
            .StaticMethod("op_Subtraction", [](V a, V b) { return a - b; })
            .StaticMethod("op_UnaryNegation", [](V a) { return -a; })
            .StaticMethod("op_Multiply", [](V a, float d) { return a * d; })
            .StaticMethod("op_Multiply", [](float d, V a) { return d * a; })
            .StaticMethod("op_Division", [](V a, float d) { return a / d; })
            .StaticMethod("op_Equality", [](V a, V b) { return a == b; })
            .StaticMethod("op_Inequality", [](V a, V b) { return a != b; })
            .StaticMethod("op_Implicit", &V::FromVector2)
            .ToString([](const V& v) { return v.ToString(); })
            .Build();
    return type;
}

}  // namespace Platform
