// What scripts see of PushNotificationManager: the component "PushNotificationManager" of the global
// namespace (through its Instance), and the record of a shown notification that its callback receives.
#pragma once

#include <memory>

#include "platform/engine/type_info.h"
#include "platform/sdk/game_notification.h"
#include "services/push_notification_manager.h"

namespace Framework {

// A shown notification as scripts read it.
class PendingNotificationRecord {
  public:
    static const Platform::TypeInfo& StaticType();
    explicit PendingNotificationRecord(Platform::PendingNotification value) : value_(std::move(value)) {}
    const Platform::PendingNotification& Value() const { return value_; }

  private:
    Platform::PendingNotification value_;
};

}  // namespace Framework
