/*
 * Builds, combines and interpolates rotations held as quaternions, converts them to and from Euler
 * angles in degrees, and describes the type to scripts as "Engine.Quaternion". The constructing
 * functions work with half angles in radians, and LookRotation goes by way of an orthonormal
 * basis. Since q and -q are the same rotation, comparing and interpolating look at the sign of the
 * dot product to go the shorter way. Normalized is the common last step that removes rounding
 * drift, and it turns a quaternion of nearly no length into the identity. The rotation formulas
 * hold for unit quaternions, so fields set directly should be normalized before use.
 */
#include "platform/math/quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "platform/engine/type_builder.h"
#include "platform/math/float_format.h"

namespace Platform {
namespace {

constexpr float DEG_TO_RAD = std::numbers::pi_v<float> / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / std::numbers::pi_v<float>;

Quaternion Scaled(Quaternion q, float factor) {
    return {q.x * factor, q.y * factor, q.z * factor, q.w * factor};
}

// Flips all four components, which leaves the rotation the same but moves it to the other side of
// the 4D sphere.
Quaternion Negated(Quaternion q) {
    return Scaled(q, -1.0f);
}

// Angles come back in 0..360; a value that rounds to 360 is 0.
float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) {
        wrapped += 360.0f;
    }
    // A tiny negative angle such as -0.000001 plus 360 rounds to exactly 360 in float, hence the
    // second test.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// The rotation whose matrix has the columns `right`, `up`, `forward` (orthonormal).
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    const float m00 = right.x, m01 = up.x, m02 = forward.x;
    const float m10 = right.y, m11 = up.y, m12 = forward.y;
    const float m20 = right.z, m21 = up.z, m22 = forward.z;
    // For a rotation matrix the trace is 4w² - 1, so a positive one means that w is beyond one
    // half in size. Otherwise the largest diagonal entry tells which of x, y and z is largest.
    // Each branch takes s as four times the chosen component, which keeps the divisor well away
    // from zero.
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        // For the identity the trace is 3, so s is 4 and w is 1.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        // Half a turn about x has the diagonal 1, -1, -1: the trace is -1, s is 4 and x becomes 1.
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const float hx = xDegrees * DEG_TO_RAD * 0.5f;
    const float hy = yDegrees * DEG_TO_RAD * 0.5f;
    const float hz = zDegrees * DEG_TO_RAD * 0.5f;
    const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    // The rightmost factor acts first: z, then x, then y. EulerAngles reads its angles from a
    // matrix of the same order, so the two must change together.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 unit = axis.Normalized();
    // An axis that normalizes to zero has no direction to turn about, so the result is no
    // rotation.
    if (unit.SqrMagnitude() == 0) {
        return Identity();
    }
    const float half = degrees * DEG_TO_RAD * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a.SqrMagnitude() == 0 || b.SqrMagnitude() == 0) {
        return Identity();
    }
    const float d = Vector3::Dot(a, b);
    if (d >= 1.0f - EPSILON) {
        return Identity();
    }
    // Close to opposite, both the cross product and 1 + d below approach zero and would leave no
    // usable axis, so this case must be caught first.
    if (d <= -1.0f + EPSILON) {
        // Opposite directions: any axis square to `from` turns it half way round.
        Vector3 axis = Vector3::Cross({1, 0, 0}, a);
        // A `from` along x is parallel to the first trial axis and gives no cross product; y is
        // then square to it.
        if (axis.SqrMagnitude() < 1e-6f) {
            axis = Vector3::Cross({0, 1, 0}, a);
        }
        return AngleAxis(180.0f, axis);
    }
    const Vector3 axis = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle), whose ratio is the tangent
    // of half the angle. Normalizing thus yields the half-angle form without any trigonometric
    // call: for a right angle it scales (axis, 1) by 1/√2.
    return Quaternion{axis.x, axis.y, axis.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0) {
        return Identity();
    }
    Vector3 right = Vector3::Cross(upwards, f);
    if (right.SqrMagnitude() < 1e-12f) {
        // Up along the view direction leaves the roll open: take the shortest turn from forward.
        return FromToRotation({0, 0, 1}, f);
    }
    right = right.Normalized();
    // `upwards` need not be square to `forward` or of unit length. It only fixes the roll, and the
    // real up vector is derived here from the two unit vectors.
    return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float sqrLength = Dot(q, q);
    if (sqrLength == 0) {
        return q;
    }
    // The conjugate divided by the squared length is the inverse for any nonzero length, not just
    // for unit quaternions. Zero has none and was returned as it is.
    return Scaled({-q.x, -q.y, -q.z, q.w}, 1.0f / sqrLength);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q count as equal, so the angle stays within 0..180. The
    // upper limit keeps acos within its domain when rounding pushes the dot product past 1.
    const float d = std::min(std::abs(Dot(a, b)), 1.0f);
    return d > 1.0f - EPSILON ? 0.0f : std::acos(d) * 2.0f * RAD_TO_DEG;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Without the flip the blend would take the long way round. The straight line between two unit
    // quaternions runs inside the sphere, so its result has to be normalized.
    if (Dot(a, b) < 0) {
        b = Negated(b);
    }
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = Dot(a, b);
    if (d < 0) {
        b = Negated(b);
        d = -d;
    }
    // Nearly the same rotation: the arc is too short for the sine ratio to be stable.
    if (d > 0.9995f) {
        return Lerp(a, b, t);
    }
    // theta is the angle between the 4D vectors, half the angle of the rotation between them. For
    // d = 0.5 the rotations are 120 degrees apart, theta is 60, and the halfway weights are both
    // sin 30 / sin 60, about 0.577.
    const float theta = std::acos(std::min(d, 1.0f));
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Returning the target here also keeps the division below from having a zero divisor.
    if (angle == 0) {
        return to;
    }
    // With 90 degrees to go and a limit of 30 the weight is 1/3. A limit beyond the angle stops at
    // the target, and a negative one is clamped to 0 by Slerp, so nothing turns.
    return Slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Vector3 Quaternion::EulerAngles() const {
    const Quaternion q = Normalized();
    // Entries of the rotation matrix R = Ry * Rx * Rz that the angles can be read from.
    const float m12 = 2 * (q.y * q.z - q.x * q.w);
    // This entry equals -sin(x); rounding can carry it slightly past 1, where asin would give NaN.
    const float sinX = std::clamp(-m12, -1.0f, 1.0f);
    // asin covers only -90..90, so angles may come back in another, equivalent form: Euler(120, 0,
    // 0) reads as about (60, 180, 180).
    const float xAngle = std::asin(sinX);
    float yAngle = 0;
    float zAngle = 0;
    // Near the poles cos(x) approaches zero and takes both arguments of each atan2 here with it,
    // leaving y and z to rounding noise.
    if (std::abs(sinX) < 0.99999f) {
        yAngle = std::atan2(2 * (q.x * q.z + q.y * q.w), 1 - 2 * (q.x * q.x + q.y * q.y));
        zAngle = std::atan2(2 * (q.x * q.y + q.z * q.w), 1 - 2 * (q.x * q.x + q.z * q.z));
    } else {
        // Looking straight up or down, y and z turn about the same axis: y takes it all.
        yAngle = std::atan2(-2 * (q.x * q.z - q.y * q.w), 1 - 2 * (q.y * q.y + q.z * q.z));
    }
    return {WrapDegrees(xAngle * RAD_TO_DEG), WrapDegrees(yAngle * RAD_TO_DEG),
            WrapDegrees(zAngle * RAD_TO_DEG)};
}

