// A small SQLite connection for the headless clients' own stores (pending purchases, scheduled
// notifications): write-ahead log with synchronous=FULL, so a committed transaction survives a kill or a
// power loss and a killed process leaves a readable file; values always bound as parameters.
//
// Errors throw SqliteError with SQLite's result code; the stores catch them where their callers enter.
// Threading: one connection, one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Platform {

class SqliteError : public std::runtime_error {
  public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int Code() const { return code_; }
    // The file itself is unusable (not a database, corrupt), as opposed to the disk or a lock.
    bool MeansUnusableFile() const;

  private:
    int code_;
};

class SqliteStatement {
  public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Indexes from 1. The text is copied.
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, int64_t number);
    SqliteStatement& Bind(int index, double number);
    SqliteStatement& BindNull(int index);

    // True while there is a row to read.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();

    bool IsNull(int column) const;
    int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase {
  public:
    // Opens (creating) the file, checks it with quick_check and switches to WAL with synchronous=FULL.
    // Throws SqliteError; a file that is not a usable database reports MeansUnusableFile.
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* Handle() const { return db_; }
    const std::string& Path() const { return path_; }
    void Exec(const char* sql);
    SqliteStatement Prepare(std::string_view sql) { return SqliteStatement(db_, sql); }
    int64_t UserVersion();
    // The first column of the first row, "" without one.
    std::string QueryText(const char* sql);
    // Rows changed by the last statement.
    int64_t Changes() const;

    // Renames the file and its -wal and -shm companions to "<path>.corrupt-<utcStamp>", so a fresh store
    // can take its place while the old one is kept for a person to look at.
    static std::string SetAside(const std::string& path, const std::string& utcStamp);

  private:
    std::string path_;
    sqlite3* db_ = nullptr;
};

// BEGIN IMMEDIATE on construction; Commit() commits, and a transaction not committed is rolled back when
// it goes out of scope.
class SqliteTransaction {
  public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void Commit();

  private:
    SqliteDatabase& db_;
    bool done_ = false;
};

}  // namespace Platform
