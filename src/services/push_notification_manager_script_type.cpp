/*
 * Exposes the permission request to scripts as a call without a result; the counter stays in C++.
 */
#include "services/push_notification_manager_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

// Built on the first call and reused.
const Platform::TypeInfo& DescribeType(std::type_identity<PushNotificationManager>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<PushNotificationManager>("PushNotificationManager")
            .StaticClass()
            .StaticMethod("TryRequestPermission", [] { PushNotificationManager::TryRequestPermission(); })
            .Build();
    return type;
}

}  // namespace Framework
