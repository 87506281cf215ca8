/*
 * Builds straight-line curves and samples curves by finding the two keys around a time, with the
 * end values held outside the keys.
 */
#include "platform/animation/clip_curve.h"

#include <algorithm>

namespace Platform {

ClipCurve ClipCurve::Linear(std::vector<ClipKey> keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) {
            // Keys at one time get slope 0 instead of a division by zero; (0, 0) to (2, 6) gives
            // 3.
            const float span = keys[i].time - keys[i - 1].time;
            keys[i].inTangent = span > 0 ? (keys[i].value - keys[i - 1].value) / span : 0;
        }
        if (i + 1 < keys.size()) {
            const float span = keys[i + 1].time - keys[i].time;
            keys[i].outTangent = span > 0 ? (keys[i + 1].value - keys[i].value) / span : 0;
        }
    }
    return ClipCurve(std::move(keys));
}

float ClipCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0;
    }
    if (time <= keys_.front().time) {
        return keys_.front().value;
    }
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    // The early returns leave a key on both sides. At an inner jump upper_bound passes both keys
    // sharing the time, so the later value wins.
    const auto after = std::upper_bound(keys_.begin(), keys_.end(), time,
                                        [](float t, const ClipKey& k) { return t < k.time; });
    return HermiteBetween(*(after - 1), *after, time);
}

}  // namespace Platform
