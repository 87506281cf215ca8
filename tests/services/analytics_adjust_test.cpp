/*
 * Holds the Adjust event table and the Adjust service to their contract. The table half asks
 * AdjustEventMap for tokens, which it reads from the settings, so a test that changes settings
 * calls Configure before the lookup. The service half drives AnalyticsAdjust and then reads back
 * what Platform::AdjustClient recorded, the lines returned by Calls, or the entries in log.
 * Malformed settings run through both halves: the lookup yields nothing and the error names the
 * setting without its value.
 */
#include "services/analytics_adjust.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/sdk/adjust_client.h"
#include "services/adjust_event_map.h"
#include "services/analytics_fixture.h"

namespace {

using Framework::AdjustEventMap;
using Framework::AnalyticsAdjust;

class AnalyticsAdjustTest : public AnalyticsTesting::AnalyticsTest {};

TEST_F(AnalyticsAdjustTest, TheTableListsItsNamesInOrderEachOnce) {
    const auto& names = AdjustEventMap::EventNames();
    // An ASSERT, because the fixed indexes below would read past the end of a shorter table.
    ASSERT_EQ(names.size(), 149u);
    EXPECT_EQ(names.front(), "af_ad_revenue");
    EXPECT_EQ(names[11], "af_firstloading");
    EXPECT_EQ(names[65], "af_moneybank_1.99");
    EXPECT_EQ(names.back(), "af_theme6_d1");
    // A set drops duplicates, so one repeated name would give 148 here against 149.
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
    for (std::string_view name : names) {
        EXPECT_TRUE(name.starts_with("af_")) << name;
        // Lookups lower-case the name they are given, so a listed name with a capital could not be
        // matched by them. The cast matters because isupper is undefined for negative char values.
        EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](char c) {
            return std::isupper(static_cast<unsigned char>(c));
        })) << name;
    }
    // With the default settings every listed name has a token, so both sizes agree. Tokens()
    // counts accepted tokens, not listed names, as the bad-settings test shows with a size of 1.
    EXPECT_EQ(AdjustEventMap::Tokens().size(), 149u);
}

TEST_F(AnalyticsAdjustTest, TokenOfLooksUpTheLowerCasedName) {
    struct Case {
        std::string name;
        std::optional<std::string> token;
    };
    // Expected tokens come from the fixture's TokenOfName with the lower-case spelling, so
    // "AF_Purchase" must give the same token as "af_purchase". Unlisted names, the empty name and
    // a name with another prefix give nullopt, not an empty token.
    const Case cases[] = {
        {"af_purchase", AnalyticsTesting::TokenOfName("af_purchase")},
        {"AF_Purchase", AnalyticsTesting::TokenOfName("af_purchase")},
        {"af_SERVER_RESOURCE_URL", AnalyticsTesting::TokenOfName("af_server_resource_url")},
        {"af_moneybank_1.99", AnalyticsTesting::TokenOfName("af_moneybank_1.99")},
        {"af_not_listed", std::nullopt},
        {"", std::nullopt},
        {"bi_game_start", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdjustEventMap::TokenOf(c.name), c.token) << c.name;
    }
}

