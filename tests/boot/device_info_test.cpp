/*
 * Checks the device strings built from the time zone, the locale variables and the screen size.
 * One test passes offsets in directly, the others change process-wide state (environment, screen
 * metrics) and read the result.
 */
#include "boot/device_info.h"
#include "platform/engine/screen_metrics.h"

#include <gtest/gtest.h>

#include "platform/device/scoped_env.h"

namespace Framework {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// Minutes are dropped toward zero while the sign comes from the whole offset, so minus 30 minutes
// reads "GMT-0" and 5:45 reads "GMT+5".
TEST(DeviceInfoTest, TimezoneShowsTheSignAndWholeHours) {
    const struct {
        seconds offset;
        const char* text;
    } cases[] = {
        {hours(0), "GMT+0"},
        {hours(8), "GMT+8"},
        {hours(5) + minutes(30), "GMT+5"},
        {hours(5) + minutes(45), "GMT+5"},
        {-(hours(3) + minutes(30)), "GMT-3"},
        {hours(-10), "GMT-10"},
        {hours(14), "GMT+14"},
        {-minutes(30), "GMT-0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceInfo::GetTimezone(c.offset), c.text) << c.offset.count();
    }
}

TEST(DeviceInfoTest, TimezoneAndLanguageFollowTheEnvironment) {
    TestSupport::ScopedEnv env;
    // POSIX writes TZ offsets as hours west of UTC, so 3:30 without a sign is UTC-3:30.
    env.Set("TZ", "<-0330>3:30");
    EXPECT_EQ(DeviceInfo::GetTimezone(), "GMT-3");
    env.Set("TZ", "Asia/Kolkata");
    EXPECT_EQ(DeviceInfo::GetTimezone(), "GMT+5");

    // Both variables outrank LANG in the POSIX locale order, so a value from the machine running
    // the test would hide the one set here.
    env.Unset("LC_ALL");
    env.Unset("LC_MESSAGES");
    env.Set("LANG", "en_US.UTF-8");
    EXPECT_EQ(DeviceInfo::GetLanguage(), "en-US");
    env.Set("LANG", "C");
    EXPECT_EQ(DeviceInfo::GetLanguage(), "");
    EXPECT_EQ(DeviceInfo::GetScreenResolution(), "1280x720");
}

TEST(DeviceInfoTest, ScreenResolutionIsTheScreensNotTheDesignSize) {
    Platform::ScreenMetrics::SetResolution(720, 1600);
    EXPECT_EQ(DeviceInfo::GetScreenResolution(), "720x1600");
    // The resolution is static and would outlive this test, while the one above expects 1280x720.
    Platform::ScreenMetrics::Reset();
}

}  // namespace
}  // namespace Framework
