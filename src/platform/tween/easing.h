// The closed forms of the standard eases. Each maps the time t = time / duration (clamped to 0..1) to
// progress, 0 at t = 0 and 1 at t = 1 (Flash and its kin end at 0 for an even number of flashes):
//   Sine      in 1 - cos(t pi/2)    out sin(t pi/2)    in-out (1 - cos(t pi)) / 2
//   Quad..Quint (power n = 2..5)    in t^n    out 1 - (1 - t)^n
//             in-out t < 1/2: 2^(n-1) t^n, else 1 - (2 - 2t)^n / 2
//   Expo      in 2^(10t - 10) (0 at t = 0)    out 1 - 2^(-10t) (1 at t = 1)
//             in-out t < 1/2: 2^(20t - 10) / 2, else (2 - 2^(10 - 20t)) / 2
//   Circ      in 1 - sqrt(1 - t^2)    out sqrt(1 - (t - 1)^2)
//             in-out t < 1/2: (1 - sqrt(1 - 4t^2)) / 2, else (sqrt(1 - (2 - 2t)^2) + 1) / 2
//   Back      with overshoot s: in (s + 1) t^3 - s t^2    out 1 + (s + 1)(t - 1)^3 + s (t - 1)^2
//             in-out with s' = 1.525 s: t < 1/2: (2t)^2 ((s' + 1) 2t - s') / 2,
//             else ((2t - 2)^2 ((s' + 1)(2t - 2) + s') + 2) / 2
//   Elastic   with amplitude a and period p (0: 0.3, in-out 0.45); a < 1 counts as 1 with shift
//             q = p / 4, otherwise q = p / (2 pi) asin(1 / a):
//             in -a 2^(10(t - 1)) sin((t - 1 - q) 2pi / p)    out a 2^(-10t) sin((t - q) 2pi / p) + 1
//             in-out with u = 2t: u < 1: -a 2^(10(u - 1)) sin((u - 1 - q) 2pi / p) / 2,
//             else a 2^(-10(u - 1)) sin((u - 1 - q) 2pi / p) / 2 + 1; exactly 0 and 1 at the ends
//   Bounce    out: 7.5625 t^2 below 1/2.75, then 7.5625 (t - 1.5/2.75)^2 + 0.75 below 2/2.75, then
//             7.5625 (t - 2.25/2.75)^2 + 0.9375 below 2.5/2.75, else 7.5625 (t - 2.625/2.75)^2 + 0.984375;
//             in 1 - out(1 - t)    in-out t < 1/2: (1 - out(1 - 2t)) / 2, else (1 + out(2t - 1)) / 2
//   Flash     n = max(1, round(overshoot)) flashes over the duration, each a rise or a fall between 0 and
//             1 (shaped by Linear, InQuad, OutQuad or InOutQuad for Flash, InFlash, OutFlash, InOutFlash);
//             the period d (clamped to -1..1) damps the flashes towards the straight line from 0 to the
//             final value F (1 for odd n, 0 for even): value = L + (wave - L) D with L = F t and
//             D = 1 - d t (d >= 0) or 1 + d (1 - t) (d < 0).
#pragma once

#include "platform/tween/ease.h"

namespace Platform::Motion {

class Easing {
  public:
    Easing() = delete;

    // The overshoot of Back and the amplitude of Elastic when none is given.
    static constexpr float DEFAULT_OVERSHOOT = 1.70158f;

    // Progress at `time` of `duration` (a duration of 0 or less reads as finished). Unset reads as Linear;
    // a time that is not a number reads as 0.
    static float Evaluate(Ease ease, float time, float duration, float overshootOrAmplitude, float period) {
        const float t = duration > 0 ? time / duration : 1.0f;
        return EvaluateNormalized(ease, t, overshootOrAmplitude, period);
    }
    // The same for a normalised time t in 0..1. The polynomial eases are worked out inline: they are what
    // most tweens use, and every running tween needs one each frame.
    static float EvaluateNormalized(Ease ease, float t, float overshootOrAmplitude, float period) {
        t = t > 0 ? (t < 1 ? t : 1.0f) : 0.0f;  // NaN goes to 0
        switch (ease) {
            case Ease::Unset:
            case Ease::Linear:
                return t;
            case Ease::InQuad:
                return t * t;
            case Ease::OutQuad:
                return t * (2 - t);
            case Ease::InCubic:
                return t * t * t;
            case Ease::OutCubic: {
                const float u = 1 - t;
                return 1 - u * u * u;
            }
            default:
                return EvaluateOther(ease, t, overshootOrAmplitude, period);
        }
    }

  private:
    static float EvaluateOther(Ease ease, float t, float overshootOrAmplitude, float period);
};

}  // namespace Platform::Motion
