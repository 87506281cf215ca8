// The spline package's types that scripts use: its four enumerations, and the path-completed event that
// the shell's components hand out, for the type manifest. The spline class itself stays hidden.
#pragma once

#include <vector>

#include "platform/engine/type_info.h"

namespace Platform::Splines {

std::vector<const TypeInfo*> SplineScriptTypes();

}  // namespace Platform::Splines
