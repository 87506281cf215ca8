#include "platform/skeleton/rig_curve.h"

#include <algorithm>
#include <cmath>

namespace Platform::Rigs {
namespace {

// One coordinate of the cubic Bezier from 0 to 1 with inner control values a and b.
float Cubic(float a, float b, float s) {
    const float u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}

}  // namespace

RigCurve RigCurve::Stepped() {
    RigCurve c;
    c.kind_ = Kind::Stepped;
    return c;
}

RigCurve RigCurve::Bezier(float cx1, float cy1, float cx2, float cy2) {
    RigCurve c;
    c.kind_ = Kind::Bezier;
    c.cx1_ = std::clamp(cx1, 0.0f, 1.0f);
    c.cy1_ = cy1;
    c.cx2_ = std::clamp(cx2, 0.0f, 1.0f);
    c.cy2_ = cy2;
    return c;
}

float RigCurve::Apply(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (kind_) {
        case Kind::Stepped:
            return t >= 1 ? 1.0f : 0.0f;
        case Kind::Bezier:
            return BezierY(t);
        case Kind::Linear:
            break;
    }
    return t;
}

// x(s) rises monotonically with clamped control x values, so bisection finds the parameter for time t.
float RigCurve::BezierY(float t) const {
    float lo = 0, hi = 1;
    for (int i = 0; i < 24; ++i) {
        const float mid = (lo + hi) / 2;
        if (Cubic(cx1_, cx2_, mid) < t) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return Cubic(cy1_, cy2_, (lo + hi) / 2);
}

}  // namespace Platform::Rigs
