/*
 * Follows events from ReportCenter to the headless clients of Adjust, AppsFlyer and Firebase and
 * compares what each one recorded. An event passes the effective mask first and then goes to the
 * reporters in a fixed order, each of which shapes name, token, revenue and parameters its own
 * way. Initialization is separate from the mask: it happens once, for the services on at that
 * moment, while the mask is consulted again for each event. Tests usually initialize, let frames
 * pass, clear the service log and only then report, so that the log holds just the lines under
 * test.
 */
#include "services/report_center.h"

#include "platform/sdk/adjust_client.h"
#include "platform/sdk/firebase_client.h"
#include "services/analytics_adjust.h"
#include "services/analytics_apps_flyer.h"
#include "services/analytics_firebase.h"
#include "services/analytics_fixture.h"

namespace {

using Framework::AnalyticsType;
using Framework::ReportCenter;

class ReportCenterTest : public AnalyticsTesting::AnalyticsTest {
  protected:
    // Boot-time initialization, then the frame in which the analytics library's check completes.
    void InitializeAndSettle() {
        // Firebase holds back events and the user id until its check is done, so a test that
        // expects Firebase lines has to settle first.
        ReportCenter::InitializeAll();
        Frame();
        Frame();
    }
};

struct MaskCase {
    AnalyticsType enabled;
    // Applied before `enable`, so a bit named in both ends up on: from 15, disabling 5 leaves 10,
    // and enabling 4 gives 14.
    int disable;
    int enable;
    int effective;
};

TEST_F(ReportCenterTest, EffectiveMaskIsTheIdentityMaskMinusWhatWasSwitchedOff) {
    const MaskCase cases[] = {
        {AnalyticsType::All, 0, 0, 15},
        {AnalyticsType::All, 8, 0, 7},
        {AnalyticsType::All, 1 | 4, 0, 10},
        {AnalyticsType::All, 1 | 4, 4, 14},
        {AnalyticsType::All, 15, 15, 15},
        {AnalyticsType::Adjust | AnalyticsType::Bi, 2, 0, 9},  // switching off what is off changes nothing
        {AnalyticsType::Adjust | AnalyticsType::Bi, 0, 2, 9},  // switching on cannot add what the build lacks
        {AnalyticsType::None, 0, 15, 0},
    };
    for (const MaskCase& c : cases) {
        // Also resets the report center, so the bits switched off in one case do not carry over
        // into the next.
        Configure(DefaultSettings(), c.enabled);
        ReportCenter::DisableAnalytics(c.disable);
        ReportCenter::EnableAnalytics(c.enable);
        EXPECT_EQ(ReportCenter::Effective(), c.effective)
            << "enabled " << static_cast<int>(c.enabled) << " disable " << c.disable << " enable "
            << c.enable;
    }
}

TEST_F(ReportCenterTest, ReportersAreAdjustAppsFlyerFirebaseInThatOrder) {
    // The order matters beyond this test, since the recorded calls of a single event are compared
    // as an ordered list elsewhere.
    const auto& reporters = ReportCenter::Reporters();
    EXPECT_EQ(reporters[0]->Kind(), AnalyticsType::Adjust);
    EXPECT_EQ(reporters[1]->Kind(), AnalyticsType::AppsFlyer);
    EXPECT_EQ(reporters[2]->Kind(), AnalyticsType::Firebase);
}

TEST_F(ReportCenterTest, OneReportReachesTheThreeServicesInOrder) {
    InitializeAndSettle();
    Platform::ServiceLog::ClearRecent();

    ReportCenter::Report("af_level_10", {{"level", "10"}});

    EXPECT_EQ(CallNames(),
              (std::vector<std::string>{"Adjust.trackEvent", "AppsFlyer.sendEvent", "Firebase.logEvent"}));
    ASSERT_EQ(Platform::AdjustClient::TrackedEvents().size(), 1u);
    EXPECT_EQ(Platform::AdjustClient::TrackedEvents()[0].token, AnalyticsTesting::TokenOfName("af_level_10"));
    EXPECT_EQ(Calls("AppsFlyer", "sendEvent")[0]["args"]["eventValues"], (nlohmann::json{{"level", "10"}}));
    // The analytics service gets the name only.
    EXPECT_EQ(Calls("Firebase", "logEvent")[0]["args"], (nlohmann::json{{"name", "af_level_10"}}));
}

TEST_F(ReportCenterTest, EmptyNamesSendNothingButAnEmptyPurchaseNameStillGoesOut) {
    InitializeAndSettle();
    Platform::ServiceLog::ClearRecent();

    ReportCenter::Report("");
    ReportCenter::Report("", {{"a", "b"}});
    ReportCenter::ReportValue("", 3.0);
    EXPECT_TRUE(Platform::ServiceLog::Recent().empty());

    // A purchase is not dropped for its empty name, unlike the three calls above.
    ReportCenter::ReportIap("", 1.99, "USD", "coins_1", 1);
    // No token for "", so the attribution service is skipped; the other two send it.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"AppsFlyer.sendEvent", "Firebase.logEvent"}));
}

TEST_F(ReportCenterTest, UpperCaseNamesFindTheLowerCaseTokenWhileTheOthersGetTheNameAsGiven) {
    InitializeAndSettle();

    ReportCenter::Report("af_SERVER_RESOURCE_URL_FAIL");

    // Token lookup ignores case, but the name itself is not rewritten: the other two services
    // receive the capitals.
    ASSERT_EQ(Platform::AdjustClient::TrackedEvents().size(), 1u);
    EXPECT_EQ(Platform::AdjustClient::TrackedEvents()[0].token,
              AnalyticsTesting::TokenOfName("af_server_resource_url_fail"));
    EXPECT_EQ(Calls("AppsFlyer", "sendEvent")[0]["args"]["eventName"], "af_SERVER_RESOURCE_URL_FAIL");
    EXPECT_EQ(Calls("Firebase", "logEvent")[0]["args"]["name"], "af_SERVER_RESOURCE_URL_FAIL");
}

TEST_F(ReportCenterTest, SwitchingAServiceOffTakesEffectForTheNextEvent) {
    InitializeAndSettle();
    Platform::ServiceLog::ClearRecent();

    ReportCenter::DisableAnalytics(static_cast<int>(AnalyticsType::AppsFlyer));
    ReportCenter::Report("af_login_fb");
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"Adjust.trackEvent", "Firebase.logEvent"}));

    Platform::ServiceLog::ClearRecent();
    // AppsFlyer was initialized before it was switched off, so switching it back on is enough for
    // the next event to be sent; no second initialization is needed.
    ReportCenter::EnableAnalytics(static_cast<int>(AnalyticsType::AppsFlyer));
    ReportCenter::Report("af_login_fb");
    EXPECT_EQ(CallNames(),
              (std::vector<std::string>{"Adjust.trackEvent", "AppsFlyer.sendEvent", "Firebase.logEvent"}));
}

