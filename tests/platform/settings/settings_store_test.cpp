/*
 * Checks that settings keep their value, type or absence across a save and a reopen, and how the
 * store copes with files it cannot use and with writes that fail. A typical test changes one
 * store, saves, lets it go out of scope and opens another on the same path, so what the second
 * returns must have come from the file. The SQL and file helpers damage or inspect that file
 * behind the store's back. The fixture shares the path, a manual clock that fixes the timestamp in
 * set-aside names, and a log capture whose error count many tests check exactly.
 */
#include "platform/settings/settings_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/exceptions.h"
#include "platform/engine/clock.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using TestSupport::LogCapture;
using TestSupport::ReadFile;
using TestSupport::TempDir;
using TestSupport::WriteFile;

// Runs SQL on a database file from outside the store, the way another program or a damaged disk would.
void RunSql(const std::string& path, const std::string& sql) {
    sqlite3* raw = nullptr;
    // SQLite normally hands out a handle even when opening fails, so the owner below takes it
    // before the result is checked; asserting first would leak it.
    const int openRc = sqlite3_open(path.c_str(), &raw);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    ASSERT_EQ(openRc, SQLITE_OK) << sqlite3_errmsg(raw);
    char* error = nullptr;
    const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error);
    // The text belongs to SQLite and must be copied before it is freed. It stays null when nothing
    // failed, and a std::string must not be built from null.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The first column of the first row of a query, or -1 when there is none.
int64_t QueryInt(const std::string& path, const char* sql) {
    sqlite3* raw = nullptr;
    // Read-only mode keeps a query from creating a missing file. The result of the open is not
    // checked here: after a failed open the prepare below fails too, and the caller gets -1.
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr) != SQLITE_OK) {
        return -1;
    }
    // Declared after the database owner so that it is destroyed first: sqlite3_close refuses to
    // close a connection that still has an unfinalized statement.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(statement, sqlite3_finalize);
    return sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
}

// Counts what is really in the file, without the store's own view of it. An unreadable table gives
// -1, which cannot be mistaken for a row count.
int64_t CountRows(const std::string& path) {
    return QueryInt(path, "SELECT count(*) FROM settings");
}

// The member order matters: path_ is built from dir_, so dir_ must be declared before it. Stores
// are locals of the test bodies and are therefore gone before the clock they were given and the
// directory they write to.
class SettingsStoreTest : public ::testing::Test {
  protected:
    // Builds a new store on the same path at each call and shares nothing with earlier ones but
    // the file and the clock. To test what was saved, close the earlier store first, usually by
    // ending its scope.
    std::unique_ptr<SettingsStore> OpenStore() { return std::make_unique<SettingsStore>(path_, clock_); }

    TempDir dir_;
    std::string path_ = (dir_ / "settings.db").string();
    ManualClock clock_;  // 2026-01-01T00:00:00Z
    LogCapture log_;
};

struct StoredCase {
    std::string key;
    // The alternative held decides whether a case is written with SetInt or SetString, and which
    // getter must return it.
    std::variant<int, std::string> value;
};

// Keys must stay distinct, because the round-trip test expects one row per case. The set mixes the
// int limits, an empty value, an empty key, text that looks like SQL or format directives, bytes
// that are not valid UTF-8 and a value of just over one megabyte.
std::vector<StoredCase> HostileAndOrdinaryCases() {
    return {
        {"zero", 0},
        {"setting_sounds", 1},
        {"negative", -1},
        {"max", INT_MAX},
        {"min", INT_MIN},
        {"empty", std::string()},
        {"plain", std::string("value")},
        {"'; DROP TABLE settings; --", std::string("'); DELETE FROM settings; --")},
        {"key with \"quotes\" and ? and ?1 and :name", std::string("%s %n \\ \\0")},
        {"__current_language_key__", std::string("zh-Hans")},
        {"中文键", std::string("简体中文的设置值，含标点。")},
        {"emoji 🎰🍒", std::string("ünïcödé ∑ 𝄞 🎰")},
        {"", std::string("the empty key is a key like any other")},
        {"not utf-8 \xff\xfe", std::string("\xc3\x28 \xf0\x28\x8c\x28")},
        {"one megabyte", std::string(1 << 20, 'x') + "end"},
    };
}

