// What scripts see of PushNotificationManager: the component "PushNotificationManager" of the global
// namespace (through its Instance), and the shown notification its callback receives.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "platform/sdk/game_notification.h"
#include "services/push_notification_manager.h"

namespace Platform {

const TypeInfo& DescribeType(std::type_identity<PendingNotification>);

}  // namespace Platform
