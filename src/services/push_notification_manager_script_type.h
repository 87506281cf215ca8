// What scripts see of PushNotificationManager: the static class "PushNotificationManager" of the global
// namespace (the notification permission request).
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/push_notification_manager.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<PushNotificationManager>);

}  // namespace Framework