TEST_F(AnalyticsAdjustTest, BadTokenSettingsAreLoggedWithoutTheirValueAndGiveNoToken) {
    auto settings = DefaultSettings();
    // Each entry tests a different rule: TOOLONG1 has eight characters, ABC123 has six but in
    // capitals, 123456 is a JSON number and not a string, AF_Retention_7 is a good token under a
    // mixed-case key, and af_made_up is a good-looking token for a name that is not in the table.
    // Only the mixed-case key yields a token, found under its lower-case name.
    settings["adjust_event_tokens"] = {{"af_purchase", "TOOLONG1"},
                                       {"af_retention_2", "ABC123"},
                                       {"af_retention_3", 123456},
                                       {"AF_Retention_7", "ok0007"},
                                       {"af_made_up", "zz9999"}};
    settings["adjust_raw_token_loading_start"] = "bad!!1";
    Configure(settings);

    EXPECT_EQ(AdjustEventMap::TokenOf("af_purchase"), std::nullopt);
    EXPECT_EQ(AdjustEventMap::TokenOf("af_retention_2"), std::nullopt);
    EXPECT_EQ(AdjustEventMap::TokenOf("af_retention_3"), std::nullopt);
    EXPECT_EQ(AdjustEventMap::TokenOf("af_retention_7"), "ok0007");
    EXPECT_EQ(AdjustEventMap::TokenOf("af_made_up"), std::nullopt);
    EXPECT_EQ(AdjustEventMap::TokenOf("af_level_10"), std::nullopt);  // listed, not configured
    // A rejected entry leaves no placeholder behind: of the five configured, just af_retention_7
    // is kept.
    EXPECT_EQ(AdjustEventMap::Tokens().size(), 1u);
    // Raw tokens report failure as an empty string where TokenOf uses nullopt. The neighbouring
    // loading_success still resolves, so one bad setting does not spoil the others.
    EXPECT_EQ(AdjustEventMap::RawToken("loading_start"), "");
    EXPECT_EQ(AdjustEventMap::RawToken("loading_success"), AnalyticsTesting::RawTokenFor("loading_success"));

    // Several lookups ran before this point, yet the error is there once, so the table is checked
    // once per configuration and not on every lookup.
    EXPECT_EQ(
        log.Count(Platform::LogType::Error, "the token of af_purchase in adjust_event_tokens is malformed"),
        1u);
    EXPECT_EQ(log.Count(Platform::LogType::Error,
                        "the token of af_retention_3 in adjust_event_tokens is malformed"),
              1u);
    // Unknown names are reported as a number only, since the key is text from the settings just as
    // the token is.
    EXPECT_EQ(log.Count(Platform::LogType::Error, "1 entries of adjust_event_tokens name no known event"),
              1u);
    EXPECT_EQ(log.Count(Platform::LogType::Error, "adjust_raw_token_loading_start is malformed"), 1u);
    // Searches every entry, not just the errors counted above, so a value that slipped into any
    // other message fails as well.
    for (const auto& entry : log.Entries()) {
        for (const char* value : {"TOOLONG1", "ABC123", "123456", "zz9999", "bad!!1", "af_made_up"}) {
            EXPECT_EQ(entry.message.find(value), std::string::npos) << entry.message;
        }
    }
}

TEST_F(AnalyticsAdjustTest, ATokenTableThatIsNoObjectGivesNoTokens) {
    // A string, an array and null stand for the JSON shapes that are not an object. The first two
    // contain a well-formed token, which must not be picked up.
    for (const nlohmann::json& bad :
         {nlohmann::json("abc123"), nlohmann::json::array({"abc123"}), nlohmann::json()}) {
        auto settings = DefaultSettings();
        settings["adjust_event_tokens"] = bad;
        Configure(settings);
        // Cleared after Configure, so the single error counted below has to come from the lookup
        // itself and not from an earlier round.
        log.Clear();
        EXPECT_EQ(AdjustEventMap::TokenOf("af_purchase"), std::nullopt);
        EXPECT_EQ(log.Count(Platform::LogType::Error, "adjust_event_tokens"), 1u) << bad.dump();
    }
}

TEST_F(AnalyticsAdjustTest, RawTokensAreOnlyTheUpdateScreensFour) {
    for (const char* name :
         {"first_loading_start", "loading_start", "first_loading_success", "loading_success"}) {
        EXPECT_EQ(AdjustEventMap::RawToken(name), AnalyticsTesting::RawTokenFor(name)) << name;
    }
    auto settings = DefaultSettings();
    // The token is well formed and the setting follows the same naming pattern, so the empty
    // result below can only come from the name "other" not being accepted.
    settings["adjust_raw_token_other"] = "abc123";
    Configure(settings);
    EXPECT_EQ(AdjustEventMap::RawToken("other"), "");
    EXPECT_EQ(AdjustEventMap::RawToken(""), "");
}

