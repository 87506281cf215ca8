// Makes the spline package's components known to scene files and templates.
#pragma once

namespace Platform::Splines {

void RegisterSplineTypes();

}  // namespace Platform::Splines
