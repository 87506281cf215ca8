/*
 * Turns channel lists and JSON descriptions into local notifications and passes shown ones to a
 * callback. Ensure yields the component, whose Awake registers it as the shared instance and keeps
 * it across scene loads. SendNotification does nothing until the base manager is initialized,
 * which InitializeNotification does when given at least one channel id. The permission methods use
 * none of this state and choose their path by SDK level.
 */
#include "services/push_notification_manager.h"

#include <exception>
#include <utility>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_builder.h"
#include "platform/sdk/notification_permission.h"
#include "platform/sdk/service_log.h"
#include "services/cross_platform.h"
#include "services/notification_description.h"
#include "services/service_callback.h"
#include "util/logger.h"

namespace Framework {
namespace {

// Compared with "greater than", so level 33 is the first that goes through the runtime permission;
// 32 still reads the system switch.
constexpr int kPermissionSdkLevel = 32;

// A list that is too short and an entry that is empty both yield the fallback. The bounds test
// must come first, since it guards the indexing; the fallback must not be null.
std::string At(const std::vector<std::string>& list, size_t index, const char* fallback) {
    return index < list.size() && !list[index].empty() ? list[index] : std::string(fallback);
}

}  // namespace

const Platform::TypeInfo& PushNotificationManager::GetTypeInfo() const {
    return StaticType();
}

PushNotificationManager* PushNotificationManager::Ensure() {
    if (_instance != nullptr) {
        return _instance;
    }
    // Covers a component that exists but has not run Awake yet, so that no second one is created
    // beside it.
    if (auto* found = Platform::GameObject::FindObjectOfType<PushNotificationManager>(true)) {
        return found;
    }
    Platform::GameObject* go = Platform::GameObject::Create("PushNotificationManager");
    return go->AddComponent<PushNotificationManager>();
}

void PushNotificationManager::Awake() {
    _instance = this;
    Platform::Object::DontDestroyOnLoad(GetGameObject());
    Logger::Log("PushNotificationManager package: " + CrossPlatform::GetIdentifier());
}

void PushNotificationManager::OnDestroy() {
    // A newer component may have taken over the pointer in its own Awake; destroying the older one
    // must not clear it.
    if (_instance == this) {
        _instance = nullptr;
    }
}

void PushNotificationManager::InitializeNotification(const std::vector<std::string>& channelIds,
                                                     const std::vector<std::string>& channelNames,
                                                     const std::vector<std::string>& channelDescs) {
    // The first successful initialization wins: lists passed later are ignored. Ids drive the
    // loop, so with ids {"a", "b"} and names {"News"}, "b" gets DefaultChannelName, and surplus
    // names are dropped.
    if (!Initialized()) {
        std::vector<Platform::GameNotificationChannel> channels;
        for (size_t i = 0; i < channelIds.size(); ++i) {
            channels.push_back({channelIds[i], At(channelNames, i, DefaultChannelName),
                                At(channelDescs, i, DefaultChannelDescription)});
        }
        // Without ids the manager stays uninitialized, so a later call with a filled list can
        // still set it up.
        if (!channels.empty()) {
            Initialize(channels);
        }
    }
    Platform::ServiceLog::Write("Notifications", "initializeExtensions");
}

void PushNotificationManager::SendNotification(const std::string& notification_config_value) {
    if (!Initialized()) {
        return;
    }
    const NotificationDescription description = NotificationDescription::Read(notification_config_value);
    if (!description.error.empty()) {
        Logger::LogError("PushNotificationManager: SendNotification refused, nothing scheduled: " +
                         description.error);
        return;
    }
    for (const std::string& member : description.unknownMembers) {
        Platform::Debug::LogWarning(
            "PushNotificationManager: SendNotification ignores the unknown member \"" + member + "\"");
    }
    std::optional<Platform::GameNotification> notification = CreateNotification();
    if (!notification) {
        return;
    }
    // Cancelling waits until the text has been accepted and a notification object exists; a
    // failure before this point leaves the earlier notification scheduled.
    if (description.id) {
        CancelNotification(*description.id);
    }
    // One reading of the clock serves both the delivery time and the check below; a second reading
    // could make a notification due "now" look late. A time equal to now gives no warning, one
    // millisecond earlier does.
    const int64_t now = Platform::Time::UtcNowMilliseconds();
    description.ApplyTo(*notification, now);
    if (notification->deliveryTimeUtcMs && *notification->deliveryTimeUtcMs < now) {
        Platform::Debug::LogWarning(
            "PushNotificationManager: the notification's delivery time has passed; it is shown now");
    }
    const auto pending = ScheduleNotification(*notification);
    // The id comes from the scheduled record because the description's own id is optional.
    if (pending && description.reschedule) {
        SetReschedule(*pending->notification.id, true);
    }
}

void PushNotificationManager::UpdateLocalNotificationExpiredEvent(ExpiredCallback callback, bool add) {
    if (!add) {
        // Removal uses the handle kept by the latest add; without a preceding add it changes
        // nothing but the already clear fields.
        if (hasRemembered_) {
            LocalNotificationExpired().Remove(remembered_);
        }
        hasRemembered_ = false;
        remembered_ = 0;
        return;
    }
    hasRemembered_ = true;
    remembered_ = 0;
    // Must be tested before the move below, and before wrapping: the lambda handed to Add would
    // count as a callback even around an empty one.
    if (!callback) {
        return;
    }
    // The guard notes the script generation at subscription time, so after a script reboot the old
    // callback is skipped, and an exception from it does not reach the event's other listeners.
    const ServiceCallback<const Platform::PendingNotification&> guarded(
        std::move(callback), "PushNotificationManager.LocalNotificationExpired");
    remembered_ = LocalNotificationExpired().Add(
        [guarded](const Platform::PendingNotification& shown) { guarded(shown); });
}

void PushNotificationManager::TryRequestPermission() {
    if (Platform::NotificationPermission::SdkLevel() > kPermissionSdkLevel &&
        !Platform::NotificationPermission::IsGranted()) {
        Platform::NotificationPermission::Request();
    }
}

bool PushNotificationManager::IsPushNotificationEnabled() {
    if (Platform::NotificationPermission::SdkLevel() > kPermissionSdkLevel) {
        return Platform::NotificationPermission::IsGranted();
    }
    return Platform::NotificationPermission::SystemSwitchEnabled();
}

void PushNotificationManager::OpenNotificationSettings() {
    Platform::NotificationPermission::OpenSettings();
}

}  // namespace Framework
