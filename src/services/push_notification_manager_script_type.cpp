/*
 * Describes the notification manager and its shown-notification record to the script engine. Each
 * description is built on first use and then shared. Script calls go through small lambdas to the
 * C++ methods; in the other direction, a shown notification is copied into a record before the
 * script's callback receives it.
 */
#include "services/push_notification_manager_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

// Getters read from the record's own copy. Optional members that are unset read as 0, so scripts
// can't tell a missing id, badge or delivery time from a real 0. Units differ: the delivery time
// is in milliseconds, the repeat interval in seconds.
const Platform::TypeInfo& PendingNotificationRecord::StaticType() {
    using R = PendingNotificationRecord;
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<R>("Engine.Notifications.PendingNotification")
            .Property("Id", [](const R& r) { return r.Value().notification.id.value_or(0); })
            .Property("Title", [](const R& r) { return r.Value().notification.title; })
            .Property("Body", [](const R& r) { return r.Value().notification.body; })
            .Property("Group", [](const R& r) { return r.Value().notification.group; })
            .Property("BadgeNumber",
                      [](const R& r) { return r.Value().notification.badgeNumber.value_or(0); })
            .Property("DeliveryTimeUtcMs",
                      [](const R& r) { return r.Value().notification.deliveryTimeUtcMs.value_or(0); })
            .Property("RepeatInterval",
                      [](const R& r) { return r.Value().notification.repeatIntervalSeconds; })
            .Property("Reschedule", [](const R& r) { return r.Value().reschedule; })
            .Build();
    return type;
}

// The type is creatable, and Instance wraps the current pointer, which is null before the first
// Awake and after the registered component is destroyed.
const Platform::TypeInfo& PushNotificationManager::StaticType() {
    using M = PushNotificationManager;
    using Expired = std::function<void(std::shared_ptr<PendingNotificationRecord>)>;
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
                        // Stays empty when the script gives no callback. Wrapping an empty one
                        // would produce a non-empty function, get past the manager's own test and
                        // throw when a notification is shown.
                        M::ExpiredCallback adapted;
                        if (callback) {
                            adapted = [callback](const Platform::PendingNotification& shown) {
                                // The record owns a copy, so a script may keep it after the event
                                // has ended, when the reference passed in may no longer be valid.
                                callback(std::make_shared<PendingNotificationRecord>(shown));
                            };
                        }
                        m.UpdateLocalNotificationExpiredEvent(adapted, add);
                    })
            .Method("TryRequestPermission", [](M& m) { m.TryRequestPermission(); })
            .Method("IsPushNotificationEnabled", [](M& m) { return m.IsPushNotificationEnabled(); })
            .Method("OpenNotificationSettings", [](M& m) { m.OpenNotificationSettings(); })
            .Build();
    return type;
}

}  // namespace Framework
