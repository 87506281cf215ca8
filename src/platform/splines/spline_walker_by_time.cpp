#include "platform/splines/spline_walker_by_time.h"

#include <cmath>

namespace Platform::Splines {

double SplineWalkerByTime::StepOf(const SplinePath& /*spline*/, double seconds) const {
    if (!std::isfinite(travelTime_)) {
        return 0;
    }
    if (travelTime_ <= 0) {
        return 1;  // the whole way in one frame
    }
    return seconds / static_cast<double>(travelTime_);
}

}  // namespace Platform::Splines
