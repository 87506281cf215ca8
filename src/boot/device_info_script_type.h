// What scripts see of DeviceInfo: the static class "Framework.DeviceInfo" (language, time zone and screen
// size as texts).
#pragma once

#include <type_traits>

#include "boot/device_info.h"
#include "platform/engine/type_info.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<DeviceInfo>);

}  // namespace Framework
