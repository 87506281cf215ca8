// What scripts see of ResManager: the static class "Framework.ResManager" with its state and the asset-path
// questions, the asset and bundle loads (answered with the asset-bundle package's request types) and the
// housekeeping calls.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "resources/res_manager.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<ResManager>);

}  // namespace Framework
