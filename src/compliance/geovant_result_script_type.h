// What scripts see of a compliance outcome: "Geovant.GeovantResult" (its four fields, IsSuccess and
// StatusCode; one shared object per delivery) and the enumeration "Geovant.GeovantStatus".
#pragma once

#include <type_traits>

#include "compliance/geovant_result.h"
#include "platform/engine/type_info.h"

namespace Geovant {

const Platform::TypeInfo& DescribeType(std::type_identity<GeovantStatus>);
const Platform::TypeInfo& DescribeType(std::type_identity<GeovantResult>);

}  // namespace Geovant