TEST_F(ReportCenterTest, InitializeAllStartsOnlyTheServicesOnAtThatMomentAndOnlyOnce) {
    Configure(DefaultSettings(), AnalyticsType::All);
    // Takes 1 + 4 = 5 away from 15, which leaves AppsFlyer and Bi as the services on when
    // initialization runs.
    ReportCenter::DisableAnalytics(static_cast<int>(AnalyticsType::Adjust | AnalyticsType::Firebase));
    ReportCenter::InitializeAll();
    Frame();
    Frame();
    EXPECT_FALSE(Framework::AnalyticsAdjust::Instance().IsInitialized());
    EXPECT_TRUE(Framework::AnalyticsAppsFlyer::Instance().IsInitialized());
    EXPECT_FALSE(Framework::AnalyticsFirebase::Instance().IsInitialized());
    EXPECT_TRUE(Calls("Adjust", "start").empty());
    EXPECT_TRUE(Calls("Firebase", "checkAndFixDependenciesAsync").empty());

    // Switched on later: called, but never initialized, not even by a second boot call.
    ReportCenter::EnableAnalytics(15);
    ReportCenter::InitializeAll();
    // More frames than the two that settling needs, so a start triggered by mistake would have
    // time to show.
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_FALSE(Framework::AnalyticsAdjust::Instance().IsInitialized());
    EXPECT_FALSE(Framework::AnalyticsFirebase::Instance().IsInitialized());
    // The service log has not been cleared since the first boot call, so a count of one covers
    // both calls.
    EXPECT_EQ(Calls("AppsFlyer", "initSDK").size(), 1u);

    Platform::ServiceLog::ClearRecent();
    ReportCenter::Report("af_purchase");
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    // The attribution client takes the event unstarted; the analytics library only queues it.
    const auto adjust = Calls("Adjust", "trackEvent");
    ASSERT_EQ(adjust.size(), 1u);
    // The event is recorded even though the client was never started; the flag in the line tells
    // the two situations apart.
    EXPECT_EQ(adjust[0]["args"]["started"], false);
    EXPECT_TRUE(Calls("Firebase").empty());
    // Firebase writes no line because its check never ran. The event is still counted as pending,
    // which shows that it reached the reporter and was not filtered by the mask.
    EXPECT_EQ(Framework::AnalyticsFirebase::PendingCount(), 1u);
}

