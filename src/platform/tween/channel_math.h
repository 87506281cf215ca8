// Per value type: the value at progress t between a start and an end (t may leave 0..1 for overshooting
// eases and incremental loops, and the end value is exact at t = 1), the sum that relative tweens use, and
// the distance that speed-based tweens divide by their speed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/rect.h"
#include "platform/math/rect_offset.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace Platform::Motion {

// Left undefined on purpose: a value type without a specialisation below stops at compile time. A
// specialisation supplies At, Add and Distance, and its At must hand back the end itself at t = 1
// and accept t outside 0..1.
template <typename T>
struct ChannelMath;

template <typename T>
requires std::is_floating_point_v<T>
struct ChannelMath<T> {
    // The test for 1 matters because the sum can miss the end: as floats, start = 1e8 and end = 1
    // give a difference rounded to -1e8, so the formula would yield 0 instead of 1.
    static T At(T start, T end, double t) { return t == 1 ? end : static_cast<T>(start + (end - start) * t); }
    static T Add(T a, T b) { return a + b; }
    // Both operands are widened before subtracting, so the difference of two floats is not rounded
    // to float first; the sign is dropped because a speed has no direction.
    static double Distance(T a, T b) { return std::abs(static_cast<double>(b) - static_cast<double>(a)); }
};

// Integers move in long double (exact for 64-bit values), are rounded to the nearest and held in range.
template <typename T>
requires std::is_integral_v<T>
struct ChannelMath<T> {
    // Halves round away from zero: 0 to 10 at t = 0.25 is 2.5, which becomes 3. An overshoot stops
    // at the limits of T: a uint8_t going from 0 to 255 at t = 1.1 reaches about 280.5 and is held
    // at 255.
    static T At(T start, T end, double t) {
        if (t == 1) {
            return end;
        }
        // Converting before subtracting lets an unsigned channel run downwards; 0 - 10 in an
        // unsigned T would wrap instead of giving -10.
        const long double s = static_cast<long double>(start);
        const long double v =
            std::round(s + (static_cast<long double>(end) - s) * static_cast<long double>(t));
        constexpr long double lo = static_cast<long double>(std::numeric_limits<T>::min());
        constexpr long double hi = static_cast<long double>(std::numeric_limits<T>::max());
        // Written as a negated comparison so that NaN lands here too; with v <= lo a NaN would
        // slip past and reach the integer cast, which is undefined for it.
        if (!(v > lo)) {
            return std::numeric_limits<T>::min();
        }
        // The comparison includes equality because hi may have been rounded up where long double
        // is no wider than double: the int64_t maximum becomes 2^63, which no longer fits the
        // type.
        return v >= hi ? std::numeric_limits<T>::max() : static_cast<T>(v);
    }
    // Types smaller than int are added as int, hence the cast back to T.
    static T Add(T a, T b) { return static_cast<T>(a + b); }
    // Subtracting as doubles keeps unsigned values from wrapping and large signed ones from
    // overflowing: 5 to 3 gives 2 for unsigned types as well.
    static double Distance(T a, T b) { return std::abs(static_cast<double>(b) - static_cast<double>(a)); }
};

inline float Mix(float a, float b, double t) {
    return static_cast<float>(a + (b - a) * t);
}

template <>
struct ChannelMath<Vector2> {
    static Vector2 At(Vector2 s, Vector2 e, double t) {
        return t == 1 ? e : Vector2{Mix(s.x, e.x, t), Mix(s.y, e.y, t)};
    }
    static Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
    static double Distance(Vector2 a, Vector2 b) { return Vector2::Distance(a, b); }
};

template <>
struct ChannelMath<Vector3> {
    static Vector3 At(Vector3 s, Vector3 e, double t) {
        return t == 1 ? e : Vector3{Mix(s.x, e.x, t), Mix(s.y, e.y, t), Mix(s.z, e.z, t)};
    }
    static Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
    static double Distance(Vector3 a, Vector3 b) { return Vector3::Distance(a, b); }
};

