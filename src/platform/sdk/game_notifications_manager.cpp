#include "platform/sdk/game_notifications_manager.h"

#include <nlohmann/json.hpp>

#include "platform/engine/application.h"
#include "platform/engine/time.h"
#include "platform/engine/type_builder.h"
#include "platform/sdk/notification_permission.h"
#include "platform/sdk/service_log.h"

namespace Platform {
namespace {

constexpr const char* kService = "Notifications";

nlohmann::json Describe(const PendingNotification& pending) {
    const GameNotification& n = pending.notification;
    nlohmann::json out = {{"id", n.id.value_or(0)},
                          {"title", n.title},
                          {"body", n.body},
                          {"deliveryTimeUtcMs", n.deliveryTimeUtcMs.value_or(0)},
                          {"channel", n.channelId},
                          {"repeatIntervalSeconds", n.repeatIntervalSeconds},
                          {"reschedule", pending.reschedule}};
    if (!n.group.empty()) {
        out["group"] = n.group;
    }
    if (n.badgeNumber) {
        out["badgeNumber"] = *n.badgeNumber;
    }
    return out;
}

}  // namespace

const TypeInfo& GameNotificationsManager::StaticType() {
    static const TypeInfo type =
        TypeBuilder<GameNotificationsManager>("Engine.Notifications.GameNotificationsManager")
            .Base<MonoBehaviour>()
            .Build();
    return type;
}

const TypeInfo& GameNotificationsManager::GetTypeInfo() const {
    return StaticType();
}

void GameNotificationsManager::Initialize(const std::vector<GameNotificationChannel>& channels) {
    if (scheduler_) {
        return;
    }
    channels_ = channels;
    nlohmann::json list = nlohmann::json::array();
    for (const GameNotificationChannel& channel : channels_) {
        list.push_back({{"id", channel.id}, {"name", channel.name}, {"description", channel.description}});
    }
    scheduler_ = std::make_unique<NotificationScheduler>(Application::PersistentDataPath());
    ServiceLog::Write(kService, "initialize",
                      {{"channels", list},
                       {"pending", scheduler_->Pending().size()},
                       {"persistent", scheduler_->IsPersistent()}});
}

std::optional<GameNotification> GameNotificationsManager::CreateNotification() const {
    if (!scheduler_) {
        return std::nullopt;
    }
    GameNotification notification;
    if (!channels_.empty()) {
        notification.channelId = channels_.front().id;
    }
    return notification;
}

std::optional<PendingNotification> GameNotificationsManager::ScheduleNotification(
    const GameNotification& notification) {
    if (!scheduler_) {
        return std::nullopt;
    }
    const PendingNotification pending = scheduler_->Schedule(notification, false, Time::UtcNowMilliseconds());
    ServiceLog::Write(kService, "schedule", Describe(pending));
    return pending;
}

void GameNotificationsManager::SetReschedule(int id, bool reschedule) {
    if (scheduler_) {
        scheduler_->SetReschedule(id, reschedule);
    }
}

void GameNotificationsManager::CancelNotification(int id) {
    if (scheduler_ && scheduler_->Cancel(id)) {
        ServiceLog::Write(kService, "cancel", {{"id", id}});
    }
}

void GameNotificationsManager::CancelAllNotifications() {
    if (scheduler_) {
        scheduler_->CancelAll();
        ServiceLog::Write(kService, "cancelAll");
    }
}

std::vector<PendingNotification> GameNotificationsManager::PendingNotifications() const {
    return scheduler_ ? scheduler_->Pending() : std::vector<PendingNotification>{};
}

void GameNotificationsManager::Update() {
    if (!scheduler_) {
        return;
    }
    const std::vector<PendingNotification> due = scheduler_->TakeDue(Time::UtcNowMilliseconds());
    for (const PendingNotification& shown : due) {
        nlohmann::json line = Describe(shown);
        line["shown"] = NotificationPermission::CanShow();
        ServiceLog::Write(kService, "show", std::move(line));
        expired_.Invoke(shown);
    }
}

}  // namespace Platform
