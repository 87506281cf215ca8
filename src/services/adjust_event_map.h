// The attribution service's event table: the 149 event names the app reports there, and the token the
// service assigned to each in the app's account. Names are fixed here; tokens are deployment settings:
//   "adjust_event_tokens": {"af_purchase": "abc123", ...}   (6 lower-case letters or digits each)
//   "adjust_raw_token_<name>": "abc123"  for the update screen's raw tokens
// A name without a well-formed token has none. Tokens are secrets: they are never logged.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Framework {

class AdjustEventMap {
  public:
    AdjustEventMap() = delete;

    static constexpr size_t EventCount = 149;
    static constexpr const char* TokensSetting = "adjust_event_tokens";
    static constexpr const char* RawTokenSettingPrefix = "adjust_raw_token_";

    // The event names in table order.
    static const std::array<std::string_view, EventCount>& EventNames();
    // Name to token for every listed name that has a well-formed token; read from the settings on first use.
    static const std::map<std::string, std::string>& Tokens();
    // The token of the lower-cased name; nothing when the name is not listed or has no token.
    static std::optional<std::string> TokenOf(const std::string& eventName);
    // The update screen's tokens: "first_loading_start", "loading_start", "first_loading_success",
    // "loading_success". Empty when unset, malformed or not one of those names.
    static std::string RawToken(const std::string& name);
    // The listed or raw-token name whose token this is, for log lines that must not show the token; empty
    // when unknown.
    static std::string NameOfToken(const std::string& token);

    // Whether `token` has the shape the service gives event tokens.
    static bool IsWellFormedToken(const std::string& token);
    // Forgets the table, so the next use reads the settings again (after they changed).
    static void Reload();
};

}  // namespace Framework
