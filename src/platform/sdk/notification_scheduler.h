// The notifications that are scheduled and not yet shown, kept across runs in the SQLite database
// "notifications.db" of the data directory (WAL, synchronous=FULL, one transaction per change), as the
// phone's notification service keeps them while the app is closed. Times are absolute UTC, so a change of
// the device's time zone does not move a notification. Without a data directory it keeps them in memory.
//
//   pending(id INTEGER PRIMARY KEY, notification TEXT (JSON), delivery_utc_ms INTEGER, reschedule INTEGER,
//           original_delay_ms INTEGER)  -- user_version 1
//
// A database that cannot be used is set aside as "<file>.corrupt-<stamp>" (logged) and the scheduler
// starts empty. Threading: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/game_notification.h"

namespace Platform {

class SqliteDatabase;

class NotificationScheduler {
  public:
    static constexpr const char* FileName = "notifications.db";

    // `dataDir` empty: memory only.
    explicit NotificationScheduler(const std::string& dataDir);
    ~NotificationScheduler();
    NotificationScheduler(const NotificationScheduler&) = delete;
    NotificationScheduler& operator=(const NotificationScheduler&) = delete;

    // Gives the notification an id when it has none, replaces a pending one with the same id, and keeps it.
    PendingNotification Schedule(GameNotification notification, bool reschedule, int64_t nowUtcMs);
    // Marks a scheduled one for rescheduling.
    void SetReschedule(int id, bool reschedule);
    // False when no notification with this id was pending.
    bool Cancel(int id);
    void CancelAll();
    // The notifications due at `nowUtcMs`, in order of delivery time then id. Each is taken out, or moved
    // to its next time when it repeats or is marked for rescheduling.
    std::vector<PendingNotification> TakeDue(int64_t nowUtcMs);

    const std::vector<PendingNotification>& Pending() const { return pending_; }
    bool IsPersistent() const { return db_ != nullptr; }

  private:
    void Load();
    void Store(const PendingNotification& pending);
    void Erase(int id);
    int NextId() const;

    std::string path_;
    std::unique_ptr<SqliteDatabase> db_;
    std::vector<PendingNotification> pending_;
};

}  // namespace Platform
