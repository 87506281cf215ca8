#include "boot/app_info.h"

#include <array>
#include <cctype>
#include <charconv>

#include "base/ascii.h"
#include "platform/engine/resources.h"
#include "util/logger.h"

namespace Framework {
namespace {

struct ChannelEntry {
    Channel channel;
    const char* name;
};

// A channel missing from this table is absent from the type description, prints as a number and is
// refused by ParseChannel.
constexpr std::array<ChannelEntry, 5> kChannels = {{{Channel::Official, "Official"},
                                                    {Channel::Google, "Google"},
                                                    {Channel::Apple, "Apple"},
                                                    {Channel::OfficialWebGL, "OfficialWebGL"},
                                                    {Channel::Max, "Max"}}};

// Inclusive upper limit for the number accepted under the "analytics" key.
constexpr int kAnalyticsMax = static_cast<int>(AnalyticsType::All);

std::string_view Trim(std::string_view s) {
    // The set includes '\r', so files with CRLF line ends parse the same as those with LF.
    const size_t begin = s.find_first_not_of(" \t\r\n\v\f");
    if (begin == std::string_view::npos) {
        return {};
    }
    const size_t end = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(begin, end - begin + 1);
}

// A whole decimal integer with an optional sign, as the identity file writes numbers.
std::optional<int> ParseInt(std::string_view text) {
    // from_chars accepts a minus but no plus, so the plus is removed by hand. The second test
    // stops "+-5" from being read as -5.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters such as "12x"; a number outside the range of int
    // arrives as an error code.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> ParseBool(std::string_view text) {
    auto equalsIgnoringCase = [text](std::string_view word) { return Ascii::EqualsIgnoringCase(text, word); };
    if (equalsIgnoringCase("true")) {
        return true;
    }
    if (equalsIgnoringCase("false")) {
        return false;
    }
    return std::nullopt;
}

std::string Quoted(const std::string& value) {
    return "\"" + value + "\"";
}

}  // namespace

const Platform::TypeInfo& DescribeType(std::type_identity<Channel>) {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const Platform::TypeInfo type = [] {
        std::vector<Platform::EnumEntry> entries;
        for (const ChannelEntry& entry : kChannels) {
            entries.push_back({entry.name, static_cast<int64_t>(entry.channel)});
        }
        return Platform::DescribeEnum<Channel>("Framework.Channel", std::move(entries));
    }();
    return type;
}

std::string ToString(Channel channel) {
    for (const ChannelEntry& entry : kChannels) {
        if (entry.channel == channel) {
            return entry.name;
        }
    }
    return std::to_string(static_cast<int>(channel));
}

std::optional<Channel> ParseChannel(std::string_view text) {
    for (const ChannelEntry& entry : kChannels) {
        if (text == entry.name) {
            return entry.channel;
        }
    }
    // Names are tried first, then numbers: "2" gives Apple, while "7" is a valid integer but
    // matches no entry and gives nothing.
    const std::optional<int> number = ParseInt(text);
    if (!number) {
        return std::nullopt;
    }
    for (const ChannelEntry& entry : kChannels) {
        if (*number == static_cast<int>(entry.channel)) {
            return entry.channel;
        }
    }
    return std::nullopt;
}

void AppInfo::ResetToDefaults() {
    channel_ = Framework::Channel::Google;
    channelName_ = ToString(Framework::Channel::Google);
    marketLink_.clear();
    isOfficial_ = false;
    enabledAnalytics_ = AnalyticsType::All;
    identifier_.clear();
}

void AppInfo::Initialize() {
    ResetToDefaults();
    std::optional<std::string> text = Platform::Resources::LoadText("appinfo");
    if (!text) {
        // The fallback is read only when "appinfo" cannot be loaded. An "appinfo" that is present
        // but blank leads to the error below and leaves the defaults in place.
        text = Platform::Resources::LoadText("channel");
    }
    if (!text || Trim(*text).empty()) {
        Logger::LogError(
            "AppInfo: Resources/appinfo.txt 缺失（编辑器新克隆为常态），按缺省渠道 "
            "Google/空链接/非官方/全分析启用 运行");
        return;
    }
    ApplyText(*text);
    Logger::Log("AppInfo: {0} | {1} | official={2} | analytics={3} | id={4}", ToString(channel_), marketLink_,
                isOfficial_, ToString(enabledAnalytics_), identifier_);
}

void AppInfo::ApplyText(std::string_view text) {
    size_t lineStart = 0;
    // Equality is let in for the empty piece after a final newline. For "a=1\n" the starts are 0
    // and 4, then 5 ends the loop.
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = text.size();
        }
        const std::string_view line = Trim(text.substr(lineStart, lineEnd - lineStart));
        // Advanced before the skip below, since a continue would otherwise read the same line
        // forever.
        lineStart = lineEnd + 1;
        const size_t equals = line.find('=');
        // Blank lines, lines without '=' and lines with nothing before it are passed over without
        // a log entry.
        if (line.empty() || equals == std::string_view::npos || equals == 0) {
            continue;
        }
        // The split is at the first '=', so a link such as "x?id=1" keeps its own equals sign.
        ApplyLine(Trim(line.substr(0, equals)), std::string(Trim(line.substr(equals + 1))));
    }
}

void AppInfo::ApplyLine(std::string_view key, const std::string& value) {
    if (key == "channel") {
        // Stored before parsing, so the text and the enum can differ: "channel = 2" leaves the
        // name "2" beside Apple.
        channelName_ = value;
        if (const std::optional<Framework::Channel> parsed = ParseChannel(value)) {
            channel_ = *parsed;
        } else {
            Logger::LogError("AppInfo: 渠道名非法 " + Quoted(value) + "，回落 Google");
        }
    } else if (key == "market_link") {
        marketLink_ = value;
    } else if (key == "official") {
        if (const std::optional<bool> parsed = ParseBool(value)) {
            isOfficial_ = *parsed;
        } else {
            Logger::LogError("AppInfo: 官方标识非法 " + Quoted(value) + "，按 false");
        }
    } else if (key == "analytics") {
        const std::optional<int> parsed = ParseInt(value);
        // The range is checked before the cast, so a negative or too large number never becomes an
        // AnalyticsType.
        if (parsed && *parsed >= 0 && *parsed <= kAnalyticsMax) {
            enabledAnalytics_ = static_cast<AnalyticsType>(*parsed);
        } else {
            Logger::LogError("AppInfo: 分析启集非法 " + Quoted(value) + "，按全启");
        }
    } else if (key == "identifier") {
        identifier_ = value;
    }
}

}  // namespace Framework
