// Customer service, the share sheet and cloud push, whose client libraries answer from threads of their
// own: every answer reaches the scripts on the main thread, once, in order, and nothing secret is logged.
#include <fstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sdk/apps_flyer_client.h"
#include "platform/sdk/firebase_client.h"
#include "platform/sdk/firebase_messaging.h"
#include "platform/sdk/native_share.h"
#include "platform/sdk/support_client.h"
#include "services/custom_service.h"
#include "services/push_firebase.h"
#include "services/share.h"
#include "services_fixture.h"
#include "support/temp_dir.h"

using testing::HasSubstr;

namespace {

const nlohmann::json kSupportSettings = {{"aihelp_app_key", "support-secret-key-0042"},
                                         {"aihelp_domain", "reels.aihelp.invalid"},
                                         {"aihelp_app_id", "reels_app"},
                                         {"aihelp_poll_seconds", 30}};

class SupportTest : public ServicesTesting::ServicesTest {
  protected:
    SupportTest() { Configure(kSupportSettings); }

    void AgentWrites(const std::string& message) {
        std::ofstream out(dir / "data" / Platform::SupportClient::InboxFileName, std::ios::app);
        out << nlohmann::json({{"from", "agent"}, {"text", message}}).dump() << "\n";
    }

    // One frame of `seconds`, then the support thread's answer, then the frame that delivers it.
    void Poll(double seconds) {
        engine->Step(seconds);
        Platform::SupportClient::WaitForWork();
        Frame();
    }
};

TEST_F(SupportTest, UnreadCountsArriveByPollingOnTheMainThreadAndOnlyWhenTheyChange) {
    std::vector<std::string> counts;
    bool onMainThread = true;
    const auto mainThread = std::this_thread::get_id();
    Framework::CustomService::Login("player-77", "Sam", "sam@example.invalid", [&](const std::string& count) {
        counts.push_back(count);
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    });
    Framework::CustomService::Initialize();
    EXPECT_FALSE(Framework::CustomService::Inited());
    EXPECT_EQ(Framework::CustomService::UnreadCount(), "0");
    EXPECT_TRUE(counts.empty()) << "nothing before a poll";
    Platform::SupportClient::WaitForWork();
    ASSERT_TRUE(FramesUntil([] { return Framework::CustomService::Inited(); }));

    Poll(0);  // the first poll answers whatever the count
    EXPECT_EQ(counts, std::vector<std::string>{"0"});
    AgentWrites("Your coins are on the way");
    AgentWrites("Anything else?");
    Poll(10);  // too soon for the next poll
    EXPECT_EQ(counts.size(), 1u);
    Poll(25);
    EXPECT_EQ(counts, (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(Framework::CustomService::UnreadCount(), "2");
    Poll(31);  // unchanged: nothing new
    EXPECT_EQ(counts.size(), 2u);

    Framework::CustomService::ShowConversation({{"userId", "player-77"}, {"customData", "{\"vip\":3}"}});
    Platform::SupportClient::WaitForWork();
    Poll(31);
    EXPECT_EQ(counts, (std::vector<std::string>{"0", "2", "0"}));
    EXPECT_TRUE(onMainThread);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / Platform::SupportClient::ReadFileName));
    ExpectNotLogged("support-secret-key-0042");
    ExpectNotLogged("player-77");
}

TEST_F(SupportTest, TheScreensSendTheUserUpdateFirstEvenWithAnEmptyMap) {
    Framework::CustomService::ShowFAQs({});
    Framework::CustomService::ShowConversation(
        {{"userName", "Ann"}, {"userTags", "vip"}, {"other", "dropped"}});
    std::vector<std::string> calls;
    for (const auto& line : Calls("AIHelp")) {
        calls.push_back(line["call"].get<std::string>() + " " + line["args"].value("entranceId", "") +
                        line["args"].value("userTags", ""));
    }
    EXPECT_EQ(calls,
              (std::vector<std::string>{"updateUserInfo ", "show E001", "updateUserInfo vip", "show E002"}));
    EXPECT_EQ(Calls("AIHelp", "show")[0]["args"]["welcomeMessage"], "How can we help you?");
}

TEST_F(SupportTest, AStartWithoutTheSettingsFailsQuietlyAndPollsNothing) {
    Configure({{"aihelp_domain", "https://not-a-host/"}});
    Framework::CustomService::Initialize();
    Platform::SupportClient::WaitForWork();
    Frames(5);
    EXPECT_FALSE(Framework::CustomService::Inited());
    Poll(60);
    EXPECT_TRUE(Calls("AIHelp", "unreadMessageCount").empty());
}

class ShareTest : public ServicesTesting::ServicesTest {
  protected:
    std::vector<std::pair<std::string, std::string>> Share(
        const std::function<void(Framework::Share::Callback)>& call) {
        std::vector<std::pair<std::string, std::string>> answers;
        call([&answers](const std::string& result, const std::string& error) {
            answers.emplace_back(result, error);
        });
        Platform::NativeShare::WaitForWork();
        Frames(2);
        return answers;
    }
};

TEST_F(ShareTest, TheSheetsOutcomeReachesTheCallbackByName) {
    struct Case {
        nlohmann::json settings;
        std::pair<std::string, std::string> expected;
    };
    const std::vector<Case> cases = {
        {nlohmann::json::object(), {"Shared", ""}},
        {{{"share_result", "NotShared"}}, {"NotShared", ""}},
        {{{"share_result", "Unknown"}, {"share_error", "No app can share this"}},
         {"Unknown", "No app can share this"}},
    };
    for (const Case& c : cases) {
        Configure(c.settings);
        const auto answers = Share([](Framework::Share::Callback cb) {
            Framework::Share::ShareMessageToOtherApps("subject", "title", "Join me!",
                                                      "https://reels.invalid/i/7", cb);
        });
        EXPECT_EQ(answers, (std::vector<std::pair<std::string, std::string>>{c.expected}))
            << c.settings.dump();
    }
    const auto shown = Calls("ShareSheet", "show").back()["args"];
    EXPECT_EQ(shown["texts"], nlohmann::json({"Join me!"}));
    EXPECT_EQ(shown["urls"], nlohmann::json({"https://reels.invalid/i/7"}));
}

TEST_F(ShareTest, APictureIsKeptAsAJpegAndAMissingOneSharesWithout) {
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 'J', 'F', 'I', 'F', 0xFF, 0xD9};
    const auto withPicture = Share([&jpeg](Framework::Share::Callback cb) {
        Framework::Share::ShareImageToOtherApps("s", "t", "", jpeg, "", cb);
    });
    EXPECT_EQ(withPicture.size(), 1u);
    const auto files = Calls("ShareSheet", "show").back()["args"]["files"];
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]["mime"], "image/jpeg");
    const std::string kept = files[0]["kept"];
    const std::string bytes = TestSupport::ReadFile(kept);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), jpeg);

    const auto without = Share([](Framework::Share::Callback cb) {
        Framework::Share::ShareImageToOtherApps("s", "t", "", std::nullopt, "", cb);
    });
    EXPECT_EQ(without.size(), 1u);
    const auto empty = Calls("ShareSheet", "show").back()["args"];
    EXPECT_TRUE(empty["files"].empty());
    EXPECT_TRUE(empty["texts"].empty());
    EXPECT_TRUE(empty["urls"].empty());
    // No callback: the sheet is shown all the same.
    Framework::Share::ShareMessageToOtherApps("", "", "text", "", nullptr);
    Platform::NativeShare::WaitForWork();
    Frames(2);
    EXPECT_EQ(Calls("ShareSheet", "closed").size(), 3u);
}

