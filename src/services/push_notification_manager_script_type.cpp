#include "services/push_notification_manager_script_type.h"

#include "platform/engine/type_builder.h"

namespace Platform {

const TypeInfo& DescribeType(std::type_identity<PendingNotification>) {
    using P = PendingNotification;
    static const TypeInfo type =
        TypeBuilder<P>("Engine.Notifications.PendingNotification")
            .Struct()
            .Property("Id", [](const P& p) { return p.notification.id.value_or(0); })
            .Property("Title", [](const P& p) { return p.notification.title; })
            .Property("Body", [](const P& p) { return p.notification.body; })
            .Property("Group", [](const P& p) { return p.notification.group; })
            .Property("BadgeNumber", [](const P& p) { return p.notification.badgeNumber; })
            .Property("DeliveryTimeUtcMs",
                      [](const P& p) { return p.notification.deliveryTimeUtcMs.value_or(0); })
            .Property("RepeatInterval", [](const P& p) { return p.notification.repeatIntervalSeconds; })
            .Property("Reschedule", [](const P& p) { return p.reschedule; })
            .Build();
    return type;
}

}  // namespace Platform

namespace Framework {

const Platform::TypeInfo& PushNotificationManager::StaticType() {
    using M = PushNotificationManager;
    using Expired = std::function<void(const Platform::PendingNotification&)>;
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<M>("PushNotificationManager")
            .Base<Platform::GameNotificationsManager>()
            .Creatable()
            .StaticProperty("Instance", [] { return Platform::Ref<M>(M::Instance()); })
            .Method(
                "InitializeNotification",
                [](M& m, const std::vector<std::string>& ids, const std::vector<std::string>& names,
                   const std::vector<std::string>& descs) { m.InitializeNotification(ids, names, descs); })
            .Method("SendNotification", [](M& m, const std::string& json) { m.SendNotification(json); })
            .Method("UpdateLocalNotificationExpiredEvent",
                    [](M& m, const Expired& callback, bool add) {
                        m.UpdateLocalNotificationExpiredEvent(callback, add);
                    })
            .Method("TryRequestPermission", [](M& m) { m.TryRequestPermission(); })
            .Method("IsPushNotificationEnabled", [](M& m) { return m.IsPushNotificationEnabled(); })
            .Method("OpenNotificationSettings", [](M& m) { m.OpenNotificationSettings(); })
            .Build();
    return type;
}

}  // namespace Framework
