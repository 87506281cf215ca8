#include "platform/settings/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/device/private_file.h"
#include "platform/engine/debug.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

// Schema version 1, recorded in PRAGMA user_version:
//
//   settings(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT) STRICT
//
// One row per key. Exactly one of int_value and text_value is set, and which one is the key's type. Ints are
// kept as 64-bit integers although the API speaks int, so widening the API later needs no migration. STRICT
// stops SQLite from converting a value to another storage class behind our back.
constexpr int64_t SchemaVersion = 1;
constexpr const char* CreateSchemaSql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS settings("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL))) STRICT;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
// Column name, declared type and primary-key position, as pragma_table_info reports them.
constexpr std::string_view ExpectedColumns = "key TEXT 1;int_value INTEGER 0;text_value TEXT 0;";

// Long enough to ride out another connection's checkpoint, short enough that a stuck lock shows up as a
// logged failure instead of a hung frame.
constexpr int BusyTimeoutMilliseconds = 2000;

using Connection = std::unique_ptr<sqlite3, SqliteConnectionCloser>;
using StoredValues = std::unordered_map<std::string, std::variant<int64_t, std::string>>;

// A failed SQLite call, with its (extended) result code.
class SqliteError : public std::runtime_error {
  public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int Code() const { return code_; }

  private:
    int code_;
};

// The file is readable as far as SQLite goes but is not a settings database we can trust.
class UnusableFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file of a newer build (the app was downgraded): not ours to change, and certainly not to set aside.
class NewerSchemaError : public std::runtime_error {
  public:
    explicit NewerSchemaError(int64_t version)
        : std::runtime_error(
              fmt::format("schema version {}, newer than this build's {}", version, SchemaVersion)) {}
};

[[noreturn]] void ThrowSqlite(sqlite3* db, int code) {
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw SqliteError(code, message);
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// A prepared statement. Values are always bound as parameters, never spliced into the SQL text.
class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql) : db_(db) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
        statement_.reset(raw);
        if (rc != SQLITE_OK) {
            ThrowSqlite(db, rc);
        }
    }

    // The bound text must stay alive until Run or Reset: it is not copied, since values may be large.
    void Bind(int index, const std::string& text) {
        Check(sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_STATIC,
                                  SQLITE_UTF8));
    }
    void Bind(int index, int64_t number) { Check(sqlite3_bind_int64(statement_.get(), index, number)); }
    void BindNull(int index) { Check(sqlite3_bind_null(statement_.get(), index)); }

    // True while there is a row to read.
    bool Step() {
        const int rc = sqlite3_step(statement_.get());
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        ThrowSqlite(db_, rc);
    }

    // Runs a statement that returns no rows and makes it ready for new bindings.
    void Run() {
        while (Step()) {
        }
        sqlite3_reset(statement_.get());
        sqlite3_clear_bindings(statement_.get());
    }

    int ColumnType(int column) const { return sqlite3_column_type(statement_.get(), column); }
    int64_t ColumnInt64(int column) const { return sqlite3_column_int64(statement_.get(), column); }
    std::string ColumnText(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
        if (text == nullptr) {
            return {};
        }
        return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_.get(), column)));
    }

  private:
    void Check(int rc) const {
        if (rc != SQLITE_OK) {
            ThrowSqlite(db_, rc);
        }
    }

    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement_;
};

void Exec(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        ThrowSqlite(db, rc);
    }
}

std::string QueryText(sqlite3* db, std::string_view sql) {
    Statement query(db, sql);
    return query.Step() ? query.ColumnText(0) : std::string();
}

int64_t QueryInt(sqlite3* db, std::string_view sql) {
    Statement query(db, sql);
    return query.Step() ? query.ColumnInt64(0) : 0;
}

// Result codes that say the file itself is bad, as opposed to the disk, a lock or memory being the problem.
bool MeansUnusableFile(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return true;
        default:
            return false;
    }
}

