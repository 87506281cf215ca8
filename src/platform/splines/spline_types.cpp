/*
 * Registers the spline path and the two concrete walkers with TypeRegistry. Their shared base
 * SplineWalker is abstract and is not registered here.
 */
#include "platform/splines/spline_types.h"

#include "platform/engine/type_info.h"
#include "platform/splines/spline_path.h"
#include "platform/splines/spline_walker_by_speed.h"
#include "platform/splines/spline_walker_by_time.h"

namespace Platform::Splines {

void RegisterSplineTypes() {
    TypeRegistry::Register(SplinePath::StaticType());
    TypeRegistry::Register(SplineWalkerBySpeed::StaticType());
    TypeRegistry::Register(SplineWalkerByTime::StaticType());
}

}  // namespace Platform::Splines
