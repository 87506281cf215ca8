#include "platform/math/vector4.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/type_builder.h"
#include "platform/math/float_format.h"

namespace Platform {

float Vector4::Magnitude() const {
    return std::sqrt(SqrMagnitude());
}

Vector4 Vector4::Normalized() const {
    const float length = Magnitude();
    // Only lengths above EPSILON are divided. Anything shorter gives a default-constructed vector,
    // so a caller that needs length 1 has to be ready for this case.
    return length > EPSILON ? *this / length : Vector4{};
}

float Vector4::Get(int index) const {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        case 3:
            return w;
        default:
            // Reached for any index outside 0..3, including negative ones; the registered indexer
            // relies on this check because it passes its index straight through.
            throw System::ArgumentOutOfRangeException(fmt::format("Invalid Vector4 index: {}", index));
    }
}

void Vector4::Set(int index, float value) {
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
        case 3:
            w = value;
            return;
        default:
            // Each valid case returns as soon as it has written, so arriving here means nothing
            // was changed.
            throw System::ArgumentOutOfRangeException(fmt::format("Invalid Vector4 index: {}", index));
    }
}

std::string Vector4::ToString(std::string_view format) const {
    return fmt::format("({}, {}, {}, {})", FormatFloat(x, format, 2), FormatFloat(y, format, 2),
                       FormatFloat(z, format, 2), FormatFloat(w, format, 2));
}

float Vector4::Distance(Vector4 a, Vector4 b) {
    return (a - b).Magnitude();
}

Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
    // A t outside 0..1 is pulled to the nearer end, so the result does not run past a or b.
    return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Vector4 Vector4::LerpUnclamped(Vector4 a, Vector4 b, float t) {
    // Each component moves by the same fraction of its own difference: from (0, 0, 0, 0) to (4, 8,
    // 0, 1) with t 0.25 the result is (1, 2, 0, 0.25). Other values of t extrapolate, since
    // nothing is clamped here.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
    const Vector4 toTarget = target - current;
    const float distance = toTarget.Magnitude();
    // Returning the target itself ends a series of steps exactly, where adding a computed step
    // could miss it by rounding. The second condition keeps a negative step between equal points
    // from dividing zero by zero.
    if (distance <= maxDistanceDelta || distance == 0) {
        return target;
    }
    // distance is not zero here, so the quotient is a direction of length 1 that the step then
    // scales. With 10 left to go and a step of 4, 6 remain afterwards.
    return current + toTarget / distance * maxDistanceDelta;
}

Vector4 Vector4::Min(Vector4 a, Vector4 b) {
    // Chooses for each component separately, so the result can mix both inputs: (1, 5, 0, 2) and
    // (3, 2, 0, 1) give (1, 2, 0, 1).
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

// The counterpart of Min; the same two inputs give (3, 5, 0, 2).
Vector4 Vector4::Max(Vector4 a, Vector4 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

const TypeInfo& DescribeType(std::type_identity<Vector4>) {
    using V = Vector4;
    // A function-local static: the builder chain runs on the first call, C++ guarantees that
    // concurrent first calls initialize it once, and later calls only return the reference.
    // Methods with a single matching signature are bound by address, while ToString, with and
    // without a format, goes through lambdas. The static Normalize works on a copy; the instance
    // method of that name acts on the vector itself.
    static const TypeInfo type =
        TypeBuilder<V>("Engine.Vector4")
            .Struct()
            .Constructor<>()
            .Constructor<float, float, float, float>()
            .Defaults({0.0, 0.0})
            .ScriptField("x", &V::x)
            .ScriptField("y", &V::y)
            .ScriptField("z", &V::z)
            .ScriptField("w", &V::w)
            .Property("magnitude", &V::Magnitude)
            .Property("sqrMagnitude", &V::SqrMagnitude)
            .Property("normalized", &V::Normalized)
            .Indexer([](const V& v, int i) { return v.Get(i); }, [](V& v, int i, float f) { v.Set(i, f); })
            .StaticProperty("zero",
                            [] {
                                return V{0, 0, 0, 0};
                            })
            .StaticProperty("one",
                            [] {
                                return V{1, 1, 1, 1};
                            })
            .Method("Normalize", &V::Normalize)
            .Method("Set",
                    [](V& v, float newX, float newY, float newZ, float newW) {
                        // Overwrites the whole vector, so no old component survives; the values
                        // are matched to the fields by position.
                        v = {newX, newY, newZ, newW};
                    })
            .Method("ToString", [](const V& v) { return v.ToString(); })
            .Method("ToString", [](const V& v, std::string format) { return v.ToString(format); })
            .StaticMethod("Magnitude", [](V v) { return v.Magnitude(); })
            .StaticMethod("SqrMagnitude", [](V v) { return v.SqrMagnitude(); })
            .StaticMethod("Normalize", [](V v) { return v.Normalized(); })
            .StaticMethod("Dot", &V::Dot)
            .StaticMethod("Distance", &V::Distance)
            .StaticMethod("Lerp", &V::Lerp)
            .StaticMethod("LerpUnclamped", &V::LerpUnclamped)
            .StaticMethod("MoveTowards", &V::MoveTowards)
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
            .StaticMethod("op_Implicit", &V::FromVector3)
            .ToString([](const V& v) { return v.ToString(); })
            .Build();
    return type;
}

}  // namespace Platform
