// A spline walker in a given time ("Engine.Splines.SplineWalkerByTime"): the whole path takes `travelTime`
// seconds, whatever its length; a travel time of 0 or less reaches the end in the first frame. Main
// thread only.
#pragma once

#include "platform/splines/spline_walker.h"

namespace Platform::Splines {

class SplineWalkerByTime : public SplineWalker {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    float TravelTime() const { return travelTime_; }
    void SetTravelTime(float seconds) { travelTime_ = seconds; }

  protected:
    double StepOf(const SplinePath& spline, double seconds) const override;

  private:
    float travelTime_ = 5;
};

}  // namespace Platform::Splines
