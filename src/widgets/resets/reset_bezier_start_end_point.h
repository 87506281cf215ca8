// Re-aims the spline path among its children ("Zub.UI.ResetBezierStartEndPoint"): ResetStartEndPoint moves
// the path's first point (its handles drawn in onto it) to the start and its last point to the end, lays
// the path straight when `linear`, and measures it again. GetOnCompleteEvent hands out the path-completed
// event of the walker found with the spline (the speed walker's before the time walker's), or null.
// Main thread only.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/splines/spline_path.h"
#include "platform/splines/spline_walker_by_speed.h"
#include "platform/splines/spline_walker_by_time.h"

namespace Zub::UI {

class ResetBezierStartEndPoint : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void ResetStartEndPoint(Platform::Vector3 start, Platform::Vector3 end);
    std::shared_ptr<Platform::Splines::PathCompletedEvent> GetOnCompleteEvent();

    void Awake() override;

    Platform::Vector3 StartPoint;
    Platform::Vector3 EndPoint;
    bool inited = false;
    bool linear = false;
    Platform::Ref<Platform::Splines::SplinePath> spline;
    Platform::Ref<Platform::Splines::SplineWalkerBySpeed> walkerWithSpeed;
    Platform::Ref<Platform::Splines::SplineWalkerByTime> walkerWithTime;
};

}  // namespace Zub::UI
