// Local notifications as the scripts schedule them: the JSON description checked whole before anything
// is cancelled, notifications shown when due on the engine clock (the manual clock here), also after a
// restart when they fell due while the app was closed, repeats, reschedule marks, channels and the
// permission. What would be shown is in the service log.
#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "boot/my_game_manager.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/notification_permission.h"
#include "platform/sdk/service_log.h"
#include "services/i_os_notification_status.h"
#include "services/push_notification_manager.h"
#include "services_fixture.h"

using Framework::PushNotificationManager;
using testing::HasSubstr;

namespace {

class PushNotificationTest : public ServicesTesting::ServicesTest {
  protected:
    // Since the first successful initialization of a manager counts, this single channel is the
    // one the tests work with; a test that wants other channels has to destroy the manager first.
    PushNotificationTest() { Manager().InitializeNotification({"game"}, {"Game"}, {"Game news"}); }

    // Looked up at each use and not kept, because Restart replaces the engine and with it the
    // manager; a stored reference would outlive its object.
    static PushNotificationManager& Manager() { return *PushNotificationManager::Ensure(); }

    // The next run of the app, `hoursLater` after this one's clock: a new engine on the same data directory.
    void Restart(double hoursLater) {
        // Taken from the old clock before it is replaced, so time goes on from where this run
        // stopped: two hours later adds 7,200,000 ms.
        const int64_t utc = clock->UtcMilliseconds() + static_cast<int64_t>(hoursLater * 3600 * 1000);
        // The old engine has to be gone before the next one is built on the same data directory;
        // otherwise two would be alive at once. Callbacks subscribed in the old run go with it.
        engine.reset();
        clock = std::make_shared<Platform::ManualClock>(utc);
        Platform::EngineOptions options;
        options.clock = clock;
        options.persistentDataPath = (dir / "data").string();
        engine = std::make_unique<Platform::Engine>(options);
        Framework::Core::MyGameManager::Instance();
        Manager().InitializeNotification({"game"}, {"Game"}, {"Game news"});
    }

    // Ids of the notifications shown so far, in order.
    static std::vector<int> Shown() {
        // Read from the recent service log, which Restart does not clear, so the list grows over
        // all runs of a test: one id shown before a restart and one after it give two entries.
        std::vector<int> ids;
        for (const auto& line : Calls("Notifications", "show")) {
            ids.push_back(line["args"]["id"].get<int>());
        }
        return ids;
    }

    static std::vector<int> PendingIds() {
        std::vector<int> ids;
        for (const auto& pending : Manager().PendingNotifications()) {
            // The id can be dereferenced without a check because a scheduled notification has one
            // even when its description did not: the manager then assigns it.
            ids.push_back(*pending.notification.id);
        }
        return ids;
    }