TEST_F(AnalyticsAdjustTest, TrackForwardsOnlyNamesThatHaveATokenAndNeverJsonOrValues) {
    AnalyticsAdjust& adjust = AnalyticsAdjust::Instance();
    adjust.Initialize();
    adjust.Track("af_retention_2", {{"day", "2"}});
    // Dropped because custom_event has no token.
    adjust.Track("custom_event", {{"day", "2"}});
    const std::string json = "{}";
    // Passing a string pointer selects the JSON form of Track. This name and the one on the next
    // call do have tokens in the default settings, so they are dropped for the kind of call and
    // not for the name.
    adjust.Track("af_retention_3", &json);
    adjust.TrackValue("af_retention_7", 1.0);

    const auto& events = Platform::AdjustClient::TrackedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].token, AnalyticsTesting::TokenOfName("af_retention_2"));
    EXPECT_EQ(events[0].callbackParameters, (std::vector<std::pair<std::string, std::string>>{{"day", "2"}}));
    // An event without a price must leave revenue unset, which is different from a revenue of
    // zero.
    EXPECT_FALSE(events[0].revenue.has_value());
    // The service log names the event; the token stays out of it.
    const auto lines = Calls("Adjust", "trackEvent");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["args"]["event"], "af_retention_2");
    EXPECT_EQ(lines[0]["args"]["started"], true);
}

TEST_F(AnalyticsAdjustTest, TrackCallbackAddsTheUserIdUnlessThereIsNoneOrTheCallerSetOne) {
    struct Case {
        std::string userId;
        std::map<std::string, std::string> pairs;
        std::vector<std::pair<std::string, std::string>> sent;
    };
    // The sent pairs are a vector, so their order is checked too. In the last case the caller's
    // "mine" wins over "u9" and the key goes out once, not twice.
    const Case cases[] = {
        {"", {{"a", "1"}}, {{"a", "1"}}},
        {"u9", {{"a", "1"}}, {{"a", "1"}, {"customer_user_id", "u9"}}},
        {"u9", {}, {{"customer_user_id", "u9"}}},
        {"u9", {{"customer_user_id", "mine"}}, {{"customer_user_id", "mine"}}},
    };
    for (const Case& c : cases) {
        // Empties the client's record from the previous case; without it the count would be 2 in
        // the second round. It runs before SetUserId so that the id under test is set on fresh
        // state.
        Framework::ReportCenter::ResetForTests();
        AnalyticsAdjust::Instance().SetUserId(c.userId);
        // Takes the token itself instead of an event name, so no table lookup is involved, and the
        // event is recorded although this test does not call Initialize.
        AnalyticsAdjust::TrackCallback("abc123", c.pairs);
        ASSERT_EQ(Platform::AdjustClient::TrackedEvents().size(), 1u);
        EXPECT_EQ(Platform::AdjustClient::TrackedEvents()[0].callbackParameters, c.sent) << c.userId;
    }
}

TEST_F(AnalyticsAdjustTest, AttributionIdsAreEmptyUntilInitialized) {
    // Starting from "unset" tells a callback that delivered an empty string apart from one that
    // did not run. The values are checked right after the calls, so the callbacks must run before
    // GetAdid and GetIdfa return.
    std::string adid = "unset";
    std::string idfa = "unset";
    AnalyticsAdjust::GetAdid([&](const std::string& v) { adid = v; });
    AnalyticsAdjust::GetIdfa([&](const std::string& v) { idfa = v; });
    EXPECT_EQ(adid, "");
    EXPECT_EQ(idfa, "");
    AnalyticsAdjust::GetAdid(nullptr);  // a missing callback is no error

    AnalyticsAdjust::Instance().Initialize();
    AnalyticsAdjust::GetAdid([&](const std::string& v) { adid = v; });
    EXPECT_EQ(adid.size(), 32u);
    EXPECT_TRUE(std::all_of(adid.begin(), adid.end(),
                            [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }));
    // Set after Initialize, so the value has to be fetched from the client when asked for and not
    // remembered from start-up.
    Platform::AdjustClient::SetIdfa("IDFA-1");
    AnalyticsAdjust::GetIdfa([&](const std::string& v) { idfa = v; });
    EXPECT_EQ(idfa, "IDFA-1");
}

