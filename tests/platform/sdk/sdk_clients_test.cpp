/*
 * Drives the Adjust, AppsFlyer and Firebase clients through their static interfaces and checks
 * what they report back and what they write to ServiceLog. The clients, DeploySettings and the log
 * keep process-wide state, so the fixture resets them around each test. Firebase results ripen as
 * the fixture advances frames, whereas AppsFlyer callbacks wait in a queue until DeliverPending
 * hands them to a listener.
 */
#include <gtest/gtest.h>

#include "platform/device/deploy_settings.h"
#include "platform/sdk/adjust_client.h"
#include "platform/sdk/apps_flyer_client.h"
#include "platform/sdk/firebase_client.h"
#include "platform/sdk/service_log.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace Platform;

// Resets in both the constructor and the destructor, so a test neither inherits state from an
// earlier suite nor leaves any behind. By the language's construction order, both calls run while
// the EngineTest base is alive.
class SdkClientsTest : public TestSupport::EngineTest {
  protected:
    SdkClientsTest() { Reset(); }
    ~SdkClientsTest() override { Reset(); }

    static void Reset() {
        AdjustClient::ResetForTests();
        AppsFlyerClient::ResetForTests();
        FirebaseClient::ResetForTests();
        DeploySettings::Clear();
        ServiceLog::ClearRecent();
    }
};

TEST_F(SdkClientsTest, ADependencyCheckCompletesOnlyAfterItsFrames) {
    for (int frames : {1, 4}) {
        FirebaseClient::SetDependencyOutcome(DependencyStatus::UnavailableInvalid, frames);
        auto check = FirebaseClient::CheckAndFixDependenciesAsync();
        // Checking before each Frame pins the exact moment: with 4 frames the task is still
        // pending after 0, 1, 2 and 3 of them and complete after the fourth.
        for (int i = 0; i < frames; ++i) {
            EXPECT_FALSE(check->IsCompleted()) << frames << " frames, after " << i;
            Frame();
        }
        EXPECT_TRUE(check->IsCompleted());
        EXPECT_EQ(check->Result(), DependencyStatus::UnavailableInvalid);
    }
    FirebaseClient::SetDependencyOutcome(DependencyStatus::Available, 0);  // never at once
    auto check = FirebaseClient::CheckAndFixDependenciesAsync();
    EXPECT_FALSE(check->IsCompleted());
}

TEST_F(SdkClientsTest, StatusNamesAreTheServicesSpelling) {
    EXPECT_EQ(DependencyStatusName(DependencyStatus::Available), "Available");
    EXPECT_EQ(DependencyStatusName(DependencyStatus::UnavailableUpdaterequired), "UnavailableUpdaterequired");
    // A value outside the enumeration must still give a usable name.
    EXPECT_EQ(DependencyStatusName(static_cast<DependencyStatus>(99)), "UnavailableOther");
}

TEST_F(SdkClientsTest, EveryCallIsOneServiceLogLineAlsoInTheDataDirectory) {
    FirebaseClient::LogEvent("spin",
                             {{"value", 2.5}, {"currency", std::string("USD")}, {"count", int64_t{3}}});
    AppsFlyerClient::SendEvent("af_x", {{"k", "v"}});
    const auto recent = ServiceLog::Recent();
    ASSERT_EQ(recent.size(), 2u);
    // Compared as JSON, so numbers must be logged as numbers and not as text.
    EXPECT_EQ(recent[0]["args"]["parameters"],
              (nlohmann::json{{"value", 2.5}, {"currency", "USD"}, {"count", 3}}));
    const std::string file = TestSupport::ReadFile(ServiceLog::FilePath());
    // One newline per call means an entry never spans lines, which keeps the file readable line by
    // line.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2);
    EXPECT_NE(file.find("\"af_x\""), std::string::npos);
}

