// A local notification as the mobile-notifications package describes it, and a scheduled one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Platform {

struct GameNotification {
    // Given by the package when the game sets none.
    std::optional<int> id;
    std::string title;
    std::string body;
    std::string subtitle;
    // When it is shown: UTC milliseconds; none means now.
    std::optional<int64_t> deliveryTimeUtcMs;
    std::optional<int> badgeNumber;
    std::string group;
    std::string smallIcon;
    std::string largeIcon;
    bool shouldAutoCancel = false;
    bool showTimestamp = false;
    // Shown again every this many seconds; 0 means once.
    int64_t repeatIntervalSeconds = 0;
    std::string channelId;
};

struct PendingNotification {
    GameNotification notification;
    // Shown once, it is scheduled again as far ahead as it was first scheduled, instead of being dropped.
    bool reschedule = false;
    // Milliseconds between scheduling and the first delivery, kept for rescheduling.
    int64_t originalDelayMs = 0;
};

}  // namespace Platform
