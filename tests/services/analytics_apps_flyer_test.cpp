/*
 * Covers the AppsFlyer service in both directions. Outgoing calls are held back until Initialize,
 * apart from the user id, and are read from the service log through CallNames and Calls. Incoming
 * answers are queued on AppsFlyerClient, handed to the AppsFlyerCallbackHost object when a frame
 * runs, and then kept for ConversionData and AppOpenAttribution. A test therefore has to run
 * Frame() between queueing an answer and reading it.
 */
#include "services/analytics_apps_flyer.h"

#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/sdk/apps_flyer_client.h"
#include "services/analytics_fixture.h"
#include "services/apps_flyer_callback_host.h"

namespace {

using Framework::AnalyticsAppsFlyer;
using Framework::AppsFlyerCallbackHost;
using Platform::AppsFlyerCallbackKind;
using Platform::AppsFlyerClient;

class AnalyticsAppsFlyerTest : public AnalyticsTesting::AnalyticsTest {};

TEST_F(AnalyticsAppsFlyerTest, RevenueHasAtMostTwoDecimalsAndNoTrailingZeros) {
    // Halves round away from zero as written in decimal. 1.005 is stored slightly below its
    // written value, so plain two-decimal rounding would give 1.00 and not 1.01; 0.125 is exact
    // and must not round to the even 0.12. 99.995 carries into a whole number, 1e20 is too large
    // for a 64-bit integer, and -0.001 must lose its sign along with its digits.
    const std::pair<double, const char*> cases[] = {
        {4.99, "4.99"},   {5.0, "5"},
        {1.999, "2"},     {1.005, "1.01"},
        {0.125, "0.13"},  {2.5, "2.5"},
        {2.50, "2.5"},    {0.0, "0"},
        {0.004, "0"},     {0.005, "0.01"},
        {99.995, "100"},  {1234.5, "1234.5"},
        {19.99, "19.99"}, {1e20, "100000000000000000000"},
        {-1.5, "-1.5"},   {-0.001, "0"},
    };
    for (const auto& [price, text] : cases) {
        EXPECT_EQ(AnalyticsAppsFlyer::FormatRevenue(price), text) << price;
    }
}

TEST_F(AnalyticsAppsFlyerTest, TheUserIdGoesOutAtOnceButEventsOnlyAfterInitialization) {
    AnalyticsAppsFlyer& appsFlyer = AnalyticsAppsFlyer::Instance();
    appsFlyer.SetUserId("u1");
    appsFlyer.Track("af_login_fb", {{"k", "v"}});
    appsFlyer.TrackIap("af_purchase", 1.0, "USD", "x", 1, {});
    // The two events are dropped, not queued: the list after Initialize below contains no
    // sendEvent either.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"AppsFlyer.setCustomerUserId"}));

    appsFlyer.Initialize();
    appsFlyer.Initialize();  // once only
    // The order is part of the check: the debug flag is set before the SDK is initialised, and
    // starting comes last.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"AppsFlyer.setCustomerUserId", "AppsFlyer.setIsDebug",
                                                     "AppsFlyer.initSDK", "AppsFlyer.startSDK"}));
    EXPECT_EQ(Calls("AppsFlyer", "setIsDebug")[0]["args"]["isDebug"], false);
    EXPECT_EQ(
        Calls("AppsFlyer", "initSDK")[0]["args"],
        (nlohmann::json{
            {"devKeySet", true}, {"appId", "1234567890"}, {"callbackObject", "AppsFlyerCallbackHost"}}));

    appsFlyer.Track("af_login_fb", {{"k", "v"}});
    const auto sent = Calls("AppsFlyer", "sendEvent");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["args"]["eventValues"], (nlohmann::json{{"k", "v"}}));
    ExpectNoSecretLogged();
}

