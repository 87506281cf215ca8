/*
 * Describes iOSNotificationStatus to scripts as a static class with one method; the description is
 * built on the first call and the same object returned from then on.
 */
#include "services/i_os_notification_status.h"

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<iOSNotificationStatus>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<iOSNotificationStatus>("Notification.iOSNotificationStatus")
            .StaticClass()
            .StaticMethod("GetAuthorizationStatus",
                          [] { return iOSNotificationStatus::GetAuthorizationStatus(); })
            .Build();
    return type;
}

}  // namespace Framework