// Checks both getters: the one of the stored type returns the value, and the other returns its
// default instead of converting. A case must not hold 12345 or "default" itself, or a missing
// value would look like a correct one.
void ExpectHolds(const SettingsStore& store, const StoredCase& c) {
    SCOPED_TRACE("key: " + c.key.substr(0, 60));
    EXPECT_TRUE(store.HasKey(c.key));
    if (const int* number = std::get_if<int>(&c.value)) {
        EXPECT_EQ(store.GetInt(c.key, 12345), *number);
        EXPECT_EQ(store.GetString(c.key, "default"), "default");
    } else {
        EXPECT_EQ(store.GetString(c.key, "default"), std::get<std::string>(c.value));
        EXPECT_EQ(store.GetInt(c.key, 12345), 12345);
    }
}

TEST_F(SettingsStoreTest, ValuesRoundTripExactlyInMemoryAndThroughTheFile) {
    const std::vector<StoredCase> cases = HostileAndOrdinaryCases();
    {
        auto store = OpenStore();
        for (const StoredCase& c : cases) {
            if (const int* number = std::get_if<int>(&c.value)) {
                store->SetInt(c.key, *number);
            } else {
                store->SetString(c.key, std::get<std::string>(c.value));
            }
        }
        // This pass runs before Save, so it covers values that are still pending; the pass after
        // the reopen covers the same values as read from the file.
        for (const StoredCase& c : cases) {
            ExpectHolds(*store, c);
        }
        ASSERT_TRUE(store->Save());
    }
    // An equal count shows that the keys and values that look like SQL were stored as data: no row
    // was dropped, and no two keys, the empty one included, were merged.
    EXPECT_EQ(CountRows(path_), static_cast<int64_t>(cases.size()));
    auto reopened = OpenStore();
    for (const StoredCase& c : cases) {
        ExpectHolds(*reopened, c);
    }
    // A key that was not set must be reported as absent; without this, a HasKey that returned true
    // for everything would pass.
    EXPECT_FALSE(reopened->HasKey("settings"));
    EXPECT_THAT(log_.Messages(LogType::Error), ::testing::IsEmpty());
}

TEST_F(SettingsStoreTest, SettingAKeyAgainReplacesValueAndType) {
    {
        auto store = OpenStore();
        store->SetString("a", "12");
        store->SetInt("b", 7);
        store->Save();
        // Both rows already exist in the file with their old types, so the next Save has to
        // replace them. "a" goes from text to int and "b" from int to text, which covers both
        // directions.
        store->SetInt("a", 5);
        store->SetString("b", "seven");
        EXPECT_EQ(store->GetInt("a", -1), 5);
        EXPECT_EQ(store->GetString("a", "none"), "none");
        store->Save();
    }
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->GetInt("a", -1), 5);
    EXPECT_EQ(reopened->GetString("b", "none"), "seven");
    // The 7 saved first must not linger beside the new text, or GetInt would still find it.
    EXPECT_EQ(reopened->GetInt("b", -1), -1);
}

TEST_F(SettingsStoreTest, MissingKeysYieldTheDefault) {
    auto store = OpenStore();
    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_EQ(store->GetInt("absent", 42), 42);
    EXPECT_EQ(store->GetString("absent", "fallback"), "fallback");
}

TEST_F(SettingsStoreTest, StoredIntegerOutsideIntRangeYieldsTheDefault) {
    {
        auto store = OpenStore();
        store->SetInt("wide", 1);
        store->SetInt("narrow", 3);
        store->Save();
    }
    // 1099511627776 is 2^40, far above INT_MAX. Its low 32 bits are all zero, so a plain narrowing
    // to int would give 0, which the expected -9 tells apart from the default.
    RunSql(path_, "UPDATE settings SET int_value = 1099511627776 WHERE key = 'wide'");
    auto reopened = OpenStore();
    EXPECT_TRUE(reopened->HasKey("wide"));
    EXPECT_EQ(reopened->GetInt("wide", -9), -9);
    // One value out of range must not spoil the other rows.
    EXPECT_EQ(reopened->GetInt("narrow", -9), 3);
}