TEST_F(AnalyticsAppsFlyerTest, MalformedKeysAreLoggedWithoutTheirValue) {
    // The values break different rules: a key that is too short, a key with a "!", an id
    // containing letters, and an id of nine digits where the valid one in the test above has ten.
    const std::pair<const char*, const char*> cases[] = {
        {"appsflyer_dev_key", "short"},
        {"appsflyer_dev_key", "DevKeyAbcdefGhijk1234!"},
        {"appsflyer_app_id", "12345abcde"},
        {"appsflyer_app_id", "123456789"},
    };
    for (const auto& [setting, value] : cases) {
        auto settings = DefaultSettings();
        settings[setting] = value;
        // Initialize acts once, so the loop depends on Configure making the service ready to
        // initialise again; otherwise the later cases would log nothing.
        Configure(settings);
        log.Clear();
        AnalyticsAppsFlyer::Instance().Initialize();
        EXPECT_EQ(log.Count(Platform::LogType::Error, std::string("setting ") + setting + " is malformed"),
                  1u)
            << value;
        for (const auto& entry : log.Entries()) {
            EXPECT_EQ(entry.message.find(value), std::string::npos) << entry.message;
        }
    }
    // A malformed app id does not stop the start: initSDK is still called, with an empty id. The
    // last call is taken because the loop made several.
    EXPECT_EQ(Calls("AppsFlyer", "initSDK").back()["args"]["appId"], "");
}

TEST_F(AnalyticsAppsFlyerTest, TheCallbackHostIsOnePersistentObjectThatReceivesTheServicesAnswers) {
    AppsFlyerCallbackHost* host = AppsFlyerCallbackHost::Ensure();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(AppsFlyerCallbackHost::Ensure(), host);
    // Living in the persistent scene is what keeps the host alive across scene loads.
    EXPECT_EQ(host->GetGameObject()->GetScene(), engine->PersistentScene());
    EXPECT_EQ(host->GetGameObject()->Name(), "AppsFlyerCallbackHost");

    AnalyticsAppsFlyer::Instance().Initialize();
    EXPECT_EQ(AnalyticsAppsFlyer::ConversionData(), std::nullopt);  // delivered on a frame, not inside start
    Frame();
    EXPECT_EQ(AnalyticsAppsFlyer::ConversionData(), R"({"af_status":"Organic","is_first_launch":true})");

    // All four answers are delivered by the single Frame() below. The failures leave the stored
    // data as it was, and the second attribution replaces the first.
    AppsFlyerClient::QueueCallback(AppsFlyerCallbackKind::ConversionDataFail, "timeout");
    AppsFlyerClient::QueueCallback(AppsFlyerCallbackKind::AppOpenAttribution, "open-1");
    AppsFlyerClient::QueueCallback(AppsFlyerCallbackKind::AppOpenAttribution, "open-2");
    AppsFlyerClient::QueueCallback(AppsFlyerCallbackKind::AppOpenAttributionFailure, "bad link");
    Frame();
    EXPECT_EQ(AnalyticsAppsFlyer::ConversionData(), R"({"af_status":"Organic","is_first_launch":true})");
    EXPECT_EQ(AnalyticsAppsFlyer::AppOpenAttribution(), "open-2");

    std::vector<std::string> tags;
    for (const auto& line : Calls("AppsFlyer", "AFLog")) {
        tags.push_back(line["args"]["tag"].get<std::string>() + ":" +
                       line["args"]["message"].get<std::string>());
    }
    // The log keeps what the stored values lose: both attributions and the two failure texts, in
    // order of delivery. The first line is the answer to Initialize.
    EXPECT_EQ(tags, (std::vector<std::string>{
                        R"(didReceiveConversionData:{"af_status":"Organic","is_first_launch":true})",
                        "didReceiveConversionDataWithError:timeout", "onAppOpenAttribution:open-1",
                        "onAppOpenAttribution:open-2", "onAppOpenAttributionFailure:bad link"}));
}

TEST_F(AnalyticsAppsFlyerTest, TheHostSurvivesASceneLoad) {
    // Created before the scene load; if it were first created afterwards, there would be nothing
    // to survive.
    AppsFlyerCallbackHost* host = AppsFlyerCallbackHost::Ensure();
    engine->RegisterSceneText("Next", R"({"objects": []})");
    ASSERT_TRUE(engine->LoadSceneNow("Next"));
    EXPECT_EQ(AppsFlyerCallbackHost::Ensure(), host);
    // An equal pointer alone does not show that the host still works, so an answer is sent through
    // it as well.
    AppsFlyerClient::QueueCallback(AppsFlyerCallbackKind::ConversionDataSuccess, "later");
    Frame();
    EXPECT_EQ(AnalyticsAppsFlyer::ConversionData(), "later");
}

}  // namespace