    // Takes JSON values only. Texts that are not JSON go to SendNotification directly.
    void Send(const nlohmann::json& description) { Manager().SendNotification(description.dump()); }
};

TEST_F(PushNotificationTest, ANotificationIsShownWhenDueOnTheEngineClockAndReachesTheScriptsCallback) {
    std::vector<std::string> expired;
    Manager().UpdateLocalNotificationExpiredEvent(
        [&expired](const Platform::PendingNotification& shown) {
            expired.push_back(shown.notification.title);
        },
        true);
    Send({{"Id", 7},
          {"Title", "Daily bonus"},
          {"Body", "Spin again"},
          {"DeliveryTime", 60.5},
          {"BadgeNumber", 1}});
    // Stops half a second short of the 60.5 s, then steps exactly onto it. This shows that the
    // fraction of the delivery time is kept and that a notification is due at its time, not only
    // after it.
    engine->Step(60.0);
    EXPECT_TRUE(Shown().empty());
    engine->Step(0.5);
    EXPECT_EQ(Shown(), std::vector<int>{7});
    EXPECT_EQ(expired, std::vector<std::string>{"Daily bonus"});
    const auto line = Calls("Notifications", "show")[0]["args"];
    EXPECT_EQ(line["body"], "Spin again");
    EXPECT_EQ(line["channel"], "game");
    EXPECT_EQ(line["badgeNumber"], 1);
    EXPECT_TRUE(PendingIds().empty());
    engine->Step(3600);
    EXPECT_EQ(Shown().size(), 1u) << "shown once";
}

TEST_F(PushNotificationTest, ANotificationThatFellDueWhileTheAppWasClosedIsShownAtTheNextStart) {
    Send({{"Id", 3}, {"Title", "Come back"}, {"DeliveryTime", 3600}});
    Send({{"Id", 4}, {"Title", "Tomorrow"}, {"DeliveryTime", 86400}});
    // Two hours pass, so the one due after 1 h has fallen due and the one due after 24 h has not.
    // The later restart by 23 h brings the total to 25 h, past the second.
    Restart(2);
    std::vector<int> expired;
    // The subscription of the previous run is gone, so it is made anew, and before the first
    // frame: that frame shows what fell due, and a later subscriber would miss it.
    Manager().UpdateLocalNotificationExpiredEvent(
        [&expired](const Platform::PendingNotification& shown) { expired.push_back(*shown.notification.id); },
        true);
    // Initialization only loads what was scheduled. Even the overdue one is still pending until a
    // frame runs.
    EXPECT_EQ(PendingIds(), (std::vector<int>{3, 4}));
    Frame();
    EXPECT_EQ(Shown(), std::vector<int>{3});
    EXPECT_EQ(expired, std::vector<int>{3});
    Restart(23);
    Frame();
    EXPECT_EQ(Shown(), (std::vector<int>{3, 4}));
    EXPECT_TRUE(PendingIds().empty());
}

TEST_F(PushNotificationTest, ResendingAnIdReplacesItAndAMalformedResendKeepsTheOldOne) {
    Send({{"Id", 7}, {"Title", "First"}, {"DeliveryTime", 100}});
    Send({{"Id", 7}, {"Title", "Second"}, {"DeliveryTime", 200}});
    ASSERT_EQ(PendingIds(), std::vector<int>{7});
    EXPECT_EQ(Manager().PendingNotifications()[0].notification.title, "Second");

    // Each description has one thing wrong, and most of them reuse id 7, so cancelling the old
    // notification before the whole description is checked would show up as a lost "Second". 1e300
    // is a finite double but far too large for a time, and 5000000000 does not fit a 32-bit
    // integer.
    const std::vector<std::pair<nlohmann::json, std::string>> malformed = {
        {{{"Id", 7}, {"Title", 5}}, "\"Title\" must be a text"},
        {{{"Id", "7"}}, "\"Id\" must be an integer or null"},
        {{{"Id", 7.5}}, "\"Id\" must be an integer or null"},
        {{{"Id", 7}, {"DeliveryTime", "soon"}}, "\"DeliveryTime\" must be a finite number"},
        {{{"Id", 7}, {"DeliveryTime", 1e300}}, "\"DeliveryTime\" must be a finite number"},
        {{{"Id", 7}, {"BadgeNumber", -1}}, "\"BadgeNumber\" must be an integer of at least 0"},
        {{{"Id", 7}, {"RepeatInterval", 1.5}}, "\"RepeatInterval\" must be an integer"},
        {{{"Id", 7}, {"Reschedule", 1}}, "\"Reschedule\" must be true or false"},
        {{{"Id", 7}, {"ShowTimestamp", "yes"}}, "\"ShowTimestamp\" must be true or false"},
        {{{"Id", 7}, {"Group", nullptr}}, "\"Group\" must be a text"},
        {{{"Id", 5000000000LL}}, "\"Id\" must be an integer or null"},
        {nlohmann::json::array({7}), "the description must be a JSON object"},
    };
    for (const auto& [description, reason] : malformed) {
        log.Clear();
        Send(description);
        EXPECT_EQ(
            log.Count(Platform::LogType::Error, "SendNotification refused, nothing scheduled: " + reason), 1u)
            << description.dump();
        ASSERT_EQ(PendingIds(), std::vector<int>{7}) << description.dump();
        EXPECT_EQ(Manager().PendingNotifications()[0].notification.title, "Second");
    }
    // These do not parse at all: an object cut off after a comma, an empty text, and forty
    // brackets that are never closed.
    for (const std::string& text : {std::string("{\"Id\": 7,"), std::string(""), std::string(40, '[')}) {
        log.Clear();
        Manager().SendNotification(text);
        EXPECT_EQ(log.Count(Platform::LogType::Error, "SendNotification refused"), 1u) << text;
    }
    EXPECT_EQ(PendingIds(), std::vector<int>{7});
}

TEST_F(PushNotificationTest, IntegralNumbersCountAsIntegersAndUnknownMembersAreIgnoredWithAWarning) {
    // 9.0 is a JSON float with a whole value and is accepted as id 9, unlike 7.5, which is
    // refused.
    Send({{"Id", 9.0}, {"Title", "Whole"}, {"DeliveryTime", 10}, {"Sound", "ding"}});
    EXPECT_EQ(PendingIds(), std::vector<int>{9});
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "ignores the unknown member \"Sound\""), 1u);
    // Without an id the package gives one; a time in the past is shown in the next frame.
    Send({{"Title", "Now"}, {"DeliveryTime", -30}});
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "delivery time has passed"), 1u);
    Frame();
    // One frame is far shorter than the 10 s that id 9 still waits for, so the only line is the
    // overdue one. The id it was given must not be 9, since that would have replaced the waiting
    // notification.
    ASSERT_EQ(Calls("Notifications", "show").size(), 1u);
    EXPECT_EQ(Calls("Notifications", "show")[0]["args"]["title"], "Now");
    EXPECT_NE(Shown()[0], 9);
}