Connection Connect(const std::string& path) {
    // SQLite gives its journal files the database file's mode, so they are private too. A failure here is
    // left to the open below, which reports it.
    PrivateFile::Prepare(path);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) {
        ThrowSqlite(raw, rc);
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, BusyTimeoutMilliseconds);
    // Until the file has passed its checks, closing must not fold its WAL into it: a file that gets set aside
    // should be kept as it was found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

void CheckIntegrity(sqlite3* db) {
    const std::string verdict = QueryText(db, "PRAGMA quick_check");
    if (verdict != "ok") {
        throw UnusableFileError(
            fmt::format("integrity check failed: {}", verdict.empty() ? "no result" : verdict));
    }
}

// A file that has never held a schema: new, or created by a run that died before its first commit.
bool IsBlank(sqlite3* db) {
    return QueryInt(db, "SELECT count(*) FROM sqlite_schema") == 0 &&
           QueryInt(db, "PRAGMA user_version") == 0;
}

void CheckSchema(sqlite3* db) {
    const int64_t version = QueryInt(db, "PRAGMA user_version");
    if (version > SchemaVersion) {
        throw NewerSchemaError(version);
    }
    if (version != SchemaVersion) {
        throw UnusableFileError(fmt::format("unknown schema, version {}", version));
    }
    Statement columns(db, "SELECT name, type, pk FROM pragma_table_info('settings') ORDER BY cid");
    std::string found;
    while (columns.Step()) {
        found +=
            fmt::format("{} {} {};", columns.ColumnText(0), columns.ColumnText(1), columns.ColumnInt64(2));
    }
    if (found != ExpectedColumns) {
        throw UnusableFileError(found.empty() ? "no settings table"
                                              : "the settings table has unexpected columns");
    }
}

void UseWriteAheadLog(sqlite3* db) {
    const std::string mode = QueryText(db, "PRAGMA journal_mode=WAL");
    if (mode != "wal") {
        throw SqliteError(SQLITE_ERROR,
                          fmt::format("could not switch to write-ahead logging (mode \"{}\")", mode));
    }
    // FULL makes every commit sync the WAL, which is what lets Save promise durability on return.
    Exec(db, "PRAGMA synchronous=FULL");
}

StoredValues LoadValues(sqlite3* db) {
    StoredValues values;
    Statement rows(db, "SELECT key, int_value, text_value FROM settings");
    while (rows.Step()) {
        if (rows.ColumnType(1) == SQLITE_INTEGER) {
            values.insert_or_assign(rows.ColumnText(0), rows.ColumnInt64(1));
        } else {
            values.insert_or_assign(rows.ColumnText(0), rows.ColumnText(2));
        }
    }
    return values;
}

// Makes a new directory entry durable; SQLite does this for its WAL but not for the database file itself.
void SyncDirectory(const fs::path& directory) {
    const std::string name = directory.empty() ? std::string(".") : directory.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    ::fsync(fd);
    ::close(fd);
}

enum class OpenStatus { Opened, Newer, Unusable, Unavailable };

struct OpenResult {
    OpenStatus status = OpenStatus::Unavailable;
    std::string reason;
    Connection db;
    StoredValues values;
};

