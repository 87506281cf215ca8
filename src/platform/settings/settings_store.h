// The stored settings: string keys holding an int or a string, read from one SQLite database file at open,
// changed in memory and written back only by Save. Every operation is safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/engine/clock.h"

struct sqlite3;

namespace Platform {

// Closes a SQLite connection, so the store can own one without exposing the SQLite header.
struct SqliteConnectionCloser {
    void operator()(sqlite3* db) const;
};

// Durability: Save commits all changes since the previous Save in one transaction of a WAL-mode database
// with synchronous=FULL, so once it returns true the data survives a crash or power loss, and a process
// killed at any moment leaves the file readable, at worst without the changes of the unfinished Save.
//
// Opening never fails the caller. A missing file (and directory) is created. A file that is not a
// database, fails its integrity check, has an unknown schema or cannot be opened is renamed to
// "<file>.corrupt-<UTC yyyyMMddTHHmmss>" with its -wal and -shm files, an error is logged and an empty
// store takes its place. If even that cannot be created (unwritable directory, say), the store keeps
// working in memory, logs an error, and tries again on the next Save.
//
// Save holds the store's lock while it writes, so other threads wait for the disk during a Save. Destroying
// the store drops unsaved changes.
class SettingsStore {
  public:
    // A store that lives in memory only: Save writes nothing and always succeeds.
    SettingsStore();
    // Opens the database at `path`; the clock stamps the name of a set-aside file and must outlive the store.
    SettingsStore(std::string path, const IClock& clock);
    explicit SettingsStore(std::string path);
    ~SettingsStore();

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool HasKey(const std::string& key) const;
    // A key that is missing, holds a string, or holds an integer outside the int range yields the default.
    int GetInt(const std::string& key, int defaultValue) const;
    // A key that is missing or holds an int yields the default.
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the changes since the last successful Save. On failure it logs an error, keeps the changes
    // for the next Save and returns false; it never throws.
    bool Save();

    // The database file; empty for a memory-only store.
    const std::string& Path() const { return path_; }
    // Whether the database is open now (false for a memory-only store, or after every attempt failed).
    bool IsOpen() const;
    // Changes not yet written (keys changed or deleted, plus one for a pending DeleteAll).
    size_t PendingChangeCount() const;

  private:
    using Value = std::variant<int64_t, std::string>;
    using ValueMap = std::unordered_map<std::string, Value>;

    // Error lines gathered under the lock and logged after it is released, so a log handler may use the
    // store.
    using Errors = std::vector<std::string>;

    void Put(const std::string& key, Value value);
    bool SavePending(Errors& errors);
    bool OpenDatabase(Errors& errors);
    bool SetAside(const std::string& reason, Errors& errors);
    void AdoptStoredValues(ValueMap stored);
    bool WritePending(std::string& error);
    bool HasPendingChanges() const { return clearPending_ || !pending_.empty(); }
    size_t CountPending() const { return pending_.size() + (clearPending_ ? 1 : 0); }
    // A memory-only store tracks no changes, since it never writes them.
    bool Persistent() const { return !path_.empty(); }
    static const IClock& DefaultClock();

    const std::string path_;
    const IClock* clock_;

    mutable std::mutex mutex_;
    std::unique_ptr<sqlite3, SqliteConnectionCloser> db_;
    ValueMap values_;
    // Keys changed since the last Save; a key here that is absent from values_ was deleted.
    std::unordered_set<std::string> pending_;
    // DeleteAll was called since the last Save: the stored rows go before pending_ is written.
    bool clearPending_ = false;
    // The file belongs to a newer build: its values were read, nothing is ever written to it.
    bool readOnly_ = false;
};

}  // namespace Platform