Quaternion Quaternion::Normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    if (length < EPSILON) {
        return Identity();
    }
    return Scaled(*this, 1.0f / length);
}

std::string Quaternion::ToString(std::string_view format) const {
    return fmt::format("({}, {}, {}, {})", FormatFloat(x, format, 5), FormatFloat(y, format, 5),
                       FormatFloat(z, format, 5), FormatFloat(w, format, 5));
}

// The product applies b first and then a, and swapping the operands generally gives another
// rotation.
Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 v) {
    const Vector3 axis{q.x, q.y, q.z};
    // Gives the same result as q * v * inverse(q) with two cross products. For 90 degrees about z
    // and v = (1, 0, 0), t is (0, 1.414, 0); adding t * w = (0, 1, 0) and the last cross product
    // (-1, 0, 0) to v leaves (0, 1, 0).
    const Vector3 t = Vector3::Cross(axis, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(axis, t);
}

const TypeInfo& DescribeType(std::type_identity<Quaternion>) {
    using Q = Quaternion;
    // The Defaults entry follows LookRotation and supplies (0, 1, 0) for `upwards`. Lambdas stand
    // in where a name has several overloads or a default argument that a member pointer cannot
    // carry.
    static const TypeInfo type =
        TypeBuilder<Q>("Engine.Quaternion")
            .Struct()
            .Constructor<>()
            .Constructor<float, float, float, float>()
            .ScriptField("x", &Q::x)
            .ScriptField("y", &Q::y)
            .ScriptField("z", &Q::z)
            .ScriptField("w", &Q::w)
            .Property("eulerAngles", &Q::EulerAngles, &Q::SetEulerAngles)
            .Property("normalized", &Q::Normalized)
            .StaticProperty("identity", &Q::Identity)
            .Method("Normalize", &Q::Normalize)
            .Method("Set",
                    [](Q& q, float newX, float newY, float newZ, float newW) {
                        q = {newX, newY, newZ, newW};
                    })
            .Method("ToString", [](const Q& q) { return q.ToString(); })
            .Method("ToString", [](const Q& q, std::string format) { return q.ToString(format); })
            .StaticMethod("Euler", [](float xDegrees, float yDegrees,
                                      float zDegrees) { return Q::Euler(xDegrees, yDegrees, zDegrees); })
            .StaticMethod("Euler", [](Vector3 degrees) { return Q::Euler(degrees); })
            .StaticMethod("AngleAxis", &Q::AngleAxis)
            .StaticMethod("FromToRotation", &Q::FromToRotation)
            .StaticMethod("LookRotation",
                          [](Vector3 forward, Vector3 upwards) { return Q::LookRotation(forward, upwards); })
            .Defaults({HostRef{&TypeOf<Vector3>(), std::make_shared<Vector3>(Vector3{0, 1, 0})}})
            .StaticMethod("Inverse", &Q::Inverse)
            .StaticMethod("Dot", &Q::Dot)
            .StaticMethod("Angle", &Q::Angle)
            .StaticMethod("Lerp", &Q::Lerp)
            .StaticMethod("Slerp", &Q::Slerp)
            .StaticMethod("RotateTowards", &Q::RotateTowards)
            .StaticMethod("Normalize", [](Q q) { return q.Normalized(); })
            .StaticMethod("op_Multiply", [](Q a, Q b) { return a * b; })
            .StaticMethod("op_Multiply", [](Q q, Vector3 v) { return q * v; })
            .StaticMethod("op_Equality", [](Q a, Q b) { return a == b; })
            .StaticMethod("op_Inequality", [](Q a, Q b) { return a != b; })
            .ToString([](const Q& q) { return q.ToString(); })
            .Build();
    return type;
}

}  // namespace Platform
