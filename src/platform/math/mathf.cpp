/*
 * Implements the float helpers and registers them, with thin wrappers over the standard math
 * functions, as the static script class "Engine.Mathf". Nothing here keeps state apart from the
 * type description, which is built on first use. The helpers build on each other: the angle
 * functions and PingPong rest on Repeat, which in turn rests on Clamp, and the conversions to int
 * share SaturatingInt. A change to one of those lower functions therefore shows in several script
 * calls.
 */
#include "platform/math/mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/type_builder.h"

namespace Platform {

// The lower bound is tested first, so it wins for a small value even when min exceeds max. NaN
// fails both comparisons and comes back unchanged.
float Mathf::Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}

int Mathf::Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}

// The bounds may run downwards: a = 10, b = 0 and value = 2.5 give -7.5 / -10 = 0.75. The equality
// test keeps the divisor from being zero.
float Mathf::InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude: around 1000 it is about 0.001. Near zero that
    // product vanishes, so a few denormal steps serve as the floor; without it the strict
    // comparison would call 0 and 0 different.
    const float scale = std::max(std::abs(a), std::abs(b));
    return std::abs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8);
}

float Mathf::Round(float value) {
    // nearbyint follows the current rounding mode, which is half to even unless the program
    // changes it.
    return std::nearbyint(value);
}

int Mathf::RoundToInt(float value) {
    return SaturatingInt(std::nearbyint(value));
}

int Mathf::FloorToInt(float value) {
    return SaturatingInt(std::floor(value));
}

int Mathf::CeilToInt(float value) {
    return SaturatingInt(std::ceil(value));
}

int Mathf::SaturatingInt(float value) {
    // NaN would fail both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    // The limit is 2^31, which a float holds exactly; the largest int, one less, has no float of
    // its own.
    if (value >= 2147483648.0f) {
        return std::numeric_limits<int>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// Lands exactly on the target once it is within reach: 9 towards 10 by 3 gives 10, while 2 towards
// 10 by 3 gives 5. A negative maxDelta moves away from the target.
float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

float Mathf::Repeat(float t, float length) {
    // Floor, unlike truncation, wraps negative input upwards: t = -1 with length 3 gives -1 + 3 =
    // 2. The clamp absorbs rounding errors that would leave the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    // One full swing takes twice the length: t = 5 with length 3 repeats to 5 within 6, and 3 - |5
    // - 3| = 1.
    return length - std::abs(Repeat(t, length * 2) - length);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t² - 2t³ has zero slope at both ends; 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1 - t);
}

float Mathf::DeltaAngle(float current, float target) {
    // Repeat brings the difference to 0..360 and the upper half is then shifted down: 350 to 10
    // gives 20, and 10 to 350 gives 340 and so -20. Exactly 180 stays positive.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
    // The sum is not wrapped again: halfway from 350 to 10 is 360, not 0.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

const TypeInfo& Mathf::StaticType() {
    using M = Mathf;
    // Abs returns the smallest int unchanged because its positive counterpart does not fit in an
    // int.
    static const TypeInfo type =
        TypeBuilder<M>("Engine.Mathf")
            .StaticClass()
            .StaticProperty("PI", [] { return PI; })
            .StaticProperty("Deg2Rad", [] { return DEG2RAD; })
            .StaticProperty("Rad2Deg", [] { return RAD2DEG; })
            .StaticProperty("Epsilon", [] { return std::numeric_limits<float>::denorm_min(); })
            .StaticProperty("Infinity", [] { return std::numeric_limits<float>::infinity(); })
            .StaticProperty("NegativeInfinity", [] { return -std::numeric_limits<float>::infinity(); })
            // Int overloads first: whole numbers stay whole.
            .StaticMethod("Clamp", [](int value, int min, int max) { return M::Clamp(value, min, max); })
            .StaticMethod("Clamp",
                          [](float value, float min, float max) { return M::Clamp(value, min, max); })
            .StaticMethod("Min", [](int a, int b) { return std::min(a, b); })
            .StaticMethod("Min", [](float a, float b) { return std::min(a, b); })
            .StaticMethod("Max", [](int a, int b) { return std::max(a, b); })
            .StaticMethod("Max", [](float a, float b) { return std::max(a, b); })
            .StaticMethod(
                "Abs",
                [](int value) { return value == std::numeric_limits<int>::min() ? value : std::abs(value); })
            .StaticMethod("Abs", [](float value) { return std::abs(value); })
            .StaticMethod("Clamp01", &M::Clamp01)
            .StaticMethod("Lerp", &M::Lerp)
            .StaticMethod("LerpUnclamped", &M::LerpUnclamped)
            .StaticMethod("InverseLerp", &M::InverseLerp)
            .StaticMethod("Approximately", &M::Approximately)
            .StaticMethod("Round", &M::Round)
            .StaticMethod("RoundToInt", &M::RoundToInt)
            .StaticMethod("Floor", [](float value) { return std::floor(value); })
            .StaticMethod("FloorToInt", &M::FloorToInt)
            .StaticMethod("Ceil", [](float value) { return std::ceil(value); })
            .StaticMethod("CeilToInt", &M::CeilToInt)
            .StaticMethod("Sign", &M::Sign)
            .StaticMethod("Sqrt", [](float value) { return std::sqrt(value); })
            .StaticMethod("Pow", [](float value, float power) { return std::pow(value, power); })
            .StaticMethod("Sin", [](float radians) { return std::sin(radians); })
            .StaticMethod("Cos", [](float radians) { return std::cos(radians); })
            .StaticMethod("Atan2", [](float y, float x) { return std::atan2(y, x); })
            .StaticMethod("MoveTowards", &M::MoveTowards)
            .StaticMethod("Repeat", &M::Repeat)
            .StaticMethod("PingPong", &M::PingPong)
            .StaticMethod("SmoothStep", &M::SmoothStep)
            .StaticMethod("DeltaAngle", &M::DeltaAngle)
            .StaticMethod("LerpAngle", &M::LerpAngle)
            .Build();
    return type;
}

}  // namespace Platform
