#include "platform/sdk/notification_scheduler.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/debug.h"
#include "platform/engine/time.h"
#include "platform/json/json_reader.h"
#include "platform/sdk/sqlite_database.h"

namespace Platform {
namespace {

constexpr int64_t kSchemaVersion = 1;
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS pending("
    " id INTEGER PRIMARY KEY NOT NULL,"
    " notification TEXT NOT NULL,"
    " delivery_utc_ms INTEGER NOT NULL,"
    " reschedule INTEGER NOT NULL,"
    " original_delay_ms INTEGER NOT NULL) STRICT;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

nlohmann::json ToJson(const GameNotification& n) {
    nlohmann::json out = {{"title", n.title},
                          {"body", n.body},
                          {"subtitle", n.subtitle},
                          {"group", n.group},
                          {"small_icon", n.smallIcon},
                          {"large_icon", n.largeIcon},
                          {"auto_cancel", n.shouldAutoCancel},
                          {"show_timestamp", n.showTimestamp},
                          {"repeat_seconds", n.repeatIntervalSeconds},
                          {"channel", n.channelId}};
    if (n.badgeNumber) {
        out["badge"] = *n.badgeNumber;
    }
    return out;
}

template <typename T>
void Read(const nlohmann::json& in, const char* key, T& out) {
    const auto found = in.find(key);
    if (found == in.end()) {
        return;
    }
    if constexpr (std::is_same_v<T, std::string>) {
        if (found->is_string()) {
            out = found->get<std::string>();
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        if (found->is_boolean()) {
            out = found->get<bool>();
        }
    } else {
        if (found->is_number_integer()) {
            out = found->get<T>();
        }
    }
}

GameNotification FromJson(const nlohmann::json& in) {
    GameNotification n;
    Read(in, "title", n.title);
    Read(in, "body", n.body);
    Read(in, "subtitle", n.subtitle);
    Read(in, "group", n.group);
    Read(in, "small_icon", n.smallIcon);
    Read(in, "large_icon", n.largeIcon);
    Read(in, "auto_cancel", n.shouldAutoCancel);
    Read(in, "show_timestamp", n.showTimestamp);
    Read(in, "repeat_seconds", n.repeatIntervalSeconds);
    Read(in, "channel", n.channelId);
    if (in.contains("badge") && in["badge"].is_number_integer()) {
        n.badgeNumber = in["badge"].get<int>();
    }
    return n;
}

std::string UtcStamp() {
    const auto seconds = static_cast<std::time_t>(Time::UtcNowMilliseconds() / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

std::unique_ptr<SqliteDatabase> OpenDatabase(const std::string& path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            auto db = std::make_unique<SqliteDatabase>(path);
            const int64_t version = db->UserVersion();
            if (version == 0) {
                db->Exec(kCreateSchema);
                return db;
            }
            if (version == kSchemaVersion) {
                return db;
            }
            throw SqliteError(26, "unknown schema version " + std::to_string(version));
        } catch (const SqliteError& e) {
            if (attempt > 0 || !(e.MeansUnusableFile() || e.Code() == 26)) {
                Debug::LogError(std::string("Notifications: cannot use ") + path + " (" + e.what() +
                                "); scheduled notifications are kept in memory for this run");
                return nullptr;
            }
            const std::string aside = SqliteDatabase::SetAside(path, UtcStamp());
            Debug::LogError(std::string("Notifications: ") + path + " was unusable (" + e.what() +
                            "); set aside as " + aside);
        }
    }
    return nullptr;
}

}  // namespace

NotificationScheduler::NotificationScheduler(const std::string& dataDir) {
    if (dataDir.empty()) {
        return;
    }
    path_ = (std::filesystem::path(dataDir) / FileName).string();
    db_ = OpenDatabase(path_);
    if (db_) {
        Load();
    }
}

NotificationScheduler::~NotificationScheduler() = default;

void NotificationScheduler::Load() {
    try {
        auto rows = db_->Prepare(
            "SELECT id, notification, delivery_utc_ms, reschedule, original_delay_ms FROM pending ORDER BY "
            "id");
        while (rows.Step()) {
            const std::optional<nlohmann::json> parsed =
                Json::Parse(rows.Text(1), "notifications.db", nullptr, 32, size_t{1} << 20);
            if (!parsed || !parsed->is_object()) {
                Debug::LogWarning(fmt::format(
                    "Notifications: stored notification {} is unreadable; kept as is", rows.Int(0)));
                continue;
            }
            PendingNotification pending;
            pending.notification = FromJson(*parsed);
            pending.notification.id = static_cast<int>(rows.Int(0));
            pending.notification.deliveryTimeUtcMs = rows.Int(2);
            pending.reschedule = rows.Int(3) != 0;
            pending.originalDelayMs = rows.Int(4);
            pending_.push_back(std::move(pending));
        }
    } catch (const SqliteError& e) {
        Debug::LogError(std::string("Notifications: cannot read ") + path_ + ": " + e.what());
    }
}

void NotificationScheduler::Store(const PendingNotification& pending) {
    if (!db_) {
        return;
    }
    try {
        SqliteTransaction transaction(*db_);
        auto write = db_->Prepare(
            "INSERT OR REPLACE INTO pending(id, notification, delivery_utc_ms, reschedule, "
            "original_delay_ms) "
            "VALUES(?, ?, ?, ?, ?)");
        write.Bind(1, int64_t{*pending.notification.id})
            .Bind(2, ToJson(pending.notification).dump())
            .Bind(3, pending.notification.deliveryTimeUtcMs.value_or(0))
            .Bind(4, int64_t{pending.reschedule ? 1 : 0})
            .Bind(5, pending.originalDelayMs);
        write.Run();
        transaction.Commit();
    } catch (const SqliteError& e) {
        Debug::LogError(std::string("Notifications: cannot store a notification: ") + e.what());
    }
}

void NotificationScheduler::Erase(int id) {
    if (!db_) {
        return;
    }
    try {
        SqliteTransaction transaction(*db_);
        auto erase = db_->Prepare("DELETE FROM pending WHERE id = ?");
        erase.Bind(1, int64_t{id});
        erase.Run();
        transaction.Commit();
    } catch (const SqliteError& e) {
        Debug::LogError(std::string("Notifications: cannot remove a notification: ") + e.what());
    }
}

int NotificationScheduler::NextId() const {
    int next = 1;
    for (const PendingNotification& pending : pending_) {
        if (*pending.notification.id >= next && *pending.notification.id < std::numeric_limits<int>::max()) {
            next = *pending.notification.id + 1;
        }
    }
    return next;
}

PendingNotification NotificationScheduler::Schedule(GameNotification notification, bool reschedule,
                                                    int64_t nowUtcMs) {
    if (!notification.id) {
        notification.id = NextId();
    }
    Cancel(*notification.id);
    PendingNotification pending;
    pending.notification = std::move(notification);
    if (!pending.notification.deliveryTimeUtcMs) {
        pending.notification.deliveryTimeUtcMs = nowUtcMs;
    }
    pending.reschedule = reschedule;
    pending.originalDelayMs = std::max<int64_t>(0, *pending.notification.deliveryTimeUtcMs - nowUtcMs);
    pending_.push_back(pending);
    Store(pending);
    return pending;
}

void NotificationScheduler::SetReschedule(int id, bool reschedule) {
    for (PendingNotification& pending : pending_) {
        if (*pending.notification.id == id) {
            pending.reschedule = reschedule;
            Store(pending);
        }
    }
}

bool NotificationScheduler::Cancel(int id) {
    const auto removed =
        std::erase_if(pending_, [id](const PendingNotification& p) { return *p.notification.id == id; });
    if (removed > 0) {
        Erase(id);
    }
    return removed > 0;
}

void NotificationScheduler::CancelAll() {
    std::vector<int> ids;
    for (const PendingNotification& pending : pending_) {
        ids.push_back(*pending.notification.id);
    }
    for (const int id : ids) {
        Cancel(id);
    }
}

std::vector<PendingNotification> NotificationScheduler::TakeDue(int64_t nowUtcMs) {
    std::vector<PendingNotification> due;
    for (const PendingNotification& pending : pending_) {
        if (pending.notification.deliveryTimeUtcMs.value_or(0) <= nowUtcMs) {
            due.push_back(pending);
        }
    }
    std::sort(due.begin(), due.end(), [](const PendingNotification& a, const PendingNotification& b) {
        const int64_t ta = a.notification.deliveryTimeUtcMs.value_or(0);
        const int64_t tb = b.notification.deliveryTimeUtcMs.value_or(0);
        return ta != tb ? ta < tb : *a.notification.id < *b.notification.id;
    });
    for (const PendingNotification& shown : due) {
        const int id = *shown.notification.id;
        const int64_t repeatMs = shown.notification.repeatIntervalSeconds * 1000;
        if (repeatMs <= 0 && !shown.reschedule) {
            Cancel(id);
            continue;
        }
        for (PendingNotification& pending : pending_) {
            if (*pending.notification.id != id) {
                continue;
            }
            int64_t next = *pending.notification.deliveryTimeUtcMs;
            if (repeatMs > 0) {
                // A repeating one missed while the app was closed is shown once, then keeps its rhythm.
                next += ((nowUtcMs - next) / repeatMs + 1) * repeatMs;
            } else {
                next = nowUtcMs + std::max<int64_t>(pending.originalDelayMs, 1000);
            }
            pending.notification.deliveryTimeUtcMs = next;
            Store(pending);
        }
    }
    return due;
}

}  // namespace Platform