TEST_F(AnalyticsAdjustTest, DeepLinkParametersComeFromTheLastOrElseTheDeferredLink) {
    // The stale entry makes the first check meaningful: the map ends up empty only if the callback
    // ran and delivered an empty one.
    std::map<std::string, std::string> got = {{"stale", "1"}};
    auto capture = [&](const std::map<std::string, std::string>& q) { got = q; };

    AnalyticsAdjust::GetDeeplinkQueryDict(capture);
    EXPECT_TRUE(got.empty());  // not initialized

    AnalyticsAdjust::Instance().Initialize();
    Platform::AdjustClient::DeliverDeferredDeeplink("game://open?promo=spring&ref=a%20b");
    // The stored address keeps its escapes; decoding "a%20b" to "a b" happens when the query is
    // split.
    EXPECT_EQ(AnalyticsAdjust::DeferredDeepLinkURL(), "game://open?promo=spring&ref=a%20b");
    AnalyticsAdjust::GetDeeplinkQueryDict(capture);
    EXPECT_EQ(got, (std::map<std::string, std::string>{{"promo", "spring"}, {"ref", "a b"}}));

    // Now that a last link exists it takes precedence over the deferred one. Traced: a=1 is
    // replaced by the later a=2, "+" becomes a space, c without "=" gets an empty value, "=skip"
    // has no name and is dropped, the empty piece in "&&" is ignored, and "#x=3" is cut off.
    Platform::AdjustClient::SetLastDeeplink("game://open?a=1&b=two+words&c&=skip&&a=2#x=3");
    AnalyticsAdjust::GetDeeplinkQueryDict(capture);
    EXPECT_EQ(got, (std::map<std::string, std::string>{{"a", "2"}, {"b", "two words"}, {"c", ""}}));

    // The query starts at the first "?" even after a "#"; only a "#" that follows it ends it.
    Platform::AdjustClient::SetLastDeeplink("game://open#frag?x=1");
    AnalyticsAdjust::GetDeeplinkQueryDict(capture);
    EXPECT_EQ(got, (std::map<std::string, std::string>{{"x", "1"}}));
}

TEST_F(AnalyticsAdjustTest, StartUsesTheProductionConfigurationAndAMalformedAppTokenIsRefusedQuietly) {
    AnalyticsAdjust::Instance().Initialize();
    const auto start = Calls("Adjust", "start");
    ASSERT_EQ(start.size(), 1u);
    // Comparing the whole object means an added or missing argument fails too. The app token shows
    // up only as the flag appTokenSet.
    EXPECT_EQ(start[0]["args"], (nlohmann::json{{"appTokenSet", true},
                                                {"environment", "production"},
                                                {"logLevel", "info"},
                                                {"sendInBackground", false},
                                                {"launchDeferredDeeplink", true},
                                                {"deferredDeeplinkDelegate", true}}));

    // In order: capitals, eleven characters, thirteen characters, and twelve with a hyphen. An
    // accepted token is thus twelve lower-case letters or digits.
    for (const char* bad : {"ABCD1234EFGH", "abcd1234efg", "abcd1234efgh0", "abcd-234efgh"}) {
        auto settings = DefaultSettings();
        settings["adjust_app_token"] = bad;
        Configure(settings);
        // Drops the errors of the previous value, so the count of 1 belongs to this one.
        log.Clear();
        EXPECT_EQ(AnalyticsAdjust::AppToken(), "");
        EXPECT_EQ(log.Count(Platform::LogType::Error, "setting adjust_app_token is malformed"), 1u) << bad;
        for (const auto& entry : log.Entries()) {
            EXPECT_EQ(entry.message.find(bad), std::string::npos);
        }
    }
}

}  // namespace
