/*
 * Checks how the language and the time zone are derived from environment variables and system
 * files. Tables cover the conversion of single names, while the other tests set the variables
 * through ScopedEnv or build a small configuration directory of their own. The environment is
 * shared by the whole process, so a test that changes it has to do so through a ScopedEnv that
 * lives until its end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/device/locale_info.h"
#include "platform/device/scoped_env.h"
#include "platform/device/time_zone_info.h"
#include "support/temp_dir.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;
using TestSupport::ScopedEnv;
using TestSupport::TempDir;
using TestSupport::WriteFile;

// The text after a dot or "@" is dropped, the language becomes lower case and the region upper
// case, so "PT_br" gives "pt-BR". The accepted cases have a language of two or three letters and a
// region of two letters or three digits; C, POSIX and other shapes give no tag.
TEST(LocaleInfoTest, LocaleNamesBecomeLanguageTags) {
    const struct {
        const char* name;
        std::optional<std::string> tag;
    } cases[] = {
        {"en_US.UTF-8", "en-US"},
        {"de_AT.ISO-8859-15@euro", "de-AT"},
        {"pt", "pt"},
        {"PT_br", "pt-BR"},
        {"es_419.UTF-8", "es-419"},
        {"zh-TW", "zh-TW"},
        {"fil_PH", "fil-PH"},
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
        {"e_US", std::nullopt},
        {"english_US", std::nullopt},
        {"en_USA", std::nullopt},
        {"en_1", std::nullopt},
        {"../../etc", std::nullopt},
        {"en_US_x", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocaleInfo::TagFromLocaleName(c.name), c.tag) << c.name;
    }
}

TEST(LocaleInfoTest, TheFirstSetVariableDecides) {
    ScopedEnv env;
    env.Unset("LC_ALL");
    env.Unset("LC_MESSAGES");
    env.Unset("LANG");
    EXPECT_EQ(LocaleInfo::PreferredLanguage(), std::nullopt);
    // The variables are set from the lowest priority to the highest, so each step shows the new
    // one overriding those below it.
    env.Set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(LocaleInfo::PreferredLanguage(), "fr-FR");
    env.Set("LC_MESSAGES", "ja_JP.UTF-8");
    EXPECT_EQ(LocaleInfo::PreferredLanguage(), "ja-JP");
    env.Set("LC_ALL", "");  // empty counts as unset
    EXPECT_EQ(LocaleInfo::PreferredLanguage(), "ja-JP");
    env.Set("LC_ALL", "C");  // the C locale names no language, whatever LANG says
    EXPECT_EQ(LocaleInfo::PreferredLanguage(), std::nullopt);
}

// A leading colon and the zoneinfo directory, with its "posix" level, are stripped to leave the
// id. An absolute path outside that directory names no zone.
TEST(TimeZoneInfoTest, TzValuesNameTheirZone) {
    const struct {
        const char* tz;
        std::optional<std::string> id;
    } cases[] = {
        {"Europe/Berlin", "Europe/Berlin"},
        {":America/New_York", "America/New_York"},
        {"/usr/share/zoneinfo/Asia/Kolkata", "Asia/Kolkata"},
        {":/usr/share/zoneinfo/posix/Australia/Adelaide", "Australia/Adelaide"},
        {"EST5EDT", "EST5EDT"},
        {"UTC", "UTC"},
        {"", "UTC"},
        {"/etc/somewhere", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeZoneInfo::FromTzValue(c.tz), c.id) << c.tz;
    }
}

TEST(TimeZoneInfoTest, SystemConfigurationPrefersTheZoneFileOverTheLink) {
    TempDir etc;
    EXPECT_EQ(TimeZoneInfo::FromSystemConfig(etc.Path()), std::nullopt);

    fs::create_symlink("/usr/share/zoneinfo/America/Sao_Paulo", etc / "localtime");
    EXPECT_EQ(TimeZoneInfo::FromSystemConfig(etc.Path()), "America/Sao_Paulo");

    WriteFile(etc / "timezone", "  Pacific/Auckland \n");
    EXPECT_EQ(TimeZoneInfo::FromSystemConfig(etc.Path()), "Pacific/Auckland");

    // A zone file that holds just white space counts as absent, so the link decides again.
    WriteFile(etc / "timezone", "\n");
    EXPECT_EQ(TimeZoneInfo::FromSystemConfig(etc.Path()), "America/Sao_Paulo");
}

TEST(TimeZoneInfoTest, TzOverridesTheSystemAndDrivesTheOffset) {
    ScopedEnv env;
    env.Set("TZ", "Asia/Kolkata");
    EXPECT_EQ(TimeZoneInfo::DeviceTimeZoneId(), "Asia/Kolkata");
    // That is 19800 seconds. India keeps no daylight saving time, so the expected value does not
    // depend on the date of the run.
    EXPECT_EQ(TimeZoneInfo::LocalUtcOffset(), std::chrono::seconds(5 * 3600 + 1800));
    env.Set("TZ", "UTC");
    EXPECT_EQ(TimeZoneInfo::LocalUtcOffset(), std::chrono::seconds(0));
    // POSIX offsets count westwards, so 3:30 means behind UTC and the result is -12600 seconds.
    // The angle brackets allow a zone name with a sign and digits.
    env.Set("TZ", "<-0330>3:30");  // a POSIX rule, no database needed
    EXPECT_EQ(TimeZoneInfo::LocalUtcOffset(), std::chrono::seconds(-(3 * 3600 + 1800)));
}

}  // namespace
}  // namespace Platform
