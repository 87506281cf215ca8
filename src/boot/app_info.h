// Who this build is: sales channel, store link, which analytics services are on and an identifier, read
// once at boot from the packaged identity file "appinfo" (fallback "channel"). Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "boot/analytics_type.h"
#include "platform/engine/type_builder.h"

namespace Framework {

enum class Channel : int { Official = 0, Google = 1, Apple = 2, OfficialWebGL = 3, Max = 4 };

const Platform::TypeInfo& DescribeType(std::type_identity<Channel>);

// The member's name ("Google"); the decimal number for a value without a name.
std::string ToString(Channel channel);
// A defined member by its exact (case-sensitive) name or by its number; nothing otherwise.
std::optional<Channel> ParseChannel(std::string_view text);

class AppInfo {
  public:
    AppInfo() = delete;

    // Resets every property to its default, then applies the lines of the identity file. Missing or bad
    // values keep the default or the earlier line's value, each with an error log line; never throws.
    static void Initialize();
    // Applies identity-file text over the current values (one "key = value" per line).
    static void ApplyText(std::string_view text);
    static void ResetToDefaults();

    static Framework::Channel Channel() { return channel_; }
    static void SetChannel(Framework::Channel channel) { channel_ = channel; }
    // The raw "channel" text of the identity file, kept even when it names no channel.
    static const std::string& ChannelName() { return channelName_; }
    static void SetChannelName(std::string name) { channelName_ = std::move(name); }
    static const std::string& MarketLink() { return marketLink_; }
    static void SetMarketLink(std::string link) { marketLink_ = std::move(link); }
    static bool IsOfficial() { return isOfficial_; }
    static void SetIsOfficial(bool official) { isOfficial_ = official; }
    static AnalyticsType EnabledAnalytics() { return enabledAnalytics_; }
    static void SetEnabledAnalytics(AnalyticsType analytics) { enabledAnalytics_ = analytics; }
    static const std::string& Identifier() { return identifier_; }
    static void SetIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

  private:
    static void ApplyLine(std::string_view key, const std::string& value);

    static inline Framework::Channel channel_ = Framework::Channel::Google;
    static inline std::string channelName_ = "Google";
    static inline std::string marketLink_;
    static inline bool isOfficial_ = false;
    static inline AnalyticsType enabledAnalytics_ = AnalyticsType::All;
    static inline std::string identifier_;
};

}  // namespace Framework
