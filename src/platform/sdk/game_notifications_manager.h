// The mobile-notifications package's manager as a scene component: notification channels, scheduling and
// cancelling local notifications, showing those that are due, and the event raised for each one shown
// (LocalNotificationExpired), also for those that fell due while the app was closed (raised in the first
// frame after Initialize). Due means due on the engine clock's UTC time.
//
// What the phone would show is written to the service log ("Notifications" "show"); without the
// notification permission it is recorded as not shown, and the event is raised all the same. Reschedule
// marks move a notification that was shown as far ahead as it was first scheduled.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/sdk/game_notification.h"
#include "platform/sdk/notification_scheduler.h"

namespace Platform {

struct GameNotificationChannel {
    std::string id;
    std::string name;
    std::string description;
};

class GameNotificationsManager : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    bool Initialized() const { return scheduler_ != nullptr; }
    // Once: later calls change nothing. Opens the store of scheduled notifications in the data directory.
    void Initialize(const std::vector<GameNotificationChannel>& channels);
    const std::vector<GameNotificationChannel>& Channels() const { return channels_; }

    // Nothing before Initialize.
    std::optional<GameNotification> CreateNotification() const;
    // Nothing before Initialize; otherwise the pending entry as scheduled.
    std::optional<PendingNotification> ScheduleNotification(const GameNotification& notification);
    void SetReschedule(int id, bool reschedule);
    void CancelNotification(int id);
    void CancelAllNotifications();
    std::vector<PendingNotification> PendingNotifications() const;

    Event<const PendingNotification&>& LocalNotificationExpired() { return expired_; }

    void Update() override;

  private:
    std::vector<GameNotificationChannel> channels_;
    std::unique_ptr<NotificationScheduler> scheduler_;
    Event<const PendingNotification&> expired_;
};

}  // namespace Platform
