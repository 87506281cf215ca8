/*
 * Turns the SQLite C API into objects that own their handles and report failures as SqliteError.
 * Opening a database checks the file and sets up the connection; statements are then prepared on
 * it, bound, stepped and read column by column. Check and Throw turn a failed result code into an
 * exception carrying the connection's own message. Statements and transactions borrow the
 * connection, so they must be gone before the database object is destroyed.
 */
#include "platform/sdk/sqlite_database.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace Platform {
namespace {

// Long enough to ride out another connection's checkpoint, short enough that a stuck lock shows up as an
// error instead of a hung worker.
constexpr int kBusyTimeoutMilliseconds = 2000;

// The message is the connection's latest one, so this has to run before another call on the same
// connection replaces it. Without a connection only the generic text for the code is available.
[[noreturn]] void Throw(sqlite3* db, int code) {
    throw SqliteError(code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

void Check(sqlite3* db, int code) {
    if (code != SQLITE_OK) {
        Throw(db, code);
    }
}

}  // namespace

// Extended codes keep the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11,
// SQLITE_CORRUPT. Without the mask such a code would fall to the default.
bool SqliteError::MeansUnusableFile() const {
    switch (code_ & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

// The length is passed along, so the view need not end in a zero byte. If preparing fails, SQLite
// leaves statement_ null, so nothing leaks although the destructor does not run.
SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
    Check(db_, sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr));
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    Check(db_,
          sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t number) {
    Check(db_, sqlite3_bind_int64(statement_, index, number));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double number) {
    Check(db_, sqlite3_bind_double(statement_, index, number));
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    Check(db_, sqlite3_bind_null(statement_, index));
    return *this;
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    Throw(db_, rc);
}

// The reset lets the same statement run again; values bound earlier stay bound until they are
// replaced.
void SqliteStatement::Run() {
    while (Step()) {
    }
    sqlite3_reset(statement_);
}

// Ask this before reading the column as another type, because SQLite leaves the reported type
// undefined after a conversion.
bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::Real(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string SqliteStatement::Text(int column) const {
    // The text is fetched before its byte count because this call may convert the value to UTF-8,
    // which changes the count. NULL reads as "", so only IsNull tells the two apart.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (text == nullptr) {
        return {};
    }
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

SqliteDatabase::SqliteDatabase(const std::string& path) : path_(path) {
    std::error_code ec;
    const auto directory = std::filesystem::path(path).parent_path();
    if (!directory.empty()) {
        std::filesystem::create_directories(directory, ec);
    }
    const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The error copies the message before the close, which frees the connection that owns it.
        // A failed open can still leave a handle that has to be closed.
        const SqliteError error(rc, db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        throw error;
    }
    try {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds);
        // Each statement is finished before the next: an unfinished read would hold a transaction open.
        if (QueryText("PRAGMA quick_check") != "ok") {
            throw SqliteError(SQLITE_CORRUPT, "integrity check failed");
        }
        if (QueryText("PRAGMA journal_mode=WAL") != "wal") {
            throw SqliteError(SQLITE_ERROR, "could not switch to write-ahead logging");
        }
        Exec("PRAGMA synchronous=FULL");
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the connection is
        // closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(db_);
}

void SqliteDatabase::Exec(const char* sql) {
    Check(db_, sqlite3_exec(db_, sql, nullptr, nullptr, nullptr));
}

int64_t SqliteDatabase::UserVersion() {
    SqliteStatement query(db_, "PRAGMA user_version");
    return query.Step() ? query.Int(0) : 0;
}

std::string SqliteDatabase::QueryText(const char* sql) {
    SqliteStatement query(db_, sql);
    return query.Step() ? query.Text(0) : std::string();
}

int64_t SqliteDatabase::Changes() const {
    return sqlite3_changes64(db_);
}

std::string SqliteDatabase::SetAside(const std::string& path, const std::string& utcStamp) {
    std::string target = path + ".corrupt-" + utcStamp;
    std::error_code ec;
    // A taken name gets a number: "a.db.corrupt-S", then "a.db.corrupt-S-2", then "-3".
    for (int n = 2; std::filesystem::exists(target, ec); ++n) {
        target = path + ".corrupt-" + utcStamp + "-" + std::to_string(n);
    }
    std::filesystem::rename(path, target, ec);
    for (const char* companion : {"-wal", "-shm"}) {
        // A companion that does not exist merely sets ec, which is ignored.
        std::filesystem::rename(path + companion, target + companion, ec);
    }
    return target;
}

// IMMEDIATE takes the write lock now, so a busy database shows up here and not halfway through the
// work.
SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) {
    db_.Exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (!done_) {
        // Calls SQLite directly because Exec can throw, and an exception leaving a destructor ends
        // the process.
        sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SqliteTransaction::Commit() {
    db_.Exec("COMMIT");
    // Set only after COMMIT succeeded; if it throws, the destructor still rolls back.
    done_ = true;
}

}  // namespace Platform
