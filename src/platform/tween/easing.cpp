/*
 * Works out the eases that the inline switch in Easing::EvaluateNormalized passes on. That caller
 * has already clamped t to 0..1 and turned NaN into 0, and the helpers depend on it: the square
 * roots and the flash index would go wrong outside that range. The helpers are pure functions of
 * their arguments. In-out forms join two halves that meet at 0.5, the bounces all derive from
 * OutBounce, and the four flashes share one routine that differs only in the shape of a single
 * flash.
 */
#include "platform/tween/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform::Motion {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TWO_PI = 2 * PI;
constexpr float HALF_PI = PI / 2;

// Expects n of at least 1; the loop multiplies n - 1 times.
float Power(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) {
        r *= t;
    }
    return r;
}

float InPower(float t, int n) {
    return Power(t, n);
}

float OutPower(float t, int n) {
    return 1 - Power(1 - t, n);
}

// The factor 2^(n-1) makes the halves meet: for n = 3 the first tends to 4 * 0.125 = 0.5 at the
// middle and the second starts at 1 - 1/2 = 0.5.
float InOutPower(float t, int n) {
    if (t < 0.5f) {
        return static_cast<float>(1 << (n - 1)) * Power(t, n);
    }
    return 1 - Power(2 - 2 * t, n) / 2;
}

// The formula alone would start at 2^-10, about 0.001, so 0 is returned outright.
float InExpo(float t) {
    return t == 0 ? 0 : std::exp2(10 * t - 10);
}

float OutExpo(float t) {
    return t == 1 ? 1 : 1 - std::exp2(-10 * t);
}

float InOutExpo(float t) {
    if (t == 0 || t == 1) {
        return t;
    }
    return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
}

float InCirc(float t) {
    return 1 - std::sqrt(1 - t * t);
}

float OutCirc(float t) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}

float InOutCirc(float t) {
    if (t < 0.5f) {
        return (1 - std::sqrt(1 - 4 * t * t)) / 2;
    }
    const float u = 2 - 2 * t;
    return (std::sqrt(1 - u * u) + 1) / 2;
}

// A positive s pulls the curve below 0 before it rises; with s = 1.70158 the lowest point is about
// -0.1, near t = 0.42. With s = 0 this is plain t^3.
float InBack(float t, float s) {
    return (s + 1) * t * t * t - s * t * t;
}

float OutBack(float t, float s) {
    const float u = t - 1;
    return 1 + (s + 1) * u * u * u + s * u * u;
}

// u runs from 0 to 1 in the first half and from -1 to 0 in the second. Both formulas give 0.5 at
// the middle whatever s is, so the scaled overshoot changes the swing but not the join.
float InOutBack(float t, float s) {
    const float s2 = s * 1.525f;
    if (t < 0.5f) {
        const float u = 2 * t;
        return u * u * ((s2 + 1) * u - s2) / 2;
    }
    const float u = 2 * t - 2;
    return (u * u * ((s2 + 1) * u + s2) + 2) / 2;
}

// Amplitude and phase shift of the elastic eases.
struct ElasticShape {
    float amplitude;
    float shift;
};

// The shift is chosen so that amplitude * sin(shift * 2 pi / period) is 1, which puts the start of
// OutElastic at 0. For an amplitude of 2, asin(1/2) is pi/6 and the shift is period / 12.
// Amplitudes below 1 are raised to 1 because asin is undefined above 1; the two branches agree at
// exactly 1.
ElasticShape ShapeOf(float amplitude, float period) {
    if (amplitude < 1) {
        return {1, period / 4};
    }
    return {amplitude, period / TWO_PI * std::asin(1 / amplitude)};
}

float InElastic(float t, float amplitude, float period) {
    // The decaying wave leaves a small remainder at the far end, up to about amplitude / 1024, so
    // both ends are returned exactly.
    if (t == 0 || t == 1) {
        return t;
    }
    // A period of 0, a negative one or NaN takes the default, which also keeps the divisions by p
    // valid.
    const float p = period > 0 ? period : 0.3f;
    const ElasticShape e = ShapeOf(amplitude, p);
    return -(e.amplitude * std::exp2(10 * (t - 1)) * std::sin((t - 1 - e.shift) * TWO_PI / p));
}

float OutElastic(float t, float amplitude, float period) {
    if (t == 0 || t == 1) {
        return t;
    }
    const float p = period > 0 ? period : 0.3f;
    const ElasticShape e = ShapeOf(amplitude, p);
    return e.amplitude * std::exp2(-10 * t) * std::sin((t - e.shift) * TWO_PI / p) + 1;
}