TEST_F(SettingsStoreTest, DeletionsReachTheFileOnlyWhenSaved) {
    {
        auto store = OpenStore();
        store->SetInt("kept", 1);
        store->SetInt("deleted", 2);
        store->SetString("deleted then set", "old");
        store->Save();
        store->DeleteKey("deleted");
        store->DeleteKey("deleted then set");
        // The last change to a key wins: the earlier deletion must not remove the new value when
        // both are saved together.
        store->SetString("deleted then set", "new");
        // Deleting a key that is neither in memory nor in the file must not make the Save below
        // fail.
        store->DeleteKey("never existed");
        EXPECT_FALSE(store->HasKey("deleted"));
        EXPECT_TRUE(store->Save());
    }
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->GetInt("kept", 0), 1);
    EXPECT_FALSE(reopened->HasKey("deleted"));
    EXPECT_EQ(reopened->GetString("deleted then set", ""), "new");
    EXPECT_FALSE(reopened->HasKey("never existed"));
}

TEST_F(SettingsStoreTest, DeleteAllThenWritesKeepsOnlyTheNewWrites) {
    {
        auto store = OpenStore();
        store->SetInt("a", 1);
        store->SetString("b", "two");
        store->Save();
        // The clearing has to reach the file before the write of "c" that follows it. In the other
        // order "c" would be lost, and without it the rows of "a" and "b" would remain and the
        // final count would be 3.
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("a"));
        store->SetInt("c", 3);
        store->Save();
    }
    auto reopened = OpenStore();
    EXPECT_FALSE(reopened->HasKey("a"));
    EXPECT_FALSE(reopened->HasKey("b"));
    EXPECT_EQ(reopened->GetInt("c", 0), 3);
    EXPECT_EQ(CountRows(path_), 1);
}

TEST_F(SettingsStoreTest, ChangesWithoutSaveAreLostOnReopen) {
    {
        auto store = OpenStore();
        store->SetInt("saved", 1);
        store->SetString("text", "saved");
        store->Save();
        store->SetInt("saved", 2);
        store->SetInt("unsaved", 3);
        store->DeleteKey("text");
        // Three keys have changed since the last Save, each in its own way: "saved" was
        // overwritten, "unsaved" is new and "text" was deleted. Each counts once.
        EXPECT_EQ(store->PendingChangeCount(), 3u);
    }
    {
        auto reopened = OpenStore();
        EXPECT_EQ(reopened->GetInt("saved", 0), 1);
        EXPECT_FALSE(reopened->HasKey("unsaved"));
        EXPECT_EQ(reopened->GetString("text", ""), "saved");
        // No Save follows, so closing the store must drop the clearing as well; the last reopen
        // still finds the saved 1.
        reopened->DeleteAll();
    }
    auto again = OpenStore();
    EXPECT_EQ(again->GetInt("saved", 0), 1);
}

TEST_F(SettingsStoreTest, SaveWithNothingPendingSucceeds) {
    auto store = OpenStore();
    EXPECT_EQ(store->PendingChangeCount(), 0u);
    EXPECT_TRUE(store->Save());
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(store->PendingChangeCount(), 0u);
    EXPECT_TRUE(store->Save());
}

TEST_F(SettingsStoreTest, MissingDirectoriesAreCreated) {
    const std::string nested = (dir_ / "one/two/three/settings.db").string();
    {
        SettingsStore store(nested, clock_);
        EXPECT_TRUE(store.IsOpen());
        store.SetString("k", "v");
        ASSERT_TRUE(store.Save());
    }
    SettingsStore reopened(nested, clock_);
    EXPECT_EQ(reopened.GetString("k", ""), "v");
    EXPECT_THAT(log_.Messages(LogType::Error), ::testing::IsEmpty());
}

TEST_F(SettingsStoreTest, FileUsesWriteAheadLogging) {
    auto store = OpenStore();
    store->SetInt("a", 1);
    store->Save();
    // The header's read and write version bytes are 2 for a WAL database.
    const std::string header = ReadFile(path_).substr(0, 20);
    // Bytes 18 and 19 are indexed below, so a file shorter than 20 bytes has to end the test here.
    ASSERT_EQ(header.size(), 20u);
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
}