OpenResult Fail(OpenStatus status, std::string reason) {
    OpenResult result;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

// What a build that knows only schema 1 can take from a newer file without changing it: the values, when the
// settings table still has the columns it knows. No connection is kept.
OpenResult ReadNewer(const std::string& path, std::string reason) {
    OpenResult result = Fail(OpenStatus::Newer, std::move(reason));
    try {
        sqlite3* raw = nullptr;
        const int rc =
            sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        Connection db(raw);
        if (rc != SQLITE_OK) {
            return result;
        }
        Statement columns(db.get(), "SELECT name, type, pk FROM pragma_table_info('settings') ORDER BY cid");
        std::string found;
        while (columns.Step()) {
            found += fmt::format("{} {} {};", columns.ColumnText(0), columns.ColumnText(1),
                                 columns.ColumnInt64(2));
        }
        if (found.starts_with(ExpectedColumns)) {
            result.values = LoadValues(db.get());
        }
    } catch (const SqliteError&) {
        result.values.clear();
    }
    return result;
}

OpenResult OpenAndLoad(const std::string& path) {
    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(path, ec));
    const fs::path directory = fs::path(path).parent_path();
    if (!existed && !directory.empty()) {
        fs::create_directories(directory, ec);
        if (ec) {
            return Fail(OpenStatus::Unavailable, fmt::format("cannot create directory: {}", ec.message()));
        }
    }
    try {
        OpenResult result;
        result.db = Connect(path);
        sqlite3* db = result.db.get();
        CheckIntegrity(db);
        const bool blank = IsBlank(db);
        if (!blank) {
            CheckSchema(db);
        }
        UseWriteAheadLog(db);
        if (blank) {
            Exec(db, CreateSchemaSql);
        }
        result.values = LoadValues(db);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        if (!existed) {
            SyncDirectory(directory);
        }
        result.status = OpenStatus::Opened;
        return result;
    } catch (const SqliteError& e) {
        const bool fileIsBad = existed && MeansUnusableFile(e.Code());
        return Fail(fileIsBad ? OpenStatus::Unusable : OpenStatus::Unavailable, e.what());
    } catch (const UnusableFileError& e) {
        return Fail(OpenStatus::Unusable, e.what());
    } catch (const NewerSchemaError& e) {
        return ReadNewer(path, e.what());
    }
}

std::string UtcStamp(int64_t utcMilliseconds) {
    const auto seconds = static_cast<std::time_t>(utcMilliseconds / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

bool PathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Two failures within the same second must not overwrite the first set-aside file.
std::string UnusedAsideName(const std::string& base) {
    std::string candidate = base;
    for (int n = 2; PathExists(candidate) || PathExists(candidate + "-wal"); ++n) {
        candidate = fmt::format("{}-{}", base, n);
    }
    return candidate;
}

void LogErrors(const std::vector<std::string>& errors) {
    for (const std::string& error : errors) {
        Debug::LogError(error);
    }
}

}  // namespace

void SqliteConnectionCloser::operator()(sqlite3* db) const {
    sqlite3_close(db);
}

SettingsStore::SettingsStore() : clock_(nullptr) {}

SettingsStore::SettingsStore(std::string path, const IClock& clock) : path_(std::move(path)), clock_(&clock) {
    if (path_.empty()) {
        throw System::ArgumentException("The settings database path is empty.");
    }
    // Nobody else can see the store yet, so no lock is needed.
    Errors errors;
    OpenDatabase(errors);
    LogErrors(errors);
}

SettingsStore::SettingsStore(std::string path) : SettingsStore(std::move(path), DefaultClock()) {}

SettingsStore::~SettingsStore() = default;

const IClock& SettingsStore::DefaultClock() {
    static const SystemClock clock;
    return clock;
}

bool SettingsStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return defaultValue;
    }
    const int64_t* stored = std::get_if<int64_t>(&found->second);
    if (stored == nullptr || *stored < std::numeric_limits<int>::min() ||
        *stored > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(*stored);
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return defaultValue;
    }
    const std::string* stored = std::get_if<std::string>(&found->second);
    return stored != nullptr ? *stored : defaultValue;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    Put(key, Value(int64_t{value}));
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    Put(key, Value(value));
}

void SettingsStore::Put(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(key, std::move(value));
    if (Persistent()) {
        pending_.insert(key);
    }
}

void SettingsStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
    // Recorded even for a key not in memory: while the database could not be read, it may still be on disk.
    if (Persistent()) {
        pending_.insert(key);
    }
}

void SettingsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    pending_.clear();
    clearPending_ = Persistent();
}

bool SettingsStore::Save() {
    Errors errors;
    bool saved = false;
    {
        std::lock_guard lock(mutex_);
        saved = SavePending(errors);
    }
    LogErrors(errors);
    return saved;
}

bool SettingsStore::IsOpen() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

size_t SettingsStore::PendingChangeCount() const {
    std::lock_guard lock(mutex_);
    return CountPending();
}