float InOutElastic(float t, float amplitude, float period) {
    if (t == 0 || t == 1) {
        return t;
    }
    const float p = period > 0 ? period : 0.45f;
    const ElasticShape e = ShapeOf(amplitude, p);
    const float u = 2 * t;
    // Both halves share this wave. At u = 1 it equals -1 / amplitude, so the first formula gives
    // 0.5 and the second -0.5 + 1 = 0.5.
    const float wave = std::sin((u - 1 - e.shift) * TWO_PI / p);
    if (u < 1) {
        return -0.5f * e.amplitude * std::exp2(10 * (u - 1)) * wave;
    }
    return e.amplitude * std::exp2(-10 * (u - 1)) * wave * 0.5f + 1;
}

// Four parabolas that touch 1 where they meet. Since n is d squared, the first reaches 1 at t = 1
// / d; the later ones dip to 0.75, 0.9375 and 0.984375, and the last is back at 1 when t = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) {
        return n * t * t;
    }
    if (t < 2 / d) {
        const float u = t - 1.5f / d;
        return n * u * u + 0.75f;
    }
    if (t < 2.5f / d) {
        const float u = t - 2.25f / d;
        return n * u * u + 0.9375f;
    }
    const float u = t - 2.625f / d;
    return n * u * u + 0.984375f;
}

float InBounce(float t) {
    return 1 - OutBounce(1 - t);
}

float InOutBounce(float t) {
    return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
}

// The shape of one flash (a rise from 0 to 1) for each of the flash eases.
float FlashShape(Ease ease, float f) {
    switch (ease) {
        case Ease::InFlash:
            return f * f;
        case Ease::OutFlash:
            return 1 - (1 - f) * (1 - f);
        case Ease::InOutFlash:
            return InOutPower(f, 2);
        default:
            return f;
    }
}

float Flash(Ease ease, float t, float overshoot, float period) {
    const float rounded = std::isfinite(overshoot) ? std::round(overshoot) : 1;
    // The clamp comes before the cast because converting a float beyond the range of int is
    // undefined.
    const int flashes = static_cast<int>(std::clamp(rounded, 1.0f, 1e6f));
    const float s = t * static_cast<float>(flashes);
    // At t = 1, s equals the number of flashes; the minimum keeps the last flash selected, at its
    // full extent, instead of starting one more.
    const int index = std::min(static_cast<int>(s), flashes - 1);
    const float shaped = FlashShape(ease, s - static_cast<float>(index));
    // Even flashes rise and odd ones fall, so neighbours join without a jump.
    const float wave = index % 2 == 0 ? shaped : 1 - shaped;
    const float final = flashes % 2 == 1 ? 1.0f : 0.0f;
    const float line = final * t;
    const float d = std::clamp(std::isfinite(period) ? period : 0.0f, -1.0f, 1.0f);
    // A positive d starts undamped and shrinks the swing to 1 - d at the end; a negative one
    // starts at 1 + d and grows to the full swing.
    const float damping = d >= 0 ? 1 - d * t : 1 + d * (1 - t);
    return line + (wave - line) * damping;
}

}  // namespace

float Easing::EvaluateOther(Ease ease, float t, float overshootOrAmplitude, float period) {
    // The meaning depends on the family: amplitude for Elastic, overshoot for Back, number of
    // flashes for Flash. The other cases ignore it.
    const float s = overshootOrAmplitude;
    switch (ease) {
        case Ease::Unset:
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * HALF_PI);
        case Ease::OutSine:
            return std::sin(t * HALF_PI);
        case Ease::InOutSine:
            return (1 - std::cos(t * PI)) / 2;
        case Ease::InQuad:
            return InPower(t, 2);
        case Ease::OutQuad:
            return OutPower(t, 2);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return InPower(t, 3);
        case Ease::OutCubic:
            return OutPower(t, 3);
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return InPower(t, 4);
        case Ease::OutQuart:
            return OutPower(t, 4);
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return InPower(t, 5);
        case Ease::OutQuint:
            return OutPower(t, 5);
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InExpo:
            return InExpo(t);
        case Ease::OutExpo:
            return OutExpo(t);
        case Ease::InOutExpo:
            return InOutExpo(t);
        case Ease::InCirc:
            return InCirc(t);
        case Ease::OutCirc:
            return OutCirc(t);
        case Ease::InOutCirc:
            return InOutCirc(t);
        case Ease::InElastic:
            return InElastic(t, s, period);
        case Ease::OutElastic:
            return OutElastic(t, s, period);
        case Ease::InOutElastic:
            return InOutElastic(t, s, period);
        case Ease::InBack:
            return InBack(t, s);
        case Ease::OutBack:
            return OutBack(t, s);
        case Ease::InOutBack:
            return InOutBack(t, s);
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOutBounce(t);
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash:
            return Flash(ease, t, s, period);
    }
    // Reached only by a value that is none of the enumerators, such as one cast from a number; it
    // then reads as linear.
    return t;
}

}  // namespace Platform::Motion
