#include "services/adjust_event_map.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "base/ascii.h"
#include "platform/device/deploy_settings.h"
#include "platform/json/json_reader.h"
#include "util/logger.h"

namespace Framework {
namespace {

// Entries must be lower case, because names are folded to lower case before they are compared with
// this list. One entry too many does not compile, but one too few does: the array then ends in an
// empty name. EventCount therefore has to change together with the list.
constexpr std::array<std::string_view, AdjustEventMap::EventCount> kEventNames = {
    "af_ad_revenue",
    "af_ad_reward_click",
    "af_ad_reward_show",
    "af_ad_reward_success",
    "af_binding_fb",
    "af_ct_cne_sr",
    "af_day2_login",
    "af_device_info",
    "af_fg_or_bg_4_d7",
    "af_fg_or_bg_5_d7",
    "af_fg_or_bg_6_d7",
    "af_firstloading",
    "af_firstloading_success",
    "af_first_purchase",
    "af_first_url_fail",
    "af_high_roller",
    "af_ipdisable",
    "af_ipdisable_contact_us",
    "af_level_10",
    "af_level_100",
    "af_level_1000",
    "af_level_1050",
    "af_level_1100",
    "af_level_1150",
    "af_level_1200",
    "af_level_1250",
    "af_level_1300",
    "af_level_1350",
    "af_level_1400",
    "af_level_1450",
    "af_level_150",
    "af_level_1500",
    "af_level_2",
    "af_level_20",
    "af_level_200",
    "af_level_250",
    "af_level_30",
    "af_level_300",
    "af_level_350",
    "af_level_400",
    "af_level_450",
    "af_level_5",
    "af_level_50",
    "af_level_500",
    "af_level_550",
    "af_level_600",
    "af_level_650",
    "af_level_70",
    "af_level_700",
    "af_level_750",
    "af_level_800",
    "af_level_850",
    "af_level_900",
    "af_level_950",
    "af_loading",
    "af_loading_down_lua",
    "af_loading_down_res",
    "af_loading_success",
    "af_loading_time_have_down",
    "af_loading_time_new",
    "af_login_2_d1",
    "af_login_3_d1",
    "af_login_4_d1",
    "af_login_fb",
    "af_lv200_7days",
    "af_moneybank_1.99",
    "af_moneybank_19.99",
    "af_moneybank_29.99",
    "af_moneybank_39.99",
    "af_moneybank_4.99",
    "af_moneybank_49.99",
    "af_moneybank_59.99",
    "af_moneybank_69.99",
    "af_moneybank_79.99",
    "af_moneybank_89.99",
    "af_moneybank_9.99",
    "af_moneybank_99.99",
    "af_network_unreachable",
    "af_newpayer_d1",
    "af_newpayer_d7",
    "af_not_ct_cne_sr",
    "af_ooc_s1d2",
    "af_ooc_s1d3",
    "af_ooc_s2d2",
    "af_ooc_s2d3",
    "af_panel_d1",
    "af_panel_d3",
    "af_panel_d5",
    "af_panel_d7",
    "af_pay_199",
    "af_pay_1999",
    "af_pay_199d7",
    "af_pay_299",
    "af_pay_2times",
    "af_pay_3times",
    "af_pay_45",
    "af_pay_499",
    "af_pay_4999",
    "af_pay_599",
    "af_pay_699",
    "af_pay_799d7",
    "af_pay_999",
    "af_pay_clicked",
    "af_pay_fail",
    "af_paylessthan_199d7",
    "af_prom099",
    "af_promotion_0.99",
    "af_promotion_14.99",
    "af_promotion_1.99",
    "af_promotion_19.99",
    "af_promotion_24.99",
    "af_promotion_2.99",
    "af_promotion_4.99",
    "af_promotion_49.99",
    "af_promotion_6.99",
    "af_promotion_74.99",
    "af_promotion_9.99",
    "af_promotion_99.99",
    "af_purchase",
    "af_purchase_duplicate",
    "af_purchase_times_5",
    "af_reconnectserver",
    "af_regular",
    "af_repurchase_2",
    "af_repurchase_3",
    "af_resend_newpay",
    "af_retention_2",
    "af_retention_3",
    "af_retention_7",
    "af_retry_url_fail",
    "af_send_newpay_step1",
    "af_send_newpay_step2",
    "af_send_newpay_step3",
    "af_server_port_ip",
    "af_server_resource_url",
    "af_server_resource_url_fail",
    "af_server_resource_url_retry",
    "af_session30_d1",
    "af_session60_d1",
    "af_session90_d1",
    "af_spin100_d1",
    "af_spin150_d1",
    "af_spin200_d1",
    "af_spin300_d1",
    "af_spin400_d1",
    "af_theme3_d1",
    "af_theme4_d1",
    "af_theme5_d1",
    "af_theme6_d1"};

// Matched exactly as written, without the lower-casing that event names get. Each name is also the
// tail of its setting: loading_start is read from adjust_raw_token_loading_start.
constexpr std::array<std::string_view, 4> kRawTokenNames = {"first_loading_start", "loading_start",
                                                            "first_loading_success", "loading_success"};

constexpr size_t kTokenLength = 6;

// Both maps hold only tokens that passed IsWellFormedToken, so a name that is present never leads
// to an empty token.
struct Table {
    std::map<std::string, std::string> tokens;
    std::map<std::string, std::string> rawTokens;
};

// Expects a name already in lower case; AF_PURCHASE would not be found.
bool IsListed(const std::string& name) {
    return std::find(kEventNames.begin(), kEventNames.end(), name) != kEventNames.end();
}

// Fills from the settings object; complaints name the setting and the event, never the token.
void ReadEventTokens(Table& table) {
    const auto text = Platform::DeploySettings::Get(AdjustEventMap::TokensSetting);
    if (!text) {
        Logger::LogError("AdjustEventMap: setting {0} is not set; no event has a token",
                         AdjustEventMap::TokensSetting);
        return;
    }
    const nlohmann::json parsed =
        Platform::Json::Parse(*text, AdjustEventMap::TokensSetting).value_or(nlohmann::json());
    if (!parsed.is_object()) {
        Logger::LogError(
            "AdjustEventMap: setting {0} must be a JSON object of event names to tokens; no event has a "
            "token",
            AdjustEventMap::TokensSetting);
        return;
    }
    int unknown = 0;
    for (const auto& [key, value] : parsed.items()) {
        const std::string name = Ascii::ToLower(key);
        if (!IsListed(name)) {
            ++unknown;
            continue;
        }
        if (!value.is_string() || !AdjustEventMap::IsWellFormedToken(value.get<std::string>())) {
            Logger::LogError(
                "AdjustEventMap: the token of {0} in {1} is malformed (expected 6 lower-case letters or "
                "digits); the event has no token",
                name, AdjustEventMap::TokensSetting);
            continue;
        }
        table.tokens[name] = value.get<std::string>();
    }
    if (unknown > 0) {
        Logger::LogError("AdjustEventMap: {0} entries of {1} name no known event; ignored", unknown,
                         AdjustEventMap::TokensSetting);
    }
}

void ReadRawTokens(Table& table) {
    for (std::string_view raw : kRawTokenNames) {
        const std::string setting = AdjustEventMap::RawTokenSettingPrefix + std::string(raw);
        const auto token = Platform::DeploySettings::Get(setting);
        // An unset raw token is skipped without a log line, unlike the event setting above.
        if (!token) {
            continue;
        }
        if (!AdjustEventMap::IsWellFormedToken(*token)) {
            Logger::LogError(
                "AdjustEventMap: setting {0} is malformed (expected 6 lower-case letters or digits); treated "
                "as unset",
                setting);
            continue;
        }
        table.rawTokens[std::string(raw)] = *token;
    }
}

Table Load() {
    Table table;
    ReadEventTokens(table);
    ReadRawTokens(table);
    return table;
}

// Empty means not loaded yet, which differs from a loaded table without tokens. As a
// function-local static it is constructed on first use, whichever caller comes first.
std::optional<Table>& Loaded() {
    static std::optional<Table> table;
    return table;
}

const Table& Current() {
    std::optional<Table>& table = Loaded();
    if (!table) {
        // The result is kept even when no token was found, so a bad setting is read and logged
        // once and not on every lookup.
        table = Load();
    }
    return *table;
}

}  // namespace

const std::array<std::string_view, AdjustEventMap::EventCount>& AdjustEventMap::EventNames() {
    return kEventNames;
}

// The reference points into the shared table, and Reload destroys that table. Fetch it again after
// a Reload; the lookups below return copies and have no such limit.
const std::map<std::string, std::string>& AdjustEventMap::Tokens() {
    return Current().tokens;
}

std::optional<std::string> AdjustEventMap::TokenOf(const std::string& eventName) {
    const auto& tokens = Current().tokens;
    const auto it = tokens.find(Ascii::ToLower(eventName));
    if (it == tokens.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string AdjustEventMap::RawToken(const std::string& name) {
    const auto& raw = Current().rawTokens;
    const auto it = raw.find(name);
    return it == raw.end() ? std::string() : it->second;
}

std::string AdjustEventMap::NameOfToken(const std::string& token) {
    // No stored token is empty, so this answers at once without loading the table.
    if (token.empty()) {
        return {};
    }
    const Table& table = Current();
    // Event names are searched before raw names, each map in alphabetical order. If several names
    // share a token, the first in that order is returned: af_login_fb before af_regular.
    for (const auto* map : {&table.tokens, &table.rawTokens}) {
        for (const auto& [name, candidate] : *map) {
            if (candidate == token) {
                return name;
            }
        }
    }
    return {};
}

// Explicit ranges keep the test independent of the locale and reject upper case: abc123 passes,
// ABC123 and abc12 do not.
bool AdjustEventMap::IsWellFormedToken(const std::string& token) {
    return token.size() == kTokenLength && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

// Only drops the table; the settings are read again at the next lookup.
void AdjustEventMap::Reload() {
    Loaded().reset();
}

}  // namespace Framework
