/*
 * Checks that data files are created with access for their owner only, and that a file with wider
 * access is narrowed without losing its content. Files are produced through the settings store,
 * the service log and the append helper, then their permission bits are read from the file system.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/device/private_file.h"
#include "platform/sdk/service_log.h"
#include "platform/settings/settings_store.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// Returns only the nine read, write and execute bits; the file type bits in st_mode would
// otherwise spoil a comparison with 0600.
unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

class PrivateFileTest : public TestSupport::EngineTest {};

TEST_F(PrivateFileTest, DataFilesOfThePlayerAreReadableByTheUserOnly) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    {
        Platform::SettingsStore store((data / "settings.db").string());
        store.SetString("user", "a");
        ASSERT_TRUE(store.Save());
    }
    Platform::ServiceLog::Write("Test", "Call", nlohmann::json::object());
    ASSERT_TRUE(fs::exists(data / "service.log.jsonl"));
    for (const char* name : {"settings.db", "settings.db-wal", "service.log.jsonl"}) {
        // A side file of the database may be gone once the store is closed, so only files that
        // exist are checked.
        if (fs::exists(data / name)) {
            EXPECT_EQ(ModeOf(data / name), 0600u) << name;
        }
    }
}

TEST_F(PrivateFileTest, AFileAnOlderBuildLeftReadableIsTightenedAndKept) {
    TestSupport::WriteFile(dir / "service.log.jsonl", "{\"old\":1}\n");
    fs::permissions(dir / "service.log.jsonl", fs::perms(0644));
    ASSERT_TRUE(Platform::PrivateFile::Append((dir / "service.log.jsonl").string(), "{\"new\":2}\n"));
    EXPECT_EQ(ModeOf(dir / "service.log.jsonl"), 0600u);
    EXPECT_EQ(TestSupport::ReadFile(dir / "service.log.jsonl"), "{\"old\":1}\n{\"new\":2}\n");
    // The parent directory is not created; the failure comes back as false instead of an
    // exception.
    EXPECT_FALSE(Platform::PrivateFile::Prepare((dir / "missing-dir" / "x").string()));
}

}  // namespace