TEST_F(PushNotificationTest, RepeatsKeepTheirRhythmAndAnIntervalOfZeroOrLessMeansOnce) {
    Send({{"Id", 1}, {"Title", "Hourly"}, {"DeliveryTime", 10}, {"RepeatInterval", 3600}});
    Send({{"Id", 2}, {"Title", "Once"}, {"DeliveryTime", 10}, {"RepeatInterval", 0}});
    Send({{"Id", 3}, {"Title", "Once too"}, {"DeliveryTime", 10}, {"RepeatInterval", -60}});
    engine->Step(10);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3}));
    // All three were shown at 10 s, but only the one with a positive interval is scheduled again;
    // 0 and -60 both mean no repeat.
    EXPECT_EQ(PendingIds(), std::vector<int>{1});
    engine->Step(3600);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 1}));
    // Closed for a day and a half: shown once on return, then back on the hour.
    Restart(36);
    Frame();
    // Four were shown before the restart. The hourly one missed dozens of turns in 36 h, yet adds
    // a single line, making five.
    EXPECT_EQ(Shown().size(), 5u);
    const int64_t next = *Manager().PendingNotifications()[0].notification.deliveryTimeUtcMs;
    // The next time lies in the future and at most one interval ahead. If it were moved on by one
    // interval from the missed time, it would still be in the past and be shown again in frame
    // after frame.
    EXPECT_GT(next, clock->UtcMilliseconds());
    EXPECT_LE(next, clock->UtcMilliseconds() + 3600 * 1000);
}

TEST_F(PushNotificationTest, AMarkedNotificationIsScheduledAgainAsFarAheadAsBefore) {
    Send({{"Id", 5}, {"Title", "Your bonus is ready"}, {"DeliveryTime", 600}, {"Reschedule", true}});
    ASSERT_TRUE(Manager().PendingNotifications()[0].reschedule);
    engine->Step(600);
    EXPECT_EQ(Shown(), std::vector<int>{5});
    ASSERT_EQ(PendingIds(), std::vector<int>{5});
    // The new time counts from the moment of showing, with the original lead of 600 s, so 600,000
    // ms from now. The id stays 5, and the earlier entry is not kept beside it.
    EXPECT_EQ(*Manager().PendingNotifications()[0].notification.deliveryTimeUtcMs,
              clock->UtcMilliseconds() + 600 * 1000);
}

