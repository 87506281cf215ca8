/*
 * Calls the boot's entry point inside the test process and reads its effects back from
 * process-wide state: preferences, application settings, singletons and the log of service calls.
 * A test first writes the inputs it needs, then loads a scene, and only then calls the boot by
 * hand, because the loaded scene decides whether the boot does anything. That shared state can
 * outlive a test, so the fixture resets services, audio and the call log before each one. Work
 * that the boot leaves for later frames happens only when a test steps the engine.
 */
#include <gtest/gtest.h>

#include "app/boot.h"
#include "boot/app_info.h"
#include "boot/my_game_manager.h"
#include "platform/audio/audio_manager.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/application.h"
#include "platform/engine/scene_manager.h"
#include "platform/sdk/service_log.h"
#include "platform/settings/player_prefs.h"
#include "services/custom_service.h"
#include "services/login_apple.h"
#include "services/login_facebook.h"
#include "services/login_google.h"
#include "services/push_firebase.h"
#include "services/zub_deep_link.h"
#include "support/engine_fixture.h"
#include "update/update_machine.h"
#include "util/logger_helper.h"

using namespace Platform;
using Framework::Core::Boot;
using Strings = std::vector<std::string>;

namespace {

class BootTest : public TestSupport::EngineTest {
  protected:
    // The call log is cleared here because the tests judge the boot by what it recorded, and calls
    // left by an earlier test would count as its own.
    BootTest() {
        AudioManager::Reset();
        ServiceLog::ClearRecent();
        ResetServices();
        // Both scenes are empty, so whatever appears after a load comes from the boot and not from
        // scene objects.
        SceneManager::RegisterSceneText("Boot", R"({"name": "Boot", "objects": []})");
        SceneManager::RegisterSceneText("Other", R"({"objects": []})");
    }

    // Deploy settings are cleared too, so the Apple endpoint that one test loads does not enable
    // that service in the next.
    ~BootTest() override {
        ResetServices();
        DeploySettings::Clear();
    }

    // Shared by the constructor and the destructor. A service that keeps static state and is
    // started by the boot belongs in this list.
    static void ResetServices() {
        Framework::PushFirebase::ResetForTests();
        Framework::ZubDeepLink::ResetForTests();
        Framework::LoginApple::ResetForTests();
        Framework::LoginGoogle::ResetForTests();
        Framework::LoginFacebook::ResetForTests();
        Framework::CustomService::ResetForTests();
    }

    // Whether the cloud-messaging client was started (the push service's last step) within a few frames.
    bool MessagingStarted() {
        // Steps the engine five frames every time, even if the call comes earlier. Checks on the
        // state right after the boot must therefore come before this.
        for (int i = 0; i < 5; ++i) {
            Frame();
        }
        return Contains(ServiceCalls(), "FirebaseMessaging.start");
    }

    // Has to run before the boot call, which takes the channel and the analytics bits from this
    // text.
    void WriteIdentity(const std::string& text) {
        TestSupport::WriteFile(dir / "package/Resources/appinfo.txt", text);
    }

    // The services the boot called, in order, as their headless clients recorded them.
    static Strings ServiceCalls() {
        Strings calls;
        for (const auto& line : ServiceLog::Recent()) {
            // A record with service "AIHelp" and call "init" becomes "AIHelp.init", the form the
            // expected lists use.
            calls.push_back(line["service"].get<std::string>() + "." + line["call"].get<std::string>());
        }
        return calls;
    }