template <>
struct ChannelMath<Vector4> {
    static Vector4 At(Vector4 s, Vector4 e, double t) {
        return t == 1 ? e : Vector4{Mix(s.x, e.x, t), Mix(s.y, e.y, t), Mix(s.z, e.z, t), Mix(s.w, e.w, t)};
    }
    static Vector4 Add(Vector4 a, Vector4 b) { return a + b; }
    static double Distance(Vector4 a, Vector4 b) { return Vector4::Distance(a, b); }
};

template <>
struct ChannelMath<Color> {
    // The four channels, alpha included, are mixed independently and not clamped here, so 0 to 1
    // at t = 1.1 asks for 1.1.
    static Color At(Color s, Color e, double t) {
        return t == 1 ? e : Color{Mix(s.r, e.r, t), Mix(s.g, e.g, t), Mix(s.b, e.b, t), Mix(s.a, e.a, t)};
    }
    static Color Add(Color a, Color b) { return a + b; }
    static double Distance(Color a, Color b) {
        // Alpha goes in as the fourth component, so a fade counts towards the distance like a
        // change of colour.
        return Vector4::Distance({a.r, a.g, a.b, a.a}, {b.r, b.g, b.b, b.a});
    }
};

template <>
struct ChannelMath<Rect> {
    static Rect At(const Rect& s, const Rect& e, double t) {
        return t == 1 ? e
                      : Rect{Mix(s.x, e.x, t), Mix(s.y, e.y, t), Mix(s.width, e.width, t),
                             Mix(s.height, e.height, t)};
    }
    // Sizes add up as well as positions: a relative tween by {5, 0, 10, 0} both shifts and widens
    // the rectangle.
    static Rect Add(const Rect& a, const Rect& b) {
        return {a.x + b.x, a.y + b.y, a.width + b.width, a.height + b.height};
    }
    static double Distance(const Rect& a, const Rect& b) {
        return Vector4::Distance({a.x, a.y, a.width, a.height}, {b.x, b.y, b.width, b.height});
    }
};

template <>
struct ChannelMath<RectOffset> {
    static RectOffset At(const RectOffset& s, const RectOffset& e, double t) {
        using I = ChannelMath<int>;
        // Each side is rounded and held in range on its own by the integer version, which also
        // returns the exact end at t = 1. A side going from 0 to 5 is 3 at the halfway point.
        return {I::At(s.left, e.left, t), I::At(s.right, e.right, t), I::At(s.top, e.top, t),
                I::At(s.bottom, e.bottom, t)};
    }
    static RectOffset Add(const RectOffset& a, const RectOffset& b) {
        return {a.left + b.left, a.right + b.right, a.top + b.top, a.bottom + b.bottom};
    }
    static double Distance(const RectOffset& a, const RectOffset& b) {
        // The casts are required: a braced list does not allow the narrowing conversion from a
        // non-constant int to float.
        return Vector4::Distance({static_cast<float>(a.left), static_cast<float>(a.right),
                                  static_cast<float>(a.top), static_cast<float>(a.bottom)},
                                 {static_cast<float>(b.left), static_cast<float>(b.right),
                                  static_cast<float>(b.top), static_cast<float>(b.bottom)});
    }
};

// Rotations turn along the shortest arc from start to end, at a steady angular speed; beyond 1 they keep
// turning the same way (overshooting eases, incremental loops). Relative rotations compose.
template <>
struct ChannelMath<Quaternion> {
    static Quaternion At(Quaternion s, Quaternion e, double t);
    // Order matters, since quaternion products do not commute: the start belongs on the left and
    // the relative turn on the right.
    static Quaternion Add(Quaternion a, Quaternion b) { return a * b; }
    static double Distance(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b); }
};

}  // namespace Platform::Motion
