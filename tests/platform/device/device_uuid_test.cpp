/*
 * Covers how a device UUID is made, checked, stored and read back. Get keeps one id per data
 * directory in a file and also caches it in the process, so the tests call ForgetCached to act as
 * a new process and force a read from disk. Content that is no UUID is set aside and replaced, and
 * where no file can be written the id lasts as long as the cache.
 */
#include "platform/device/device_uuid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;
using TestSupport::LogCapture;
using TestSupport::ReadFile;
using TestSupport::TempDir;
using TestSupport::WriteFile;

// The cache belongs to the process, not to the fixture, so it is emptied on both sides of a test
// to keep ids from leaking into the next one.
class DeviceUuidTest : public ::testing::Test {
  protected:
    void SetUp() override { DeviceUuid::ForgetCached(); }
    void TearDown() override { DeviceUuid::ForgetCached(); }

    TempDir dir_;
    LogCapture log_;
};

TEST_F(DeviceUuidTest, GeneratedUuidsAreRandomVersionFour) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const std::string uuid = DeviceUuid::Generate();
        ASSERT_TRUE(DeviceUuid::IsWellFormed(uuid)) << uuid;
        // In the 36-character layout index 14 is the version digit. Index 19 carries the variant,
        // whose top two bits are 10, which leaves 8, 9, a or b.
        EXPECT_EQ(uuid[14], '4');
        EXPECT_NE(std::string("89ab").find(uuid[19]), std::string::npos) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST_F(DeviceUuidTest, WellFormedMeansTheCanonicalLayout) {
    EXPECT_TRUE(DeviceUuid::IsWellFormed("123e4567-e89b-42d3-a456-426614174000"));
    EXPECT_TRUE(DeviceUuid::IsWellFormed("123E4567-E89B-42D3-A456-426614174000"));
    // In order: empty, no hyphens, one digit short, one digit too many, an underscore for the last
    // hyphen, and a first character that is not hexadecimal.
    for (const char* bad : {"", "123e4567e89b42d3a456426614174000", "123e4567-e89b-42d3-a456-42661417400",
                            "123e4567-e89b-42d3-a456-4266141740000", "123e4567-e89b-42d3-a456_426614174000",
                            "g23e4567-e89b-42d3-a456-426614174000"}) {
        EXPECT_FALSE(DeviceUuid::IsWellFormed(bad)) << bad;
    }
}

TEST_F(DeviceUuidTest, MadeOnceAndKeptAcrossRestarts) {
    const std::string first = DeviceUuid::Get(dir_.Str());
    ASSERT_TRUE(DeviceUuid::IsWellFormed(first));
    EXPECT_EQ(ReadFile(dir_ / "device_uuid"), first + "\n");
    EXPECT_EQ(DeviceUuid::Get(dir_.Str()), first);

    DeviceUuid::ForgetCached();  // a new process
    EXPECT_EQ(DeviceUuid::Get(dir_.Str()), first);

    TempDir other;
    // The first id is still cached here, so this fails if the cache ignores which directory was
    // asked for.
    EXPECT_NE(DeviceUuid::Get(other.Str()), first);
    EXPECT_EQ(log_.Count(LogType::Warning), 0u);
}

TEST_F(DeviceUuidTest, AKeptUuidIsReadInItsCanonicalForm) {
    WriteFile(dir_ / "device_uuid", "  123E4567-E89B-42D3-A456-426614174000\r\n");
    EXPECT_EQ(DeviceUuid::Get(dir_.Str()), "123e4567-e89b-42d3-a456-426614174000");
}

TEST_F(DeviceUuidTest, ACorruptFileIsSetAsideAndReplacedOnce) {
    WriteFile(dir_ / "device_uuid", "not-a-uuid\x01\xff");
    const std::string made = DeviceUuid::Get(dir_.Str());
    ASSERT_TRUE(DeviceUuid::IsWellFormed(made));
    EXPECT_EQ(log_.Count(LogType::Warning, "does not hold a UUID"), 1u);
    EXPECT_EQ(ReadFile(dir_ / "device_uuid.broken"), "not-a-uuid\x01\xff");

    // The second read must find the replacement on disk, so the id is the same and the warning
    // count stays at 1.
    DeviceUuid::ForgetCached();
    EXPECT_EQ(DeviceUuid::Get(dir_.Str()), made);
    EXPECT_EQ(log_.Count(LogType::Warning, "does not hold a UUID"), 1u);
}

TEST_F(DeviceUuidTest, AnEmptyOrHugeFileIsCorruptToo) {
    WriteFile(dir_ / "device_uuid", "");
    EXPECT_TRUE(DeviceUuid::IsWellFormed(DeviceUuid::Get(dir_.Str())));

    TempDir other;
    // A valid UUID is followed by 4096 blanks and an "x". A reader that looked at the start alone
    // and trimmed it would accept the file.
    WriteFile(other / "device_uuid", "123e4567-e89b-42d3-a456-426614174000" + std::string(4096, ' ') + "x");
    EXPECT_NE(DeviceUuid::Get(other.Str()), "123e4567-e89b-42d3-a456-426614174000");
}

TEST_F(DeviceUuidTest, WithoutAWritableDirectoryTheUuidLastsForTheRun) {
    // A regular file in the place of a parent directory makes creation fail even for root, whom
    // permission bits would not stop.
    WriteFile(dir_ / "blocker", "a file where the data directory should be");
    const std::string dataDir = (dir_ / "blocker" / "data").string();
    const std::string uuid = DeviceUuid::Get(dataDir);
    EXPECT_TRUE(DeviceUuid::IsWellFormed(uuid));
    EXPECT_EQ(DeviceUuid::Get(dataDir), uuid);
    EXPECT_EQ(log_.Count(LogType::Warning, "lasts for this run only"), 1u);

    const std::string noDir = DeviceUuid::Get("");
    EXPECT_TRUE(DeviceUuid::IsWellFormed(noDir));
}

}  // namespace
}  // namespace Platform