    static bool Contains(const Strings& calls, const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

TEST_F(BootTest, AnyOtherSceneRunsNoneOfTheBoot) {
    ASSERT_TRUE(engine->LoadSceneNow("Other"));
    // The machine is a singleton whose count may carry over from other tests, so only the
    // difference is compared.
    const int starts = Framework::UpdateMachine::Instance().StartCount();
    Boot::OnAfterSceneLoad();
    EXPECT_FALSE(Framework::Core::MyGameManager::HasInstance());
    EXPECT_EQ(Framework::UpdateMachine::Instance().StartCount(), starts);
    EXPECT_TRUE(ServiceCalls().empty());
}

TEST_F(BootTest, BootRunsItsStepsInOrderWithinTheStartingCall) {
    // 15 has all four low bits set, including the one for Firebase, so push is expected to start
    // further down.
    WriteIdentity("channel=Apple\nanalytics=15\n");
    // Sound off and music on: opposite values, so that mixing up the two keys would fail a check.
    PlayerPrefs::SetInt("setting_sounds", 0);
    PlayerPrefs::SetInt("setting_music", 1);
    // Leftovers of a debug session. The boot must delete all three keys, whatever they hold.
    PlayerPrefs::SetString("debug_server", "x");
    PlayerPrefs::SetString("debug_resServer", "y");
    PlayerPrefs::SetString("__last_debug_uuid", "z");
    // An endpoint for Sign in with Apple, so that this platform supports it and its client starts.
    ASSERT_TRUE(DeploySettings::LoadFromText(R"({"apple_auth_url": "http://127.0.0.1:9/apple"})"));
    const int starts = Framework::UpdateMachine::Instance().StartCount();
    ASSERT_TRUE(engine->LoadSceneNow("Boot"));

    Boot::OnAfterSceneLoad();

    EXPECT_EQ(Framework::AppInfo::Channel(), Framework::Channel::Apple);
    EXPECT_TRUE(AudioManager::SoundMuted());
    EXPECT_TRUE(AudioManager::MusicEnabled());
    EXPECT_FALSE(PlayerPrefs::HasKey("debug_server"));
    EXPECT_FALSE(PlayerPrefs::HasKey("debug_resServer"));
    EXPECT_FALSE(PlayerPrefs::HasKey("__last_debug_uuid"));
    EXPECT_TRUE(Framework::Core::MyGameManager::HasInstance());
    EXPECT_TRUE(Framework::LoggerHelper::HasInstance());
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(Screen::SleepTimeout(), SleepTimeoutNeverSleep);
    EXPECT_EQ(Application::BackgroundLoadingPriority(), ThreadPriority::High);
    EXPECT_EQ(Framework::UpdateMachine::Instance().StartCount(), starts + 1);
    // The sound is still requested and logged while muted, which follows from setting_sounds being
    // 0 above.
    EXPECT_EQ(log.Count(LogType::Log, "Audio: play app_loading (muted)"), 1u);

    const Strings calls = ServiceCalls();
    const Strings order = {"Notifications.requestPermission",
                           "AIHelp.init",
                           "Facebook.init",
                           "GoogleSignIn.signInSilently",
                           "SignInWithApple.createManager",
                           "DeepLinks.listen",
                           "Location.Initialize",
                           "UpdateMachine.Start"};
    // Matches `order` as a subsequence: other calls may stand in between, but a missing or
    // misplaced one stops the count. Without "Facebook.init", for example, `at` stays at 2 and no
    // later entry can match.
    size_t at = 0;
    for (const std::string& call : calls) {
        if (at < order.size() && call == order[at]) {
            ++at;
        }
    }
    EXPECT_EQ(at, order.size()) << "boot calls out of order";
    // Push waits for the shared dependency check, on later frames, without holding the boot.
    EXPECT_FALSE(Contains(calls, "FirebaseMessaging.start"));
    EXPECT_TRUE(MessagingStarted());
}

TEST_F(BootTest, FirebasePushStartsOnlyWithItsAnalyticsBit) {
    // 15 - 11 = 4, so the bit with the value 4 is the one that Firebase needs.
    WriteIdentity("analytics=11\n");  // all but Firebase
    ASSERT_TRUE(engine->LoadSceneNow("Boot"));
    Boot::OnAfterSceneLoad();
    EXPECT_FALSE(MessagingStarted());
    // Shows that the boot did run, so the missing messaging start is due to the bit alone.
    EXPECT_TRUE(Contains(ServiceCalls(), "DeepLinks.listen"));
}

}  // namespace