TEST_F(ReportCenterTest, WithAnEmptyMaskNothingIsInitializedOrSentButRawTokensStillGoOut) {
    Configure(DefaultSettings(), AnalyticsType::None);
    ReportCenter::InitializeAll();
    Frame();
    Frame();
    ReportCenter::Report("af_purchase", {{"k", "v"}});
    ReportCenter::ReportIap("af_purchase", 4.99, "USD", "coins", 1);
    ReportCenter::ReportValue("af_ad_revenue", 0.5);
    ReportCenter::SetUserId("u1");
    // This report would leave by HTTP and not through one of the clients, so its absence is
    // checked in the engine log as well.
    ReportCenter::Report2Bi("bi_game_start", nullptr);
    EXPECT_TRUE(Platform::ServiceLog::Recent().empty());
    EXPECT_EQ(log.Count(Platform::LogType::Log, "HttpPost"), 0u);

    const std::string raw = Framework::AdjustEventMap::RawToken("first_loading_start");
    // TrackCallback takes a token directly and does not consult the mask, so this event goes out
    // while all the reports above were stopped.
    Framework::AnalyticsAdjust::TrackCallback(raw, {});
    ASSERT_EQ(Platform::AdjustClient::TrackedEvents().size(), 1u);
    EXPECT_EQ(Platform::AdjustClient::TrackedEvents()[0].token,
              AnalyticsTesting::RawTokenFor("first_loading_start"));
    // The line carries the event's name where the client received its token, which keeps the token
    // out of the log.
    EXPECT_EQ(Calls("Adjust", "trackEvent")[0]["args"]["event"], "first_loading_start");
}

TEST_F(ReportCenterTest, UserIdGoesToEachServiceItsOwnWay) {
    ReportCenter::SetUserId("player-7");  // before initialization
    // Adjust gets no call of its own for the id: it is stored, and later travels as a parameter of
    // the events.
    EXPECT_EQ(Framework::AnalyticsAdjust::UserId(), "player-7");
    const auto appsFlyer = Calls("AppsFlyer", "setCustomerUserId");
    ASSERT_EQ(appsFlyer.size(), 1u);  // at once
    EXPECT_EQ(appsFlyer[0]["args"]["id"], "player-7");
    EXPECT_TRUE(Calls("Firebase").empty());  // waits for the library

    InitializeAndSettle();
    const auto firebase = Calls("Firebase", "setUserId");
    ASSERT_EQ(firebase.size(), 1u);
    EXPECT_EQ(firebase[0]["args"]["userId"], "player-7");
}

