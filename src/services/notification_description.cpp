#include "services/notification_description.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/json/json_reader.h"

namespace Framework {
namespace {

constexpr std::array<std::string_view, 12> kMembers = {"Id",
                                                       "Title",
                                                       "Body",
                                                       "DeliveryTime",
                                                       "BadgeNumber",
                                                       "Group",
                                                       "SmallIcon",
                                                       "LargeIcon",
                                                       "ShouldAutoCancel",
                                                       "ShowTimestamp",
                                                       "RepeatInterval",
                                                       "Reschedule"};

// An integer member: any JSON number with an integral value within [minimum, maximum].
bool ReadInteger(const nlohmann::json& value, int64_t minimum, int64_t maximum, int64_t& out) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(maximum)) {
            return false;
        }
        out = value.get<int64_t>();
        return out >= minimum && out <= maximum;
    }
    if (!value.is_number_float()) {
        return false;
    }
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d || d < static_cast<double>(minimum) ||
        d > static_cast<double>(maximum)) {
        return false;
    }
    out = static_cast<int64_t>(d);
    return true;
}

NotificationDescription Refuse(std::string error) {
    NotificationDescription d;
    d.error = std::move(error);
    return d;
}

std::string Expect(std::string_view member, const char* what) {
    return std::string("\"") + std::string(member) + "\" must be " + what;
}

// Reads one member into `d`; false with d.error set when it has the wrong form.
bool ReadMember(const std::string& key, const nlohmann::json& v, NotificationDescription& d) {
    constexpr int64_t intMin = std::numeric_limits<int>::min();
    constexpr int64_t intMax = std::numeric_limits<int>::max();
    int64_t number = 0;
    auto text = [&](std::optional<std::string>& out) {
        if (!v.is_string()) {
            d.error = Expect(key, "a text");
            return false;
        }
        out = v.get<std::string>();
        return true;
    };
    auto flag = [&](std::optional<bool>& out) {
        if (!v.is_boolean()) {
            d.error = Expect(key, "true or false");
            return false;
        }
        out = v.get<bool>();
        return true;
    };
    if (key == "Id" || key == "BadgeNumber") {
        if (v.is_null()) {
            return true;
        }
        if (!ReadInteger(v, key == "Id" ? intMin : 0, intMax, number)) {
            d.error = Expect(key, key == "Id" ? "an integer or null" : "an integer of at least 0 or null");
            return false;
        }
        (key == "Id" ? d.id : d.badgeNumber) = static_cast<int>(number);
        return true;
    }
    if (key == "DeliveryTime") {
        if (!v.is_number() || !std::isfinite(v.get<double>()) ||
            std::abs(v.get<double>()) > NotificationDescription::MAX_DELIVERY_SECONDS) {
            d.error = Expect(key, "a finite number of seconds of at most ten years");
            return false;
        }
        d.deliverySeconds = v.get<double>();
        return true;
    }
    if (key == "RepeatInterval") {
        if (!ReadInteger(v, intMin, static_cast<int64_t>(NotificationDescription::MAX_DELIVERY_SECONDS),
                         number)) {
            d.error = Expect(key, "an integer number of seconds of at most ten years");
            return false;
        }
        d.repeatIntervalSeconds = number > 0 ? number : 0;
        return true;
    }
    if (key == "Reschedule") {
        std::optional<bool> reschedule;
        if (!flag(reschedule)) {
            return false;
        }
        d.reschedule = *reschedule;
        return true;
    }
    if (key == "ShouldAutoCancel") {
        return flag(d.shouldAutoCancel);
    }
    if (key == "ShowTimestamp") {
        return flag(d.showTimestamp);
    }
    if (key == "Title") {
        return text(d.title);
    }
    if (key == "Body") {
        return text(d.body);
    }
    if (key == "Group") {
        return text(d.group);
    }
    if (key == "SmallIcon") {
        return text(d.smallIcon);
    }
    return text(d.largeIcon);
}

}  // namespace

NotificationDescription NotificationDescription::Read(const std::string& json) {
    Platform::Json::JsonError error;
    const std::optional<nlohmann::json> document =
        Platform::Json::Parse(json, "notification description", &error, 4, 64 * 1024);
    if (!document) {
        return Refuse(std::string("the description is ") + Platform::Json::JsonRefusalName(error.reason));
    }
    const nlohmann::json& parsed = *document;
    if (!parsed.is_object()) {
        return Refuse("the description must be a JSON object");
    }
    NotificationDescription d;
    for (const auto& [key, value] : parsed.items()) {
        if (std::find(kMembers.begin(), kMembers.end(), key) == kMembers.end()) {
            d.unknownMembers.push_back(key);
            continue;
        }
        if (!ReadMember(key, value, d)) {
            return Refuse(d.error);
        }
    }
    return d;
}

void NotificationDescription::ApplyTo(Platform::GameNotification& n, int64_t nowUtcMs) const {
    if (id) {
        n.id = *id;
    }
    n.title = title.value_or(n.title);
    n.body = body.value_or(n.body);
    if (deliverySeconds) {
        n.deliveryTimeUtcMs = nowUtcMs + static_cast<int64_t>(std::llround(*deliverySeconds * 1000.0));
    }
    if (badgeNumber) {
        n.badgeNumber = *badgeNumber;
    }
    n.group = group.value_or(n.group);
    n.smallIcon = smallIcon.value_or(n.smallIcon);
    n.largeIcon = largeIcon.value_or(n.largeIcon);
    n.shouldAutoCancel = shouldAutoCancel.value_or(n.shouldAutoCancel);
    n.showTimestamp = showTimestamp.value_or(n.showTimestamp);
    if (repeatIntervalSeconds) {
        // The package builds the interval from hours, minutes and seconds; whole seconds are kept exactly.
        const int64_t s = *repeatIntervalSeconds;
        const int64_t hours = s / 3600;
        const int64_t minutes = s / 60 - hours * 60;
        n.repeatIntervalSeconds = hours * 3600 + minutes * 60 + s % 60;
    }
}

}  // namespace Framework
