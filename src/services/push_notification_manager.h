// Local notifications for the scripts: the scene component that extends the notifications package's
// manager with channels made from three lists, notifications scheduled from the scripts' JSON
// descriptions, the scripts' callback for notifications that were shown, and the notification permission.
// Main thread only.
//
// A description is checked whole before anything is done with it (every member's type, integral integer
// members within range, a finite "DeliveryTime" of at most ten years either way), so a malformed resend
// never cancels the notification it meant to replace. A refused description is logged and schedules
// nothing. A "RepeatInterval" of 0 or less means no repeat; an unknown member is logged and ignored.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/sdk/game_notifications_manager.h"

namespace Framework {

class PushNotificationManager : public Platform::GameNotificationsManager {
  public:
    static constexpr const char* DefaultChannelName = "Default Game Channel";
    static constexpr const char* DefaultChannelDescription = "Generic notifications";
    using ExpiredCallback = std::function<void(const Platform::PendingNotification&)>;

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    // The component, set when it is created; Ensure makes one on a persistent scene object when there is
    // none (the boot's first scene has none of its own).
    static PushNotificationManager* Instance() { return _instance; }
    static PushNotificationManager* Ensure();

    void InitializeNotification(const std::vector<std::string>& channelIds,
                                const std::vector<std::string>& channelNames,
                                const std::vector<std::string>& channelDescs);
    void SendNotification(const std::string& notification_config_value);
    void UpdateLocalNotificationExpiredEvent(ExpiredCallback callback, bool add);
    void TryRequestPermission();
    bool IsPushNotificationEnabled();
    void OpenNotificationSettings();

    void Awake() override;
    void OnDestroy() override;

  private:
    static inline PushNotificationManager* _instance = nullptr;
    // Each remembered callback's subscription; only the newest is remembered.
    Platform::EventHandle remembered_ = 0;
    bool hasRemembered_ = false;
};

}  // namespace Framework
