// A save reported as done must survive a power loss: the store's write-ahead log is synced before Save
// returns. A kill cannot show this (the page cache outlives the process), so a file layer under SQLite counts
// the syncs.
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/settings/settings_store.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// Puts a thin layer between SQLite and the default file system, and uses it to check that a
// settings save reaches the disk. CountingVfs registers itself as SQLite's default file system, so
// databases opened while it lives get their files from Open. Open wraps each real file in a
// CountingFile and notes whether it is a write-ahead log. Write and Sync then raise the two global
// counters for log files, and every call is forwarded to the real file. The test compares the
// counters before and after each Save, so the layer must be registered before the store opens its
// database.
std::atomic<int> g_walSyncs{0};
std::atomic<int> g_walWrites{0};
sqlite3_vfs* g_real = nullptr;

// A file of the layer: SQLite's own file, then what the layer needs to forward to it.
struct CountingFile {
    // Must stay the first member: SQLite only knows a sqlite3_file pointer, and the casts in this
    // layer rely on both structs starting at the same address.
    sqlite3_file base;
    bool isWal;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<CountingFile*>(file)->real;
}

int Close(sqlite3_file* file) {
    sqlite3_file* real = Real(file);
    // The real file is closed before its memory is released. That memory came from sqlite3_malloc
    // in Open, so it is freed here, while the CountingFile itself belongs to SQLite.
    const int rc = real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
    sqlite3_free(real);
    return rc;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // Counted before forwarding, so the counter shows attempts; whether they succeeded is told by
    // the code SQLite gets back and, in the test, by the result of Save.
    if (reinterpret_cast<CountingFile*>(f)->isWal) {
        ++g_walWrites;
    }
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (reinterpret_cast<CountingFile*>(f)->isWal) {
        ++g_walSyncs;
    }
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
// SQLite keeps the index of the write-ahead log in shared memory, so these four forwards are what
// lets a database on this layer run in WAL mode.
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}

// Version 2: no memory-mapped reads, so SQLite reads through xRead and nothing bypasses the layer.
const sqlite3_io_methods kMethods = {2,
                                     &Close,
                                     &Read,
                                     &Write,
                                     &Truncate,
                                     &Sync,
                                     &FileSize,
                                     &Lock,
                                     &Unlock,
                                     &CheckReservedLock,
                                     &FileControl,
                                     &SectorSize,
                                     &DeviceCharacteristics,
                                     &ShmMap,
                                     &ShmLock,
                                     &ShmBarrier,
                                     &ShmUnmap,
                                     nullptr,
                                     nullptr};

int Open(sqlite3_vfs* /*vfs*/, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* counting = reinterpret_cast<CountingFile*>(file);
    // SQLite calls xClose only on a file whose pMethods is set, so with null here a failed open
    // never reaches Close with a half-built CountingFile.
    counting->base.pMethods = nullptr;
    // The real file system states how large its own file struct is, and SQLite reserves room for a
    // CountingFile only, so the real one needs a separate block.
    counting->real = static_cast<sqlite3_file*>(sqlite3_malloc(g_real->szOsFile));
    if (counting->real == nullptr) {
        return SQLITE_NOMEM;
    }
    std::memset(counting->real, 0, static_cast<size_t>(g_real->szOsFile));
    const int rc = g_real->xOpen(g_real, name, counting->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        sqlite3_free(counting->real);
        return rc;
    }
    // SQLite passes this flag when it opens the log, so writes to the main database or a rollback
    // journal leave the counters alone.
    counting->isWal = (flags & SQLITE_OPEN_WAL) != 0;
    // Set last, once everything the forwarding functions read is in place.
    counting->base.pMethods = &kMethods;
    return SQLITE_OK;
}

// The default file system under the counting files; everything but opening goes to it unchanged.
class CountingVfs {
  public:
    CountingVfs() {
        g_real = sqlite3_vfs_find(nullptr);
        // A copy, so deletion, path handling, randomness and time keep the real functions; only
        // the fields set below differ.
        vfs_ = *g_real;
        vfs_.zName = "counting";
        // SQLite allocates this many bytes for each file it hands to Open.
        vfs_.szOsFile = static_cast<int>(sizeof(CountingFile));
        vfs_.xOpen = &Open;
        // The copied link belongs to the real file system's place in SQLite's list and must not be
        // carried into the new entry.
        vfs_.pNext = nullptr;
        // The 1 makes this the default, which a database opened without naming a file system
        // receives.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~CountingVfs() {
        // SQLite keeps only the pointer to vfs_, so it has to leave the list before the member
        // dies; the real file system then becomes the default again.
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(g_real, 1);
    }

  private:
    sqlite3_vfs vfs_{};
};

TEST(SettingsSyncTest, EverySaveHasSyncedItsWriteAheadLogBeforeItReturns) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    const CountingVfs vfs;
    // Declared after vfs and so destroyed before it: the store closes its files while the layer is
    // still registered, and the directory is removed last.
    Platform::SettingsStore store((dir / "settings.db").string());
    for (int i = 0; i < 5; ++i) {
        // Both values change with i, so each round gives Save something new to write.
        store.SetInt("setting_sounds", i);
        store.SetString("user", "player " + std::to_string(i));
        // Read after the setters and right before Save, so syncs made while opening the database
        // or during earlier rounds cannot satisfy the check.
        const int syncsBefore = g_walSyncs.load();
        const int writesBefore = g_walWrites.load();
        ASSERT_TRUE(store.Save());
        // Checked apart from the sync, so a failure tells a save that wrote nothing from one that
        // wrote its log without syncing it.
        EXPECT_GT(g_walWrites.load(), writesBefore) << "save " << i << " wrote no log";
        EXPECT_GT(g_walSyncs.load(), syncsBefore) << "save " << i << " returned before its log was on disk";
    }
}

}  // namespace