TEST_F(ReportCenterTest, PurchasesCarryRevenueTheWayEachServiceWantsIt) {
    InitializeAndSettle();
    // Set before the log is cleared, so the id shows up below only where a purchase itself carries
    // it.
    ReportCenter::SetUserId("player-7");
    Platform::ServiceLog::ClearRecent();

    // The two "stale" entries use the very keys AppsFlyer fills from the price and currency, to
    // show whose value wins in each service. The 3 multiplies nothing: each service gets 4.99, not
    // 14.97.
    ReportCenter::ReportIap("af_purchase", 4.99, "USD", "coins_499", 3,
                            {{"af_revenue", "stale"}, {"af_currency", "stale"}, {"pack", "gold"}});

    ASSERT_EQ(Platform::AdjustClient::TrackedEvents().size(), 1u);
    const Platform::AdjustEvent& adjust = Platform::AdjustClient::TrackedEvents()[0];
    EXPECT_EQ(adjust.token, AnalyticsTesting::TokenOfName("af_purchase"));
    ASSERT_TRUE(adjust.revenue.has_value());
    EXPECT_DOUBLE_EQ(adjust.revenue->first, 4.99);
    EXPECT_EQ(adjust.revenue->second, "USD");
    // Adjust has separate fields for revenue, so the caller's parameters pass through untouched,
    // stale ones included. The user id joins them, and the list is compared in order, sorted by
    // key.
    EXPECT_EQ(adjust.callbackParameters,
              (std::vector<std::pair<std::string, std::string>>{{"af_currency", "stale"},
                                                                {"af_revenue", "stale"},
                                                                {"customer_user_id", "player-7"},
                                                                {"pack", "gold"}}));

    const auto appsFlyer = Calls("AppsFlyer", "sendEvent");
    ASSERT_EQ(appsFlyer.size(), 1u);
    EXPECT_EQ(appsFlyer[0]["args"]["eventName"], "af_purchase");
    // Here the real amount and currency replace the stale entries, with the amount as text, while
    // "pack" is kept.
    EXPECT_EQ(appsFlyer[0]["args"]["eventValues"],
              (nlohmann::json{{"af_revenue", "4.99"}, {"af_currency", "USD"}, {"pack", "gold"}}));

    const auto firebase = Calls("Firebase", "logEvent");
    ASSERT_EQ(firebase.size(), 1u);
    // Firebase gets a different event name and just two parameters, with the price as a number;
    // "pack" and the stale entries are left out.
    EXPECT_EQ(firebase[0]["args"],
              (nlohmann::json{{"name", "Payments"}, {"parameters", {{"currency", "USD"}, {"price", 4.99}}}}));
}

TEST_F(ReportCenterTest, OnlyTheExactPurchaseNameBecomesPaymentsAndUnlistedNamesSkipAttribution) {
    InitializeAndSettle();
    Platform::ServiceLog::ClearRecent();

    ReportCenter::ReportIap("AF_PURCHASE", 1.0, "EUR", "x", 1);
    ReportCenter::ReportIap("shop_buy", 2.5, "EUR", "x", 1);

    // "AF_PURCHASE" still finds the attribution token of "af_purchase"; "shop_buy" has none.
    EXPECT_EQ(Platform::AdjustClient::TrackedEvents().size(), 1u);
    const auto firebase = Calls("Firebase", "logEvent");
    ASSERT_EQ(firebase.size(), 2u);
    // The comparison for the renaming is case-sensitive, unlike the token lookup, so this purchase
    // keeps its name.
    EXPECT_EQ(firebase[0]["args"]["name"], "AF_PURCHASE");
    EXPECT_EQ(firebase[1]["args"]["name"], "shop_buy");
    // Index 1 is the "shop_buy" purchase. Its amount is written without padding, as "2.5" and not
    // "2.50".
    EXPECT_EQ(Calls("AppsFlyer", "sendEvent")[1]["args"]["eventValues"]["af_revenue"], "2.5");
}

TEST_F(ReportCenterTest, NumericValuesGoToTheAnalyticsLibraryOnly) {
    InitializeAndSettle();
    Platform::ServiceLog::ClearRecent();

    // All services are on here, so it is the kind of report and not the mask that leaves the other
    // two out.
    ReportCenter::ReportValue("af_ad_revenue", 0.25);

    EXPECT_EQ(CallNames(), (std::vector<std::string>{"Firebase.logEvent"}));
    EXPECT_EQ(Calls("Firebase")[0]["args"]["parameters"], (nlohmann::json{{"value", 0.25}}));
}

TEST_F(ReportCenterTest, NoSecretReachesAnyLog) {
    InitializeAndSettle();
    ReportCenter::SetUserId("player-7");
    // Reporting each listed name once sends each event token through the client, so each had a
    // chance to end up in a log.
    for (std::string_view name : Framework::AdjustEventMap::EventNames()) {
        ReportCenter::Report(std::string(name), {{"k", "v"}});
    }
    ReportCenter::ReportIap("af_purchase", 1.99, "USD", "x", 1);
    for (const char* raw :
         {"first_loading_start", "loading_start", "first_loading_success", "loading_success"}) {
        Framework::AnalyticsAdjust::TrackCallback(Framework::AdjustEventMap::RawToken(raw), {});
    }
    Frame();
    // One event per listed name, plus one purchase and four raw tokens, hence the 5. Without this
    // check the test would also pass if nothing had been sent at all.
    ASSERT_EQ(Platform::AdjustClient::TrackedEvents().size(), Framework::AdjustEventMap::EventCount + 5);
    ExpectNoSecretLogged();
}

}  // namespace