TEST_F(SdkClientsTest, KeysAndTokensAreKeptOutOfTheServiceLog) {
    AdjustConfig config;
    config.appToken = "apptoken1234";
    AdjustClient::Start(std::move(config));
    AdjustClient::TrackEvent({.token = "tok999",
                              .logName = "af_named",
                              .revenue = std::make_pair(1.5, "EUR"),
                              .callbackParameters = {{"a", "b"}}});
    // An event without a log name has nothing but its token to identify it, so the log must fall
    // back to a placeholder instead of the token.
    AdjustClient::TrackEvent({.token = "tok998", .logName = "", .revenue = {}, .callbackParameters = {}});
    AppsFlyerClient::InitSDK("DevKeyAbcdefGhijk12345", "1234567890", "Host");
    const std::string file = TestSupport::ReadFile(ServiceLog::FilePath());
    // Searching the raw file text finds a leaked value in whatever field it ended up.
    for (const char* secret : {"apptoken1234", "tok999", "tok998", "DevKeyAbcdefGhijk12345"}) {
        EXPECT_EQ(file.find(secret), std::string::npos) << secret;
    }
    const auto events = ServiceLog::Recent();
    // Index 0 is the record of Start, so the two tracked events follow at 1 and 2.
    EXPECT_EQ(events[1]["args"]["event"], "af_named");
    EXPECT_EQ(events[1]["args"]["revenue"], 1.5);
    EXPECT_EQ(events[2]["args"]["event"], "(unnamed)");
    EXPECT_EQ(AdjustClient::TrackedEvents().back().token, "tok998");  // kept in memory only
}

TEST_F(SdkClientsTest, DeferredDeepLinksReachTheDelegateOnlyWhenStartedAndAllowed) {
    std::vector<std::string> got;
    // This link must be dropped, not held back: it may not turn up even after the later start that
    // allows links.
    AdjustClient::DeliverDeferredDeeplink("game://early");  // not started
    AdjustConfig config;
    config.launchDeferredDeeplink = false;
    // The delegate refers to a local variable, so no link may be delivered once the test body has
    // ended.
    config.deferredDeeplinkDelegate = [&](const std::string& url) { got.push_back(url); };
    AdjustClient::Start(config);
    AdjustClient::DeliverDeferredDeeplink("game://off");
    config.launchDeferredDeeplink = true;
    // Starting again replaces the earlier configuration, so the permission can change from off to
    // on.
    AdjustClient::Start(config);
    AdjustClient::DeliverDeferredDeeplink("game://on");
    EXPECT_EQ(got, (std::vector<std::string>{"game://on"}));
}

// Notes each callback with a prefix for its kind, so one list shows both which method ran and in
// what order. The data "requeue" makes it queue another callback from inside a delivery, the case
// where a queue changes while it is being worked through.
class RecordingListener : public IAppsFlyerConversionListener {
  public:
    void onConversionDataSuccess(const std::string& data) override {
        seen.push_back("success:" + data);
        if (data == "requeue") {
            AppsFlyerClient::QueueCallback(AppsFlyerCallbackKind::ConversionDataSuccess, "next");
        }
    }
    void onConversionDataFail(const std::string& error) override { seen.push_back("fail:" + error); }
    void onAppOpenAttribution(const std::string& data) override { seen.push_back("open:" + data); }
    void onAppOpenAttributionFailure(const std::string& error) override {
        seen.push_back("openfail:" + error);
    }
    std::vector<std::string> seen;
};

TEST_F(SdkClientsTest, ConversionCallbacksArriveInOrderAndOnesQueuedMeanwhileWaitForTheNextDelivery) {
    RecordingListener listener;
    AppsFlyerClient::StartSDK();  // not initialized: no callback host, no conversion data
    EXPECT_EQ(AppsFlyerClient::PendingCount(), 0u);
    // Forgets the start made without initialization, so it cannot count as the first start below.
    AppsFlyerClient::ResetForTests();

    // Starting the SDK turns this stored data into the first queued callback, ahead of the three
    // queued by hand.
    AppsFlyerClient::SetConversionData("requeue");
    AppsFlyerClient::InitSDK("k", "1", "Host");
    AppsFlyerClient::StartSDK();
    AppsFlyerClient::StartSDK();  // a second start delivers nothing new
    AppsFlyerClient::QueueCallback(AppsFlyerCallbackKind::AppOpenAttribution, "o");
    AppsFlyerClient::QueueCallback(AppsFlyerCallbackKind::AppOpenAttributionFailure, "of");
    AppsFlyerClient::QueueCallback(AppsFlyerCallbackKind::ConversionDataFail, "f");
    AppsFlyerClient::DeliverPending(listener);
    EXPECT_EQ(listener.seen,
              (std::vector<std::string>{"success:requeue", "open:o", "openfail:of", "fail:f"}));
    // Four callbacks were delivered and the one queued during the first of them remains.
    // Delivering it in the same pass would let a listener that keeps queueing hold the loop
    // forever.
    EXPECT_EQ(AppsFlyerClient::PendingCount(), 1u);
    AppsFlyerClient::DeliverPending(listener);
    EXPECT_EQ(listener.seen.back(), "success:next");
}

}  // namespace
