// One animated number of a clip: keys of time, value and the slopes arriving at and leaving each key,
// evaluated by cubic Hermite segments between neighbouring keys. Before the first key the first value
// holds, after the last the last. A plain value; one thread at a time.
#pragma once

#include <vector>

#include "platform/math/keyframe.h"

namespace Platform {

// Unlike an easing curve's, a clip's keys may share a time (a jump), so the clip keeps its own curve.
using ClipKey = Keyframe;

class ClipCurve {
  public:
    ClipCurve() = default;
    // Keys in ascending time (the reader sorts them); two keys at one time make a jump.
    explicit ClipCurve(std::vector<ClipKey> keys) : keys_(std::move(keys)) {}
    // Keys given as (time, value) only: straight lines between them.
    static ClipCurve Linear(std::vector<ClipKey> keys);

    float Evaluate(float time) const;
    const std::vector<ClipKey>& Keys() const { return keys_; }
    float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

  private:
    std::vector<ClipKey> keys_;
};

}  // namespace Platform
