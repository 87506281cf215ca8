// The scripts' JSON description of a local notification, read and checked whole: the members the
// notification gets, or the reason it is refused. Nothing is applied while reading.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/game_notification.h"

namespace Framework {

struct NotificationDescription {
    // Set when the description is refused; the other members are then meaningless.
    std::string error;
    // Members that are not part of a description, ignored.
    std::vector<std::string> unknownMembers;

    // "Id" present with an integer: the one to cancel first and to use.
    std::optional<int> id;
    std::optional<std::string> title;
    std::optional<std::string> body;
    std::optional<double> deliverySeconds;
    std::optional<int> badgeNumber;
    std::optional<std::string> group;
    std::optional<std::string> smallIcon;
    std::optional<std::string> largeIcon;
    std::optional<bool> shouldAutoCancel;
    std::optional<bool> showTimestamp;
    std::optional<int64_t> repeatIntervalSeconds;
    bool reschedule = false;

    static constexpr double MAX_DELIVERY_SECONDS = 10.0 * 365 * 24 * 3600;

    static NotificationDescription Read(const std::string& json);
    // The members applied in the package's order onto a new notification, delivery counted from `nowUtcMs`.
    void ApplyTo(Platform::GameNotification& notification, int64_t nowUtcMs) const;
};

}  // namespace Framework
