/*
 * Checks that Firebase calls wait for the dependency check. Calls made before it succeeds go into
 * a bounded queue; success sends them in order, and failure leaves them there for the rest of the
 * run. FirebaseDeps holds the one check that analytics shares with other users, and its result
 * arrives over frames, so tests run Frame() before looking at IsInitialized, PendingCount or the
 * logged calls.
 */
#include "services/analytics_firebase.h"

#include "platform/sdk/firebase_client.h"
#include "services/analytics_fixture.h"
#include "services/firebase_deps.h"

namespace {

using Framework::AnalyticsFirebase;
using Platform::DependencyStatus;

class AnalyticsFirebaseTest : public AnalyticsTesting::AnalyticsTest {
  protected:
    // Returns event names in the order they were logged. Calls such as setUserId are not included,
    // so the full order has to be read from CallNames.
    static std::vector<std::string> LoggedNames() {
        std::vector<std::string> names;
        for (const auto& line : Calls("Firebase", "logEvent")) {
            names.push_back(line["args"]["name"]);
        }
        return names;
    }
};

TEST_F(AnalyticsFirebaseTest, CallsWaitForTheDependencyCheckAndThenRunInOrder) {
    // The delay of 3 leaves two frames in which the calls can be seen waiting.
    Platform::FirebaseClient::SetDependencyOutcome(DependencyStatus::Available, 3);
    AnalyticsFirebase& firebase = AnalyticsFirebase::Instance();
    // Queued even though Initialize has not been called yet.
    firebase.Track("first", {{"dropped", "values"}});
    firebase.Initialize();
    firebase.TrackValue("second", 2.0);
    firebase.SetUserId("u1");
    AnalyticsFirebase::LogEvent("third");
    firebase.TrackIap("af_purchase", 0.99, "USD", "x", 1, {});

    Frame();
    Frame();
    EXPECT_FALSE(firebase.IsInitialized());
    EXPECT_TRUE(Calls("Firebase", "logEvent").empty());
    // Track, TrackValue, SetUserId, LogEvent and TrackIap make five; the user id takes a place in
    // the queue like an event does.
    EXPECT_EQ(AnalyticsFirebase::PendingCount(), 5u);

    Frame();
    Frame();
    EXPECT_TRUE(firebase.IsInitialized());
    EXPECT_EQ(AnalyticsFirebase::PendingCount(), 0u);
    EXPECT_EQ(CallNames(),
              (std::vector<std::string>{"Firebase.checkAndFixDependenciesAsync", "Firebase.logEvent",
                                        "Firebase.logEvent", "Firebase.setUserId", "Firebase.logEvent",
                                        "Firebase.logEvent"}));
    // The purchase goes out as "Payments" and not under the name it was given. The values passed
    // to Track are not sent, as the next check shows.
    EXPECT_EQ(LoggedNames(), (std::vector<std::string>{"first", "second", "third", "Payments"}));
    EXPECT_FALSE(Calls("Firebase", "logEvent")[0]["args"].contains("parameters"));

    // Once ready, calls run at once.
    firebase.Track("fourth", std::map<std::string, std::string>{});
    EXPECT_EQ(LoggedNames().back(), "fourth");
}

TEST_F(AnalyticsFirebaseTest, TheQueueHoldsTheFirst128CallsAndDropsTheRest) {
    AnalyticsFirebase& firebase = AnalyticsFirebase::Instance();
    firebase.Initialize();
    // Of 200 calls, e0 to e127 fill the 128 places and the remaining 72 are lost.
    for (int i = 0; i < 200; ++i) {
        AnalyticsFirebase::LogEvent("e" + std::to_string(i));
    }
    EXPECT_EQ(AnalyticsFirebase::PendingCount(), AnalyticsFirebase::PendingLimit);

    Frame();
    Frame();
    const auto names = LoggedNames();
    ASSERT_EQ(names.size(), 128u);
    EXPECT_EQ(names.front(), "e0");
    EXPECT_EQ(names.back(), "e127");
}

TEST_F(AnalyticsFirebaseTest, AFailedCheckIsLoggedAndLeavesTheQueueUnsentForTheRun) {
    // No delay is given here, so the failure is known within the frames run below.
    Platform::FirebaseClient::SetDependencyOutcome(DependencyStatus::UnavailableMissing);
    AnalyticsFirebase& firebase = AnalyticsFirebase::Instance();
    firebase.Initialize();
    AnalyticsFirebase::LogEvent("queued");
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_FALSE(firebase.IsInitialized());
    EXPECT_EQ(log.Count(Platform::LogType::Error,
                        "Could not resolve all Firebase dependencies: UnavailableMissing"),
              1u);
    // With the call already queued this makes 301, yet the queue stops at 128, so a failed check
    // cannot make it grow without end.
    for (int i = 0; i < 300; ++i) {
        AnalyticsFirebase::LogEvent("later");
    }
    Frame();
    EXPECT_EQ(AnalyticsFirebase::PendingCount(), 128u);
    EXPECT_TRUE(LoggedNames().empty());

    // Asking again reuses the failed check: still nothing is sent.
    firebase.Initialize();
    Frame();
    Frame();
    EXPECT_TRUE(LoggedNames().empty());
    // The second Initialize did not start another check.
    EXPECT_EQ(Calls("Firebase", "checkAndFixDependenciesAsync").size(), 1u);
}

TEST_F(AnalyticsFirebaseTest, TheDependencyCheckIsMadeOnceAndSharedWithPush) {
    auto first = Framework::FirebaseDeps::Check();
    AnalyticsFirebase::Instance().Initialize();
    auto second = Framework::FirebaseDeps::Check();
    // Both calls return the same object although Initialize ran in between, so analytics joins the
    // existing check.
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first->IsCompleted());  // never in the frame that asked

