/*
 * Interpolates rotations along the shorter arc: the turn from s to e is split into axis and angle,
 * and the share t of that angle is applied to s.
 */
#include "platform/tween/channel_math.h"

#include <numbers>

namespace Platform::Motion {

Quaternion ChannelMath<Quaternion>::At(Quaternion s, Quaternion e, double t) {
    if (t == 1) {
        return e;
    }
    Quaternion delta = Quaternion::Inverse(s) * e;
    if (delta.w < 0) {  // the same rotation; the other sign turns the long way round
        delta = {-delta.x, -delta.y, -delta.z, -delta.w};
    }
    const float w = std::clamp(delta.w, -1.0f, 1.0f);
    const float sine = std::sqrt(1 - w * w);
    // Dividing by such a small sine would give no usable axis, and the turn is negligible.
    if (sine < 1e-6f) {
        return s;
    }
    // w is the cosine of half the angle, so 0.7071 gives about 90 degrees.
    const float angle = 2 * std::acos(w) * 180 / std::numbers::pi_v<float>;
    const Vector3 axis{delta.x / sine, delta.y / sine, delta.z / sine};
    return s * Quaternion::AngleAxis(static_cast<float>(angle * t), axis);
}

}  // namespace Platform::Motion