TEST_F(SettingsStoreTest, EmptyPathIsRejected) {
    // An empty path is refused, not taken as a wish for a store without a file; the default
    // constructor is the way to get one.
    EXPECT_THROW(SettingsStore("", clock_), System::ArgumentException);
}

TEST(SettingsStoreMemoryTest, MemoryOnlyStoreWorksAndNeverWrites) {
    SettingsStore store;
    store.SetInt("a", 1);
    store.SetString("b", "two");
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetString("b", ""), "two");
    // Having no file is normal for this store, so Save succeeds although IsOpen is false. A store
    // with a path it cannot reach returns false from Save instead.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(store.Path().empty());
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
}

// ---- Unusable files are set aside -------------------------------------------------------------------

// Fills a settings database with enough rows to span many pages.
void WriteManyRows(const std::string& path, const IClock& clock) {
    // The store is closed on return, and closing the last connection moves the WAL into the main
    // file. Callers depend on that when they go on to read, cut or overwrite the main file alone.
    SettingsStore store(path, clock);
    for (int i = 0; i < 400; ++i) {
        // The 400 values of 200 bytes come to 80,000 bytes, about 20 pages of 4096. The letter
        // follows the number, so key1 holds 200 times 'b', which the newer-build test compares
        // against.
        store.SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    }
    ASSERT_TRUE(store.Save());
}

void Truncate(const std::string& path, uintmax_t size) {
    fs::resize_file(path, size);
}

