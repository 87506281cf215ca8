/*
 * Turns a speed into a share of the path's length: speed 5 for 0.1 seconds on a length of 20 gives
 * 0.025.
 */
#include "platform/splines/spline_walker_by_speed.h"

#include <cmath>

namespace Platform::Splines {

double SplineWalkerBySpeed::StepOf(const SplinePath& spline, double seconds) const {
    if (!std::isfinite(speed_) || speed_ <= 0 || spline.Length() <= 0) {
        return 0;
    }
    return static_cast<double>(speed_) * seconds / spline.Length();
}

}  // namespace Platform::Splines
