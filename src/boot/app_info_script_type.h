// What scripts see of AppInfo: the static class "Framework.AppInfo" with its identity properties (all
// settable) and Initialize.
#pragma once

#include <type_traits>

#include "boot/app_info.h"
#include "platform/engine/type_info.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<AppInfo>);

}  // namespace Framework