    // Starts from a status other than the expected one, so Available can only have come from the
    // continuation.
    DependencyStatus seen = DependencyStatus::UnavailableOther;
    Framework::FirebaseDeps::WhenCompleted([&](DependencyStatus s) { seen = s; });
    Frame();
    // The check is complete after one frame; the continuation is looked at after a second one.
    EXPECT_TRUE(first->IsCompleted());
    Frame();
    EXPECT_EQ(seen, DependencyStatus::Available);
    EXPECT_EQ(Calls("Firebase", "checkAndFixDependenciesAsync").size(), 1u);

    // After completion, a continuation runs at once.
    bool ranNow = false;
    Framework::FirebaseDeps::WhenCompleted([&](DependencyStatus) { ranNow = true; });
    EXPECT_TRUE(ranNow);
}

TEST_F(AnalyticsFirebaseTest, TheCheckOutcomeCanComeFromTheDeploymentSettings) {
    auto settings = DefaultSettings();
    settings["firebase_dependency_status"] = "UnavailableUpdating";
    Configure(settings);
    AnalyticsFirebase::Instance().Initialize();
    Frame();
    Frame();
    EXPECT_EQ(log.Count(Platform::LogType::Error,
                        "Could not resolve all Firebase dependencies: UnavailableUpdating"),
              1u);

    // An unknown word gives a warning and then counts as UnavailableOther, so a misspelt setting
    // fails the check instead of passing it.
    settings["firebase_dependency_status"] = "Sunny";
    // A finished check is normally reused, so this part depends on Configure clearing it;
    // otherwise the first outcome would stand.
    Configure(settings);
    AnalyticsFirebase::Instance().Initialize();
    Frame();
    Frame();
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "firebase_dependency_status names no dependency status"),
              1u);
    EXPECT_EQ(
        log.Count(Platform::LogType::Error, "Could not resolve all Firebase dependencies: UnavailableOther"),
        1u);
}

}  // namespace
