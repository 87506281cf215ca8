// What scripts see of CrossPlatform: the static class "Framework.CrossPlatform": package files, device facts,
// the native key-value store and the app actions. Answers that may be nothing are nil.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/cross_platform.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<CrossPlatform>);

}  // namespace Framework
