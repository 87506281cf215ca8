// What scripts see of Share: the static class "Share" of the global namespace.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/share.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<Share>);

}  // namespace Framework
