// What scripts see of ResManager: the static class "Framework.ResManager" with its state and the asset-path
// questions and housekeeping calls.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "resources/res_manager.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<ResManager>);

}  // namespace Framework