struct UnusableCase {
    // Also becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // Leaves something unusable at the path. The clock is passed along for cases that first write
    // a proper database through a store.
    std::function<void(const std::string& path, const IClock& clock)> make;
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter;
// otherwise it would dump the raw bytes of the struct.
void PrintTo(const UnusableCase& c, std::ostream* out) {
    *out << c.name;
}

// After a downgrade the file belongs to a newer build: it is read where it can be and never set aside or
// written, so going back to the newer build finds every setting it had.
TEST_F(SettingsStoreTest, AFileOfANewerBuildIsReadAndKeptUnchanged) {
    WriteManyRows(path_, clock_);
    // The extra column makes the table differ from what this build creates, yet its rows must
    // still be readable. Version 2 is one above this build's 1.
    RunSql(path_, "ALTER TABLE settings ADD COLUMN added_later TEXT; PRAGMA user_version = 2;");
    // Taken after the SQL has run and its connection has closed, so that the comparison at the end
    // sees only what the store did.
    const std::string original = ReadFile(path_);
    {
        auto store = OpenStore();
        EXPECT_EQ(store->GetString("key1", ""), std::string(200, 'b'));
        const std::vector<std::string> errors = log_.Messages(LogType::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0],
                    HasSubstr("written by a newer build (schema version 2, newer than this build's 1)"));
        EXPECT_THAT(errors[0], HasSubstr("400 settings were read"));
        store->SetString("key1", "changed by the older build");
        EXPECT_FALSE(store->Save());
        EXPECT_FALSE(store->Save());
        EXPECT_EQ(store->GetString("key1", ""), "changed by the older build") << "the change lives in memory";
        EXPECT_EQ(log_.Messages(LogType::Error).size(), 1u) << "said once, not at every save";
    }
    // Compares every byte, so a change to the header or schema would show as well as a changed
    // setting.
    EXPECT_EQ(ReadFile(path_), original);
    for (const auto& entry : fs::directory_iterator(fs::path(path_).parent_path())) {
        EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(QueryInt(path_, "PRAGMA user_version"), 2);
}

// Each parameter runs with a newly built fixture, so every case has its own directory and an empty
// log.
class SettingsStoreUnusableFileTest : public SettingsStoreTest,
                                      public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(SettingsStoreUnusableFileTest, IsSetAsideWithAnErrorAndAFreshStoreWorks) {
    GetParam().make(path_, clock_);
    const bool wasDirectory = fs::is_directory(path_);
    // Read before the store opens, since opening moves the file away. A directory has no bytes to
    // read, so its content is not compared.
    const std::string original = wasDirectory ? "" : ReadFile(path_);
    const std::string aside = path_ + ".corrupt-20260101T000000";
    {
        auto store = OpenStore();
        EXPECT_TRUE(store->IsOpen());
        // The cases built with WriteManyRows did hold key1. Its absence shows that the new store
        // starts empty and takes over nothing from the damaged file.
        EXPECT_FALSE(store->HasKey("key1"));
        const std::vector<std::string> errors = log_.Messages(LogType::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr("\"" + path_ + "\" is corrupt"));
        EXPECT_THAT(errors[0], HasSubstr("moved it to \"" + aside + "\""));
        store->SetString("fresh", "works");
        EXPECT_TRUE(store->Save());
    }
    ASSERT_TRUE(fs::exists(aside));
    if (!wasDirectory) {
        EXPECT_EQ(ReadFile(aside), original) << "the set-aside file must be kept as found";
    }
    // Drops the expected error, so the last check sees only what the reopening logs. That
    // reopening must accept the replacement file without setting it aside too.
    log_.Clear();
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->GetString("fresh", ""), "works");
    EXPECT_THAT(log_.Messages(LogType::Error), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsStoreUnusableFileTest,
    ::testing::Values(
        UnusableCase{"GarbageBytes",
                     [](const std::string& path, const IClock&) {
                         std::string bytes;
                         for (int i = 0; i < 8192; ++i) {
                             // A fixed formula gives the same bytes in every run. They start 7,
                             // 138, 18, which is not the text that opens an SQLite file.
                             bytes.push_back(static_cast<char>((i * 131 + 7) % 251));
                         }
                         WriteFile(path, bytes);
                     }},
        UnusableCase{"TextFile",
                     [](const std::string& path, const IClock&) {
                         WriteFile(path, "setting_sounds=1\nsetting_music=0\n");
                     }},
        UnusableCase{"UnrelatedSchema",
                     [](const std::string& path, const IClock&) {
                         // A valid database that merely belongs to something else: it opens
                         // without trouble, so the schema has to give it away.
                         RunSql(path,
                                "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);"
                                "INSERT INTO users(name) VALUES('someone');");
                     }},
        UnusableCase{"SettingsTableWithOtherColumns",
                     [](const std::string& path, const IClock&) {
                         // Table name and version both match, so only a look at the columns can
                         // reject this file.
                         RunSql(path,
                                "CREATE TABLE settings(key TEXT, value BLOB); PRAGMA user_version = 1;");
                     }},
        UnusableCase{"SchemaVersionNoBuildWrote",
                     [](const std::string& path, const IClock& clock) {
                         WriteManyRows(path, clock);
                         // The rows stay intact; the version alone must be enough to reject the
                         // file. A higher version is treated differently: that file is kept and
                         // read.
                         RunSql(path, "PRAGMA user_version = 0;");
                     }},
        UnusableCase{"TruncatedToHalf",
                     [](const std::string& path, const IClock& clock) {
                         WriteManyRows(path, clock);
                         // The header survives and still describes the full size, but the later
                         // pages are gone.
                         Truncate(path, fs::file_size(path) / 2);
                     }},
        UnusableCase{"TruncatedInsideHeader",
                     [](const std::string& path, const IClock& clock) {
                         WriteManyRows(path, clock);
                         // An SQLite header is 100 bytes long, so 60 bytes end in the middle of
                         // it.
                         Truncate(path, 60);
                     }},
        UnusableCase{"DamagedPages",
                     [](const std::string& path, const IClock& clock) {
                         WriteManyRows(path, clock);
                         std::string bytes = ReadFile(path);
                         // Starts 8 bytes into the second page, at offset 4104, and overwrites 64
                         // bytes there and in each later page. The first page, with the header and
                         // schema, stays intact, so the file still looks like a settings database.
                         // The step assumes pages of 4096 bytes.
                         for (size_t i = 4096 + 8; i < bytes.size(); i += 4096) {
                             for (size_t j = 0; j < 64 && i + j < bytes.size(); ++j) {
                                 bytes[i + j] = static_cast<char>(0xA5);
                             }
                         }
                         WriteFile(path, bytes);
                     }},
        // Reading every row never touches the key index, so only the integrity check can notice this.
        UnusableCase{"DamagedKeyIndex",
                     [](const std::string& path, const IClock& clock) {
                         WriteManyRows(path, clock);
                         // SQLite gives this name to the index it creates by itself for a key
                         // constraint, and dbstat tells which pages belong to it.
                         const int64_t page = QueryInt(
                             path,
                             "SELECT min(pageno) FROM dbstat WHERE name = 'sqlite_autoindex_settings_1'");
                         const int64_t pageSize = QueryInt(path, "PRAGMA page_size");
                         // QueryInt returns -1 when dbstat is not built into SQLite or the index
                         // has another name, and page 1 holds the schema. Either would make the
                         // offset below wrong.
                         ASSERT_GT(page, 1);
                         std::string bytes = ReadFile(path);
                         // Pages are numbered from 1, so page 3 of 4096 bytes starts at offset
                         // 8192. The first byte of such a page gives its type.
                         bytes[static_cast<size_t>((page - 1) * pageSize)] = 0;  // an invalid page type
                         WriteFile(path, bytes);
                     }},
        UnusableCase{"DirectoryInItsPlace", [](const std::string& path,
                                               const IClock&) { fs::create_directories(path + "/inside"); }}),
    [](const ::testing::TestParamInfo<UnusableCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SettingsStoreTest, SetAsideTakesTheWalAndShmFilesAlong) {
    WriteFile(path_, std::string(4096, 'g'));
    // Both companions must move with the main file: left behind, they would sit beside the fresh
    // database under the names SQLite looks for.
    WriteFile(path_ + "-wal", "old wal");
    WriteFile(path_ + "-shm", "old shm");
    const std::string aside = path_ + ".corrupt-20260101T000000";
    {
        auto store = OpenStore();
        store->SetInt("a", 1);
        EXPECT_TRUE(store->Save());
    }
    EXPECT_EQ(ReadFile(aside + "-wal"), "old wal");
    // The -shm file is only an index that SQLite rebuilds while looking at the file, so its bytes may change.
    EXPECT_TRUE(fs::exists(aside + "-shm"));
    EXPECT_EQ(OpenStore()->GetInt("a", 0), 1);
}

TEST_F(SettingsStoreTest, SecondSetAsideInTheSameSecondKeepsTheFirst) {
    WriteFile(path_, "first garbage");
    // The returned store is dropped at once. Opening it sets the garbage aside, and closing it
    // frees the path for the second round.
    OpenStore();
    WriteFile(path_, "second garbage");
    OpenStore();
    EXPECT_EQ(ReadFile(path_ + ".corrupt-20260101T000000"), "first garbage");
    // The manual clock does not advance, so both names carry the same timestamp and the second
    // needs a suffix. Without one it would overwrite the first file.
    EXPECT_EQ(ReadFile(path_ + ".corrupt-20260101T000000-2"), "second garbage");
    EXPECT_EQ(log_.Messages(LogType::Error).size(), 2u);
}

TEST_F(SettingsStoreTest, SetAsideNameUsesTheClocksUtcTime) {
    // The first number is midnight in milliseconds; 13:04:05 adds 47,045 seconds and then 999 ms.
    // The name must end in 130405, because the fraction is cut off; rounding would give 130406.
    ManualClock later(1'767'225'600'000 + ((13 * 60 + 4) * 60 + 5) * 1000LL + 999);  // 13:04:05.999 UTC
    WriteFile(path_, "garbage");
    SettingsStore store(path_, later);
    EXPECT_TRUE(fs::exists(path_ + ".corrupt-20260101T130405"));
}

// ---- Failures keep the changes for a later Save ----------------------------------------------------

// Caps the size of files this process may write, so writes fail the way they do on a full disk.
class FileSizeLimit {
  public:
    // The limit covers the whole process, not just the settings file, so keep the scope of this
    // object down to the call that should fail.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Without this the kernel kills the process instead of failing the write.
        savedHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Lowers only the soft limit. An unprivileged process cannot raise its hard limit again,
        // so the destructor could not undo a change to that.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the old signal handling returns; the other way round, a write
        // in between could still kill the process.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, savedHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t savedHandler_;
};

TEST_F(SettingsStoreTest, FailedSaveLogsKeepsChangesAndALaterSaveWritesThem) {
    const std::string big(1 << 20, 'b');
    auto store = OpenStore();
    store->SetString("before", "saved");
    // The file exists and is in use before the limit applies, so the failure below happens in Save
    // and not while opening.
    ASSERT_TRUE(store->Save());
    store->SetString("big", big);
    store->DeleteKey("before");
    {
        // Room for 256 KiB, while the pending value alone needs 1 MiB.
        FileSizeLimit limit(256 * 1024);
        EXPECT_FALSE(store->Save());
    }
    const std::vector<std::string> errors = log_.Messages(LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Could not save settings to \"" + path_ + "\""));
    EXPECT_THAT(errors[0], HasSubstr("2 unsaved changes are kept"));
    // The two changes are the new "big" and the deletion of "before"; a failed Save must drop
    // neither.
    EXPECT_EQ(store->PendingChangeCount(), 2u);
    EXPECT_EQ(store->GetString("big", ""), big);
    {
        // A second store reads the file while the first is still open with its changes pending, so
        // it shows what is really on disk.
        SettingsStore meanwhile(path_, clock_);
        EXPECT_EQ(meanwhile.GetString("before", ""), "saved")
            << "a failed save must leave the last saved state";
        EXPECT_FALSE(meanwhile.HasKey("big"));
    }
    // The limit ended with its scope and nothing was set again, so this Save has to work from the
    // changes that were kept.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(store->PendingChangeCount(), 0u);
    store.reset();
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->GetString("big", ""), big);
    EXPECT_FALSE(reopened->HasKey("before"));
}

