// A spline walker at a speed ("Engine.Splines.SplineWalkerBySpeed"): `speed` world units of the path's
// length per second; a negative or non-finite speed does not move it. Main thread only.
#pragma once

#include "platform/splines/spline_walker.h"

namespace Platform::Splines {

class SplineWalkerBySpeed : public SplineWalker {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

  protected:
    double StepOf(const SplinePath& spline, double seconds) const override;

  private:
    float speed_ = 5;
};

}  // namespace Platform::Splines
