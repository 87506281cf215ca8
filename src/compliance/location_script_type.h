// What scripts see of Location: the static class "Framework.Location" (the location texts, nil until set,
// and the GPS operations) and its nested structure "Framework.Location.GpsFix", copied at every crossing.
//
// Scripts have no out parameters, so TryGetFreshGpsFix(maxAgeSec) answers the fresh fix, or nil when there
// is none.
#pragma once

#include <type_traits>

#include "compliance/location.h"
#include "platform/engine/type_info.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<Location>);
const Platform::TypeInfo& DescribeType(std::type_identity<Location::GpsFix>);

}  // namespace Framework
