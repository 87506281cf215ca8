/*
 * Checks memory figures from the running system, the parser for kernel memory text, and disk space
 * queries. Live figures vary between machines, so they are only compared with zero and with each
 * other, while the parser gets fixed text and exact results.
 */
#include "platform/device/system_info.h"

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "platform/device/disk_space.h"
#include "support/temp_dir.h"

namespace Platform {
namespace {

TEST(SystemInfoTest, KernelFiguresAreSane) {
    const int total = SystemInfo::SystemMemorySize();
    const int available = SystemInfo::AvailableMemory();
    const int used = SystemInfo::UsedMemory();
    EXPECT_GT(total, 0);
    EXPECT_GT(available, 0);
    EXPECT_LE(available, total);
    EXPECT_GT(used, 0);
    EXPECT_LT(used, total);
}

TEST(SystemInfoTest, ReadsKibFieldsAndRefusesMalformedLines) {
    const std::string meminfo =
        "MemTotal:       16314208 kB\nMemFree:         1200000 kB\nMemAvailable:    8388608 kB\n"
        "HugePages_Total:       0\n";
    // The result stays in kB as written, without conversion. A line with no unit, such as
    // HugePages_Total, is accepted too.
    EXPECT_EQ(SystemInfo::ParseKibField(meminfo, "MemTotal"), 16314208);
    EXPECT_EQ(SystemInfo::ParseKibField(meminfo, "MemAvailable"), 8388608);
    EXPECT_EQ(SystemInfo::ParseKibField(meminfo, "HugePages_Total"), 0);
    // A field name that is only the start of another one must not match it.
    EXPECT_EQ(SystemInfo::ParseKibField(meminfo, "Mem"), std::nullopt);
    EXPECT_EQ(SystemInfo::ParseKibField(meminfo, "SwapTotal"), std::nullopt);
    // Refused in turn are a missing number, letters, a negative value, another unit, a number too
    // large for the result type, and empty text.
    for (const char* bad : {"VmRSS:\n", "VmRSS: abc kB\n", "VmRSS: -5 kB\n", "VmRSS: 12 MB\n",
                            "VmRSS: 99999999999999999999999 kB\n", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(SystemInfo::ParseKibField(bad, "VmRSS"), std::nullopt);
    }
    // The field may stand on a later line, be padded with tabs and spaces, and end without a
    // newline.
    EXPECT_EQ(SystemInfo::ParseKibField("Name: x\nVmRSS:\t  2048 kB", "VmRSS"), 2048);
}

TEST(DiskSpaceTest, ReportsTheFileSystemOfTheDirectory) {
    TestSupport::TempDir dir;
    const int64_t available = DiskSpace::Available(dir.Str());
    const int64_t total = DiskSpace::Total(dir.Str());
    EXPECT_GT(available, 0);
    EXPECT_GT(total, 0);
    EXPECT_LE(available, total);
    // A directory that cannot be queried throws, so a caller cannot take the failure for a full
    // disk.
    EXPECT_THROW(DiskSpace::Available((dir / "missing").string()), System::IOException);
    EXPECT_THROW(DiskSpace::Total(""), System::IOException);
}

}  // namespace
}  // namespace Platform
