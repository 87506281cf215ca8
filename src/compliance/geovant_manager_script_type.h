// What scripts see of the compliance facility: the static class "Geovant.GeovantManager" with its
// operations, permission calls and listener lists (added and removed by the script function itself).
#pragma once

#include <type_traits>

#include "compliance/geovant_manager.h"
#include "platform/engine/type_info.h"

namespace Geovant {

const Platform::TypeInfo& DescribeType(std::type_identity<GeovantManager>);

}  // namespace Geovant