bool SettingsStore::SavePending(Errors& errors) {
    if (!HasPendingChanges()) {
        return true;
    }
    if (readOnly_ || (!db_ && !OpenDatabase(errors))) {
        return false;
    }
    std::string error;
    if (!WritePending(error)) {
        errors.push_back(fmt::format(
            "Could not save settings to \"{}\" ({}); {} unsaved changes are kept for the next save", path_,
            error, CountPending()));
        return false;
    }
    pending_.clear();
    clearPending_ = false;
    return true;
}

bool SettingsStore::OpenDatabase(Errors& errors) {
    OpenResult result = OpenAndLoad(path_);
    if (result.status == OpenStatus::Newer) {
        readOnly_ = true;
        errors.push_back(
            fmt::format("Settings database \"{}\" was written by a newer build ({}); it is kept as it is and "
                        "read-only: {} "
                        "settings were read, and changes stay in memory without being saved",
                        path_, result.reason, result.values.size()));
        AdoptStoredValues(std::move(result.values));
        return false;
    }
    if (result.status == OpenStatus::Unusable) {
        if (!SetAside(result.reason, errors)) {
            return false;
        }
        result = OpenAndLoad(path_);
    }
    if (result.status != OpenStatus::Opened) {
        errors.push_back(fmt::format(
            "Could not open settings database \"{}\" ({}); settings are kept in memory until a save succeeds",
            path_, result.reason));
        return false;
    }
    db_ = std::move(result.db);
    AdoptStoredValues(std::move(result.values));
    return true;
}

bool SettingsStore::SetAside(const std::string& reason, Errors& errors) {
    const std::string target = UnusedAsideName(path_ + ".corrupt-" + UtcStamp(clock_->UtcMilliseconds()));
    std::error_code ec;
    // The WAL goes first: a run killed half-way must never leave it beside a fresh database, which would
    // replay it.
    for (const char* suffix : {"-shm", "-wal"}) {
        if (!ec && PathExists(path_ + suffix)) {
            fs::rename(path_ + suffix, target + suffix, ec);
        }
    }
    if (!ec) {
        fs::rename(path_, target, ec);
    }
    if (ec) {
        errors.push_back(
            fmt::format("Settings database \"{}\" is corrupt ({}) and could not be moved aside: {}; settings "
                        "are kept in memory "
                        "until a save succeeds",
                        path_, reason, ec.message()));
        return false;
    }
    errors.push_back(fmt::format(
        "Settings database \"{}\" is corrupt ({}); moved it to \"{}\" and started with empty settings", path_,
        reason, target));
    return true;
}

void SettingsStore::AdoptStoredValues(ValueMap stored) {
    // Changes made while the database could not be read are newer than anything it holds.
    if (clearPending_) {
        return;
    }
    for (auto& [key, value] : stored) {
        if (!pending_.contains(key)) {
            values_.try_emplace(key, std::move(value));
        }
    }
}

bool SettingsStore::WritePending(std::string& error) {
    sqlite3* db = db_.get();
    try {
        Exec(db, "BEGIN IMMEDIATE");
        if (clearPending_) {
            Exec(db, "DELETE FROM settings");
        }
        Statement upsert(db,
                         "INSERT INTO settings(key, int_value, text_value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, text_value = "
                         "excluded.text_value");
        Statement remove(db, "DELETE FROM settings WHERE key = ?1");
        for (const std::string& key : pending_) {
            const auto found = values_.find(key);
            if (found == values_.end()) {
                remove.Bind(1, key);
                remove.Run();
                continue;
            }
            upsert.Bind(1, key);
            if (const int64_t* number = std::get_if<int64_t>(&found->second)) {
                upsert.Bind(2, *number);
                upsert.BindNull(3);
            } else {
                upsert.BindNull(2);
                upsert.Bind(3, std::get<std::string>(found->second));
            }
            upsert.Run();
        }
        Exec(db, "COMMIT");
        return true;
    } catch (const SqliteError& e) {
        // Some failures (a full disk, an I/O error) have already rolled the transaction back.
        if (sqlite3_get_autocommit(db) == 0) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        error = e.what();
        return false;
    }
}

}  // namespace Platform
