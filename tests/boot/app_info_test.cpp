/*
 * Checks how AppInfo turns a small key=value text resource into the application's channel, market
 * link, official flag, analytics set and identifier. A test writes the resource into the fixture's
 * package directory, calls AppInfo::Initialize, and reads the outcome through the static getters
 * and the captured log. The file has to be written before Initialize, which is the step that reads
 * it. The settings are static and so shared between tests, which is why the fixture resets them at
 * its end. The last test needs no engine and compares the names, the parser and the type
 * description of Channel.
 */
#include "boot/app_info.h"

#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.h"

namespace Framework {
namespace {

using Platform::LogType;
using TestSupport::WriteFile;

class AppInfoTest : public TestSupport::EngineTest {
  protected:
    // Static values would otherwise carry over into whichever test runs next.
    ~AppInfoTest() override { AppInfo::ResetToDefaults(); }

    // The name chooses the resource, "appinfo" or the fallback "channel". The text has no effect
    // until the next Initialize.
    void Identity(const std::string& name, const std::string& text) {
        WriteFile(dir / "package" / "Resources" / (name + ".txt"), text);
    }
    void ExpectDefaults() {
        EXPECT_EQ(AppInfo::Channel(), Channel::Google);
        EXPECT_EQ(AppInfo::ChannelName(), "Google");
        EXPECT_EQ(AppInfo::MarketLink(), "");
        EXPECT_FALSE(AppInfo::IsOfficial());
        EXPECT_EQ(AppInfo::EnabledAnalytics(), AnalyticsType::All);
        EXPECT_EQ(AppInfo::Identifier(), "");
    }
};

TEST_F(AppInfoTest, ReadsEveryKeyAndLogsTheResult) {
    // The text mixes the tolerated variations: a byte order mark before the first key, blanks
    // around key and value, a carriage return at a line end, and "TRUE" in capitals.
    Identity("appinfo",
             "\xEF\xBB\xBF channel = Apple \r\n"
             "market_link=https://store.example/app?id=1&ref=a=b\n"
             "official=TRUE\n"
             "analytics = 3\n"
             "identifier=com.example.slots\n");
    AppInfo::Initialize();
    EXPECT_EQ(AppInfo::Channel(), Channel::Apple);
    EXPECT_EQ(AppInfo::ChannelName(), "Apple");
    // Only the first "=" splits: the value keeps the rest.
    EXPECT_EQ(AppInfo::MarketLink(), "https://store.example/app?id=1&ref=a=b");
    EXPECT_TRUE(AppInfo::IsOfficial());
    // The value is a set of bits: 3 is 1 + 2, here Adjust and AppsFlyer. In the test of bad values
    // 5 is 1 + 4, Adjust and Firebase.
    EXPECT_EQ(AppInfo::EnabledAnalytics(), AnalyticsType::Adjust | AnalyticsType::AppsFlyer);
    EXPECT_EQ(AppInfo::Identifier(), "com.example.slots");
    EXPECT_EQ(log.Count(LogType::Log,
                        "AppInfo: Apple | https://store.example/app?id=1&ref=a=b | official=True | "
                        "analytics=Adjust, AppsFlyer | id=com.example.slots"),
              1u);
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

// A name has to match in case and in full, and a number has to belong to an entry. Anything else
// gives Google and one error.
TEST_F(AppInfoTest, ChannelsAreMatchedExactlyByNameOrNumber) {
    const struct {
        const char* value;
        Channel channel;
        bool error;
    } cases[] = {
        {"Apple", Channel::Apple, false},
        {"0", Channel::Official, false},
        {"3", Channel::OfficialWebGL, false},
        {"OfficialWebGL", Channel::OfficialWebGL, false},
        {"apple", Channel::Google, true},
        {"GOOGLE", Channel::Google, true},
        {"9", Channel::Google, true},
        {"-1", Channel::Google, true},
        {"Apple, Google", Channel::Google, true},
        {"1.0", Channel::Google, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Each case counts its own errors, so those of the case before have to go.
        log.Clear();
        Identity("appinfo", std::string("channel=") + c.value + "\n");
        AppInfo::Initialize();
        EXPECT_EQ(AppInfo::Channel(), c.channel);
        // The name keeps the text from the file even when the channel falls back: "apple" gives
        // Channel::Google with the name "apple", and "0" stays "0".
        EXPECT_EQ(AppInfo::ChannelName(), c.value);
        EXPECT_EQ(
            log.Count(LogType::Error, std::string("AppInfo: 渠道名非法 \"") + c.value + "\"，回落 Google"),
            c.error ? 1u : 0u);
    }
}

TEST_F(AppInfoTest, BadValuesKeepTheEarlierValueWithAnError) {
    // Lines take effect in order, so a valid value is followed by bad ones for the same key. For
    // analytics the 5 has to survive 16, -1, x and an empty value.
    Identity("appinfo",
             "channel=Apple\nchannel=apple\n"
             "official=true\nofficial=yes\n"
             "analytics=5\nanalytics=16\nanalytics=-1\nanalytics=x\nanalytics=\n");
    AppInfo::Initialize();
    EXPECT_EQ(AppInfo::Channel(), Channel::Apple);
    // The channel itself stays Apple, but its name follows the last line.
    EXPECT_EQ(AppInfo::ChannelName(), "apple");
    EXPECT_TRUE(AppInfo::IsOfficial());
    EXPECT_EQ(AppInfo::EnabledAnalytics(), AnalyticsType::Adjust | AnalyticsType::Firebase);
    EXPECT_EQ(log.Count(LogType::Error, "AppInfo: 官方标识非法 \"yes\"，按 false"), 1u);
    for (const char* bad : {"\"16\"", "\"-1\"", "\"x\"", "\"\""}) {
        EXPECT_EQ(log.Count(LogType::Error, std::string("AppInfo: 分析启集非法 ") + bad + "，按全启"), 1u)
            << bad;
    }
}

TEST_F(AppInfoTest, AnalyticsOutOfRangeKeepsAllOn) {
    // Valid numbers run from 0 to 15. "15 " passes because the blank is trimmed, and "+0" because
    // a plus sign is accepted.
    for (const char* value : {"16", "-1", "15 ", "+0"}) {
        SCOPED_TRACE(value);
        Identity("appinfo", std::string("analytics=") + value);
        AppInfo::Initialize();
    }
    EXPECT_EQ(AppInfo::EnabledAnalytics(), AnalyticsType::None);  // the last one, "+0", is valid
    Identity("appinfo", "analytics=16");
    AppInfo::Initialize();
    // The previous run left None. Getting All here shows that Initialize starts again from the
    // defaults instead of keeping old values.
    EXPECT_EQ(AppInfo::EnabledAnalytics(), AnalyticsType::All);
    Identity("appinfo", "analytics=-1");
    AppInfo::Initialize();
    EXPECT_EQ(AppInfo::EnabledAnalytics(), AnalyticsType::All);
}

TEST_F(AppInfoTest, LinesWithoutAKeyAreIgnored) {
    // Covers an empty key, a line without "=", a key in the wrong case, blank lines and an unknown
    // key, all passed over without an error. The valid market_link at the end shows that reading
    // goes on after them.
    Identity(
        "appinfo",
        "=Apple\n  = Apple\nchannel Apple\nChannel=Apple\n\n   \nidentifier=\nunknown=1\nmarket_link=x\n");
    AppInfo::Initialize();
    EXPECT_EQ(AppInfo::Channel(), Channel::Google);
    EXPECT_EQ(AppInfo::ChannelName(), "Google");
    EXPECT_EQ(AppInfo::MarketLink(), "x");
    EXPECT_EQ(AppInfo::Identifier(), "");
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(AppInfoTest, FallsBackToTheChannelResourceThenToTheDefaults) {
    // With no appinfo resource yet, the channel resource is read. Once appinfo exists it takes
    // precedence, as the next step shows.
    Identity("channel", "channel=Official\n");
    AppInfo::Initialize();
    EXPECT_EQ(AppInfo::Channel(), Channel::Official);

    Identity("appinfo", "channel=Apple\n");
    AppInfo::Initialize();
    EXPECT_EQ(AppInfo::Channel(), Channel::Apple);

    // A blank identity file is as good as none, and leaves nothing of the earlier run.
    Identity("appinfo", " \n\t\n");
    // The channel resource still says Official here. The result is Google all the same, so a blank
    // appinfo leads to the defaults and not to the fallback resource.
    AppInfo::Initialize();
    ExpectDefaults();
    EXPECT_EQ(log.Count(LogType::Error,
                        "AppInfo: Resources/appinfo.txt 缺失（编辑器新克隆为常态），按缺省渠道 "
                        "Google/空链接/非官方/全分析启用 运行"),
              1u);
}

TEST_F(AppInfoTest, NoIdentityFileMeansDefaults) {
    // Values set by hand before the call show that Initialize clears them even when it finds
    // nothing to read.
    AppInfo::SetChannel(Channel::Apple);
    AppInfo::SetIdentifier("left over");
    AppInfo::Initialize();
    ExpectDefaults();
    EXPECT_EQ(log.Count(LogType::Error, "AppInfo: Resources/appinfo.txt 缺失"), 1u);
}

TEST(ChannelTest, NamesAndDescriptionAgree) {
    const Platform::TypeInfo& type = DescribeType(std::type_identity<Channel>{});
    EXPECT_EQ(type.fullName, "Framework.Channel");
    ASSERT_EQ(type.enumEntries.size(), 5u);
    // Each entry goes both ways, from value to name and from name to value, so the type
    // description, ToString and ParseChannel cannot drift apart unnoticed.
    for (const Platform::EnumEntry& entry : type.enumEntries) {
        EXPECT_EQ(ToString(static_cast<Channel>(entry.value)), entry.name);
        EXPECT_EQ(ParseChannel(entry.name), static_cast<Channel>(entry.value));
    }
    // A value without an entry is printed as its number.
    EXPECT_EQ(ToString(static_cast<Channel>(7)), "7");
}

}  // namespace
}  // namespace Framework
