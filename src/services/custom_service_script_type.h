// What scripts see of CustomService: the static class "CustomService" of the global namespace: the support
// service's start state, the player's identity, the FAQ and conversation screens and the unread count.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/custom_service.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<CustomService>);

}  // namespace Framework