TEST_F(PushNotificationTest, AChangeOfTimeZoneDoesNotMoveANotification) {
    const char* before = std::getenv("TZ");
    // The text is copied because setenv may invalidate what getenv returned. From here on the
    // pointer is only compared with null, to tell an unset variable from an empty one.
    const std::string saved = before != nullptr ? before : "";
    setenv("TZ", "America/New_York", 1);
    tzset();
    Send({{"Id", 8}, {"Title", "At noon"}, {"DeliveryTime", 7200}});
    // Tokyo is more than half a day ahead of New York. A due time kept as local time would move by
    // those hours and miss the two-hour mark checked below.
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    engine->Step(7199);
    EXPECT_TRUE(Shown().empty());
    engine->Step(1);
    EXPECT_EQ(Shown(), std::vector<int>{8});
    // The variable belongs to the whole process, so later tests would inherit Tokyo. The checks
    // above are EXPECT and not ASSERT for that reason: a failure does not skip this part.
    if (before != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST_F(PushNotificationTest, OnlyTheNewestCallbackIsRememberedButEveryOneAddedStaysSubscribed) {
    int first = 0;
    int second = 0;
    Manager().UpdateLocalNotificationExpiredEvent([&first](const Platform::PendingNotification&) { ++first; },
                                                  true);
    Manager().UpdateLocalNotificationExpiredEvent(
        [&second](const Platform::PendingNotification&) { ++second; }, true);
    Send({{"Id", 1}, {"DeliveryTime", 1}});
    engine->Step(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // Both callbacks were subscribed, but the manager remembers only the second and so can remove
    // only that one. The first goes on being called, as the counts of 2 and 1 show.
    Manager().UpdateLocalNotificationExpiredEvent(nullptr, false);  // forgets the newest only
    Send({{"Id", 2}, {"DeliveryTime", 1}});
    engine->Step(1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    // A failing script callback is logged and the notification is still shown.
    Manager().UpdateLocalNotificationExpiredEvent(
        [](const Platform::PendingNotification&) { throw std::runtime_error("boom in script"); }, true);
    Send({{"Id", 3}, {"DeliveryTime", 1}});
    engine->Step(1);
    EXPECT_EQ(log.Count(Platform::LogType::Error, "boom in script"), 1u);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3}));
}

TEST_F(PushNotificationTest, ChannelsGetTheDefaultNamesAndTheFirstInitializationCounts) {
    // The fixture has already initialized a manager. Clearing the service log removes the line
    // that this left, so the count at the end of the test starts from zero.
    ServicesTesting::ServicesTest::ResetAllServices();
    Platform::Object::Destroy(PushNotificationManager::Instance()->GetGameObject());
    // Lets the engine carry out the destruction, so that the next Manager() call creates a new
    // manager instead of finding the old one.
    Frame();
    PushNotificationManager& fresh = Manager();
    fresh.SendNotification(R"({"Id": 1})");  // not initialized: nothing
    EXPECT_TRUE(fresh.PendingNotifications().empty());
    fresh.InitializeNotification({}, {}, {});  // no channel: still not initialized
    EXPECT_FALSE(fresh.Initialized());
    // Three ids with two names and one description: shorter lists are allowed. The empty second
    // name and the absent third one both get the default, and so does a missing description.
    fresh.InitializeNotification({"a", "b", "c"}, {"Alpha", ""}, {"About a"});
    fresh.InitializeNotification({"z"}, {"Zed"}, {"Later"});
    ASSERT_EQ(fresh.Channels().size(), 3u);
    EXPECT_EQ(fresh.Channels()[1].name, "Default Game Channel");
    EXPECT_EQ(fresh.Channels()[2].name, "Default Game Channel");
    EXPECT_EQ(fresh.Channels()[0].description, "About a");
    EXPECT_EQ(fresh.Channels()[1].description, "Generic notifications");
    // One line for each of the three channels. Neither the initialization without channels nor the
    // later one with "z" adds another.
    EXPECT_EQ(Calls("Notifications", "initializeExtensions").size(), 3u);
}

TEST_F(PushNotificationTest, ThePermissionIsAskedOnlyWhereTheSystemNeedsIt) {
    struct Case {
        int sdk;
        std::string answer;
        bool asked;
        bool enabled;
    };
    // At level 31 the answer "deny" has no effect, because nothing is asked and notifications are
    // enabled. At 33 and 34 the question is put, and its answer decides.
    const std::vector<Case> cases = {
        {33, "grant", true, true}, {34, "deny", true, false}, {31, "deny", false, true}};
    for (const Case& c : cases) {
        Configure({{"android_sdk_level", c.sdk}, {"notification_permission_answer", c.answer}});
        // The answer of the previous case would otherwise be remembered, and with the old log
        // lines the count of requests would be wrong as well.
        Platform::NotificationPermission::ResetForTests();
        Platform::ServiceLog::ClearRecent();
        Manager().TryRequestPermission();
        EXPECT_EQ(Calls("Notifications", "requestPermission").size(), c.asked ? 1u : 0u) << c.sdk;
        EXPECT_EQ(Manager().IsPushNotificationEnabled(), c.enabled) << c.sdk;
        Manager().TryRequestPermission();  // asked already: granted stays, denied asks again
        Send({{"Id", 1}, {"DeliveryTime", 0}});
        Frame();
        // A show line is written even when the permission is missing; its "shown" member tells
        // whether the player would have seen it. The last line is taken so that it belongs to the
        // notification just sent.
        EXPECT_EQ(Calls("Notifications", "show").back()["args"]["shown"], c.enabled) << c.sdk;
    }
    EXPECT_EQ(Framework::iOSNotificationStatus::GetAuthorizationStatus(), -1);
}

}  // namespace