class PushFirebaseTest : public ServicesTesting::ServicesTest {
  protected:
    PushFirebaseTest() { Platform::AppsFlyerClient::ResetForTests(); }
    ~PushFirebaseTest() override { Platform::AppsFlyerClient::ResetForTests(); }
};

TEST_F(PushFirebaseTest, TheTokenGoesToTheAttributionServiceOnTheMainThreadWithoutBeingLogged) {
    Framework::PushFirebase::SubscribeToTopic("early");  // before the check: nothing, and never later
    Framework::PushFirebase::Initialize();
    EXPECT_FALSE(Framework::PushFirebase::IsInitialized()) << "the check completes on a later frame";
    ASSERT_TRUE(FramesUntil([] {
        Platform::FirebaseMessaging::WaitForWork();
        return !Platform::AppsFlyerClient::UninstallToken().empty();
    }));
    const std::string token = Platform::AppsFlyerClient::UninstallToken();
    EXPECT_THAT(token, HasSubstr(":APA91b"));
    ExpectNotLogged(token);
    Framework::PushFirebase::SubscribeToTopic("daily_bonus");
    Framework::PushFirebase::UnsubscribeFromTopic("bad topic!");
    Platform::FirebaseMessaging::WaitForWork();
    const auto subscribed = Calls("FirebaseMessaging", "subscribe");
    ASSERT_EQ(subscribed.size(), 1u);
    EXPECT_EQ(subscribed[0]["args"]["topic"], "daily_bonus");
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "a topic change failed: Invalid topic name"), 1u);
}

TEST_F(PushFirebaseTest, AFailedDependencyCheckIsLoggedAndLeavesPushOff) {
    Platform::FirebaseClient::SetDependencyOutcome(Platform::DependencyStatus::UnavailableMissing, 2);
    Framework::PushFirebase::Initialize();
    Frames(4);
    EXPECT_EQ(log.Count(Platform::LogType::Error,
                        "Could not resolve all Firebase dependencies: UnavailableMissing"),
              1u);
    EXPECT_FALSE(Framework::PushFirebase::IsInitialized());
    Framework::PushFirebase::SubscribeToTopic("daily_bonus");
    Platform::FirebaseMessaging::WaitForWork();
    EXPECT_TRUE(Calls("FirebaseMessaging").empty());
}

}  // namespace