TEST_F(SettingsStoreTest, StoreThatCannotOpenWorksInMemoryAndMergesWhenTheFileBecomesReachable) {
    const std::string blocker = (dir_ / "data").string();
    WriteFile(blocker, "a file where the directory should be");
    // The path leads through a regular file, so the directory it needs cannot be created and the
    // open fails.
    const std::string path = blocker + "/settings.db";
    SettingsStore store(path, clock_);
    EXPECT_FALSE(store.IsOpen());
    ASSERT_EQ(log_.Messages(LogType::Error).size(), 1u);
    EXPECT_THAT(log_.Messages(LogType::Error)[0],
                HasSubstr("Could not open settings database \"" + path + "\""));

    store.SetInt("changed", 2);
    store.SetInt("new", 3);
    // The deletion is recorded although this store has not seen the key, since the unreachable
    // file may hold it. With the two sets that makes three pending changes.
    store.DeleteKey("deleted");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.PendingChangeCount(), 3u);

    // Another run has meanwhile written the file this store could not reach.
    fs::remove(blocker);
    {
        SettingsStore other(path, clock_);
        other.SetInt("old", 1);
        other.SetInt("changed", 1);
        other.SetInt("deleted", 1);
        ASSERT_TRUE(other.Save());
    }
    // Save tries the open again, then lays its pending changes over what the file holds: "changed"
    // goes from 1 to 2, "new" is added and "deleted" disappears.
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.IsOpen());
    // The store must also take in the rows it could not read at the start, so "old" becomes
    // visible without a reopen.
    EXPECT_EQ(store.GetInt("old", 0), 1);
    SettingsStore reopened(path, clock_);
    EXPECT_EQ(reopened.GetInt("old", 0), 1);
    EXPECT_EQ(reopened.GetInt("changed", 0), 2);
    EXPECT_EQ(reopened.GetInt("new", 0), 3);
    EXPECT_FALSE(reopened.HasKey("deleted"));
}

TEST_F(SettingsStoreTest, DeleteAllBeforeTheFileWasReachableClearsIt) {
    const std::string blocker = (dir_ / "data").string();
    WriteFile(blocker, "x");
    const std::string path = blocker + "/settings.db";
    SettingsStore store(path, clock_);
    // There is nothing in memory to delete yet, but the clearing must be remembered for the file.
    // The later Save then removes "stale", which this store has not seen, and still keeps "after",
    // which was set after the clearing.
    store.DeleteAll();
    store.SetInt("after", 1);
    fs::remove(blocker);
    {
        SettingsStore other(path, clock_);
        other.SetInt("stale", 1);
        ASSERT_TRUE(other.Save());
    }
    ASSERT_TRUE(store.Save());
    SettingsStore reopened(path, clock_);
    EXPECT_FALSE(reopened.HasKey("stale"));
    EXPECT_EQ(reopened.GetInt("after", 0), 1);
}

}  // namespace
}  // namespace Platform
