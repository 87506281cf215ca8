/*
 * Drives the boot loading screen through its public calls and checks what it shows, logs and
 * reports. Most tests load the sample boot scene and then take the single screen instance, which
 * binds itself to the scene's objects and sends its opening events on first use. Sizes, progress
 * and status then go in, and the results are read back from the status text, the slider, the
 * captured log and the recorded service events. First-run events depend on flags in PlayerPrefs,
 * so a test that needs a later run sets them before it first touches the screen.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "boot/boot_progress_bar.h"
#include "boot/my_game_manager.h"
#include "boot_screen_fixture.h"
#include "platform/engine/scene_manager.h"
#include "platform/sdk/service_log.h"
#include "platform/sdk/support_client.h"
#include "platform/settings/player_prefs.h"
#include "platform/ui/button.h"
#include "services/custom_service.h"
#include "update/ui_update.h"
#include "util/logger.h"

using namespace Platform;
using Framework::UIUpdate;
using Strings = std::vector<std::string>;

namespace {

class UIUpdateTest : public UpdateTests::BootScreenTest {
  protected:
    // The scene has to be loaded before instance() is called: the first call looks up the boot
    // objects and would otherwise find none, as the last test shows.
    UIUpdate& Screen() {
        LoadBoot();
        return UIUpdate::instance();
    }
    // The path must exist in the loaded scene, since the object found is used without a check.
    Platform::UI::Button* ButtonAt(const std::string& path) {
        return Find(path)->GetComponent<Platform::UI::Button>();
    }
};

TEST_F(UIUpdateTest, InitBindsTheBootScreenAndShowsTheCheckingText) {
    UIUpdate& screen = Screen();
    EXPECT_EQ(screen.GetRootTrans(), Find(UIUpdate::bootLayerPath));
    ASSERT_NE(screen.Slider(), nullptr);
    EXPECT_EQ(screen.Slider()->GetGameObject(), Find(UIUpdate::sliderPath));
    EXPECT_EQ(StatusText(), "Checking game resources...");
    EXPECT_TRUE(Find(UIUpdate::loadingPath)->ActiveSelf());
    EXPECT_EQ(log.Messages(LogType::Error), Strings{});
    EXPECT_EQ(log.Count(LogType::Warning, "boot screen object missing"), 0u);
}

// One row of the progress text table. A totalBytes of 0 means that no size is announced, and
// status 0 is the normal state.
struct TextCase {
    const char* name;
    int status;
    int totalBytes;
    bool checking;
    float progress;
    std::string expected;
};

TEST_F(UIUpdateTest, ProgressTextFollowsStateAndProgress) {
    // Sizes are shown in thousands of bytes, so 20,000,000 gives 20000K. The download fills the
    // bar up to 0.97, so the amount is scaled by that: 20000 * 0.5 / 0.97 is 10309.27, shown as
    // 10309K, and 0.97 itself gives the full 20000K. A problem status takes precedence over both
    // download and progress.
    const std::vector<TextCase> cases = {
        {"below a tenth leaves the text", 0, 20'000'000, false, 0.05f, "untouched"},
        {"download half way", 0, 20'000'000, false, 0.5f, "Patch 1/2: Downloading 10309K / 20000K"},
        {"download at the end of its range", 0, 20'000'000, false, 0.97f,
         "Patch 1/2: Downloading 20000K / 20000K"},
        {"past the download", 0, 20'000'000, false, 0.98f, "Welcome! Starting the game..."},
        {"no download, still checking", 0, 0, true, 0.5f, "Checking game resources..."},
        {"no download, checked", 0, 0, false, 0.5f, "Welcome! Starting the game..."},
        {"network problem wins", 1, 20'000'000, false, 0.5f,
         "Network problem. Please check your connection."},
        {"error wins", 2, 20'000'000, false, 0.99f, "Something went wrong. Please try again."},
    };
    UIUpdate& screen = Screen();
    for (const TextCase& c : cases) {
        // Clears the size left by the row before; without it the rows with no download would still
        // show 20000K.
        screen.BindProgress();
        if (c.totalBytes > 0) {
            screen.SetTotalABSize(c.totalBytes);
        }
        screen.CheckGameResource(c.checking);
        screen.SetLoadingPrefixText("Patch 1/2: ");
        screen.SetGameAbnormalStatus(c.status);
        // Comes after SetGameAbnormalStatus, because that call writes its own text at once. What
        // is read below is then the work of UpdateTextProgress alone.
        Find(UIUpdate::textPath)->GetComponent<Platform::UI::Text>()->SetText("untouched");
        screen.UpdateTextProgress(c.progress);
        EXPECT_EQ(StatusText(), c.expected) << c.name;
    }
}

// The size is divided by 1000 and cut: 800 becomes 0, which counts as nothing to download and ends
// the check, while 2500 becomes 2 and leaves the check running.
TEST_F(UIUpdateTest, TotalSizeCountsThousandsOfBytesAndSmallBatchesEndTheCheck) {
    UIUpdate& screen = Screen();
    screen.CheckGameResource(true);
    screen.SetTotalABSize(800);
    EXPECT_EQ(screen.TotalSize(), 0);
    EXPECT_FALSE(screen.IsCheckingGameResource());
    EXPECT_EQ(log.Count(LogType::Warning, "m_total_size:0 size: 0"), 1u);

    screen.CheckGameResource(true);
    screen.SetTotalABSize(2500);
    EXPECT_EQ(screen.TotalSize(), 2);
    EXPECT_TRUE(screen.IsCheckingGameResource());
    EXPECT_EQ(log.Count(LogType::Warning, "m_total_size:2 size: 2"), 1u);
    EXPECT_EQ(screen.ConnectedServerFlag(), 2);
}

TEST_F(UIUpdateTest, AbnormalStatusShowsItsTextAtOnceAndOtherValuesKeepTheText) {
    UIUpdate& screen = Screen();
    screen.SetGameAbnormalStatus(1);
    EXPECT_EQ(StatusText(), "Network problem. Please check your connection.");
    screen.SetGameAbnormalStatus(2);
    EXPECT_EQ(StatusText(), "Something went wrong. Please try again.");
    // An unknown status is stored but has no text of its own, so the text of status 2 stays.
    screen.SetGameAbnormalStatus(7);
    EXPECT_EQ(StatusText(), "Something went wrong. Please try again.");
    EXPECT_EQ(screen.AbnormalStatus(), 7);
}

TEST_F(UIUpdateTest, BrokenDownloadFormatIsShownAsItIsAndReportedOnce) {
    // The screen supplies values for {0} and {1} only, so {7} makes the format invalid. The text
    // is then shown with its placeholders, and thirty updates between 0.5 and 0.529 log one error,
    // not thirty.
    WriteLanguage("boot_downloading = Got {0} of {1} and {7}\n");
    UIUpdate& screen = Screen();
    screen.SetTotalABSize(20'000'000);
    for (int i = 0; i < 30; ++i) {
        screen.UpdateTextProgress(0.5f + i * 0.001f);
    }
    EXPECT_EQ(StatusText(), "Got {0} of {1} and {7}");
    EXPECT_EQ(log.Count(LogType::Error, "boot_downloading is not a valid format"), 1u);
}

TEST_F(UIUpdateTest, ContactButtonAppearsOnceCustomerServiceIsUp) {
    UIUpdate& screen = Screen();
    GameObject* contact = Find(UIUpdate::contactUsPath);
    screen.UpdateTextProgress(0.2f);
    EXPECT_FALSE(contact->ActiveSelf());
    // The support library reports its start from its own thread; the service takes it up on a frame.
    Framework::Core::MyGameManager::Instance();
    Framework::CustomService::Initialize();
    Platform::SupportClient::WaitForWork();
    Frame();
    ASSERT_TRUE(Framework::CustomService::Inited());
    // At 0.01 the status text would be left alone, yet the contact button is still brought up to
    // date.
    screen.UpdateTextProgress(0.01f);
    EXPECT_TRUE(contact->ActiveSelf());
}

TEST_F(UIUpdateTest, ProgressDrivesTheBarAndTheBarDrivesTheText) {
    UIUpdate& screen = Screen();
    screen.SetTotalABSize(20'000'000);
    screen.SetProgress(0.3f);
    // SetProgress sets only the target; the slider moves towards it as frames pass. That is why
    // the end is awaited below in a loop, bounded at 150 frames.
    EXPECT_FLOAT_EQ(screen.Slider()->targetValue, 0.3f);
    screen.SetProgress(1.0f);
    for (int i = 0; i < 150 && !screen.IsLoadingDone(); ++i) {
        Frame();
    }
    EXPECT_TRUE(screen.IsLoadingDone());
    EXPECT_EQ(StatusText(), "Welcome! Starting the game...");
    // The console shows the same screen, a line per tenth and not one per frame.
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.back(), "[100%] Welcome! Starting the game...\n");
    // Tenths from 0% to 100% make eleven lines, so 14 leaves a little room, while a line per frame
    // would go far beyond it.
    EXPECT_LE(console.size(), 14u);
}

TEST_F(UIUpdateTest, FifthTapOnTheHiddenButtonOpensTheDebugConsole) {
    UIUpdate& screen = Screen();
    Platform::UI::Button* secret = ButtonAt(UIUpdate::logOpenBtnPath);
    // This local is the debug console object and hides the captured console lines of the same name
    // used in the test above.
    GameObject* console = Find(UIUpdate::logPath);
    ASSERT_FALSE(console->ActiveSelf());
    for (int tap = 1; tap <= 4; ++tap) {
        secret->Click();
    }
    EXPECT_EQ(screen.SecretLogTaps(), 4);
    EXPECT_FALSE(console->ActiveSelf());
    EXPECT_FALSE(Framework::Logger::OpenLog);
    secret->Click();
    EXPECT_TRUE(console->ActiveSelf());
    EXPECT_TRUE(Framework::Logger::OpenLog);
}

TEST_F(UIUpdateTest, TapsDoNothingWithoutADebugLogObject) {
    Screen();
    // With the debug log object gone, even a sixth tap, one more than normally needed, must leave
    // logging closed.
    Object::DestroyImmediate(Find(UIUpdate::debugLogPath));
    Platform::UI::Button* secret = ButtonAt(UIUpdate::logOpenBtnPath);
    for (int tap = 0; tap < 6; ++tap) {
        secret->Click();
    }
    EXPECT_FALSE(Framework::Logger::OpenLog);
}

TEST_F(UIUpdateTest, ReinitRebindsTheHiddenButtonWithOneHandler) {
    UIUpdate& screen = Screen();
    // Screen() has already initialized once, so this makes three rounds of binding. If handlers
    // piled up, the single click below would count as three taps.
    screen.Init();
    screen.Init();
    ButtonAt(UIUpdate::logOpenBtnPath)->Click();
    EXPECT_EQ(screen.SecretLogTaps(), 1);
}

TEST_F(UIUpdateTest, FirstRunReportsTheOpenFunnelAndTheFirstLoadingOnce) {
    Screen();
    EXPECT_EQ(ReportedEvents(), (Strings{"af_firstloading", "af_loading"}));
    EXPECT_EQ(RawTokenEvents(), (Strings{"first_loading_start", "loading_start"}));
    // The stored flag is what keeps the first-loading event from being sent again by a later
    // process.
    EXPECT_EQ(PlayerPrefs::GetInt("af_firstloading", 0), 1);
    EXPECT_EQ(log.Count(LogType::Warning, "打开游戏埋点"), 1u);
    EXPECT_TRUE(ReportedValues("af_loading").empty());
}

TEST_F(UIUpdateTest, RebootInitSendsNoSecondOpenFunnelAndShowsTheScreenAgain) {
    UIUpdate& screen = Screen();
    screen.SetTotalABSize(5000);
    screen.Dispose();
    EXPECT_FALSE(Find(UIUpdate::bootLayerPath)->ActiveSelf());
    // The game logic loads the "Reboot" scene; the boot screen lives on.
    SceneManager::RegisterSceneText("Reboot", R"({"objects": []})");
    ASSERT_TRUE(engine->LoadSceneNow("Reboot"));
    // Taken after Dispose, so it holds the events of the first opening and closing; the Init that
    // follows must add none.
    const Strings before = ReportedEvents();

    screen.Init();
    screen.SetProgress(0.05f);
    EXPECT_EQ(ReportedEvents(), before);
    EXPECT_EQ(std::count(before.begin(), before.end(), "af_loading"), 1);
    GameObject* layer = Find(UIUpdate::bootLayerPath);
    // Another scene has been loaded by now, so finding the layer shows that it outlived the
    // switch. Init must make it active again after Dispose hid it.
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->ActiveInHierarchy());
    EXPECT_EQ(screen.TotalSize(), 0);
    EXPECT_EQ(StatusText(), "Checking game resources...");
    EXPECT_FLOAT_EQ(screen.Slider()->targetValue, 0.05f);
}

TEST_F(UIUpdateTest, LaterProcessesSendOnlyTheEveryRunEvents) {
    // Both flags are set before Screen(), because the first use of the instance already decides
    // which opening events to send. No size is announced here, so the loading time goes out as
    // af_loading_time_new rather than af_loading_time_have_down.
    PlayerPrefs::SetInt("af_firstloading", 1);
    PlayerPrefs::SetInt("af_firstloading_success", 1);
    UIUpdate& screen = Screen();
    screen.Dispose();
    EXPECT_EQ(ReportedEvents(), (Strings{"af_loading", "af_loading_success", "af_loading_time_new"}));
    EXPECT_EQ(RawTokenEvents(), (Strings{"loading_start", "loading_success"}));
}

TEST_F(UIUpdateTest, TestModeSendsNoEnterFunnel) {
    LoadBoot();
    UIUpdate& screen = UIUpdate::instance();
    screen.SetTestMode();
    // Taking the instance has already sent the opening events, so they are cleared here. What
    // follows shows that test mode silences both Init and Dispose, though Dispose still hides the
    // screen.
    Platform::ServiceLog::ClearRecent();
    screen.Init();
    screen.Dispose();
    EXPECT_TRUE(ReportedEvents().empty());
    EXPECT_TRUE(RawTokenEvents().empty());
    EXPECT_FALSE(Find(UIUpdate::bootLayerPath)->ActiveSelf());
}

TEST_F(UIUpdateTest, DisposeReportsTheEnterFunnelWithTheLoadingTimeOnce) {
    UIUpdate& screen = Screen();
    screen.SetTotalABSize(20'000'000);
    // Advances the engine by the 2.5 seconds that Dispose reports as the text "2.5". The announced
    // size goes out as 20000, in thousands of bytes.
    engine->Step(2.5);
    screen.Dispose();
    EXPECT_EQ(ReportedEvents(), (Strings{"af_firstloading", "af_loading", "af_firstloading_success",
                                         "af_loading_success", "af_loading_time_have_down"}));
    EXPECT_EQ(RawTokenEvents(),
              (Strings{"first_loading_start", "loading_start", "first_loading_success", "loading_success"}));
    EXPECT_EQ(ReportedValues("af_loading_time_have_down"),
              (nlohmann::json{{"time", "2.5"}, {"down_size", "20000"}}));
    EXPECT_EQ(log.Count(LogType::Warning, "进入大厅埋点"), 1u);
    EXPECT_EQ(log.Count(LogType::Warning, "loading time =>2.5"), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt("af_firstloading_success", 0), 1);
    EXPECT_FALSE(Find(UIUpdate::bootLayerPath)->ActiveSelf());

    // A second round of Init and Dispose must send nothing more but still has to hide the screen.
    const size_t sent = ReportedEvents().size();
    screen.Init();
    screen.Dispose();
    EXPECT_EQ(ReportedEvents().size(), sent);
    EXPECT_FALSE(Find(UIUpdate::bootLayerPath)->ActiveSelf());
}

TEST_F(UIUpdateTest, FirstLoadingFlagsSurviveARestartOfTheApp) {
    Screen().Dispose();
    const std::string data = (dir / "data").string();
    // The old engine is torn down before the new one is built; assigning over it would construct
    // the second while the first was still alive. Release drops the old screen so that instance()
    // makes a new one, and the shared data path carries the PlayerPrefs flags across.
    engine.reset();
    UIUpdate::Release();
    Platform::EngineOptions options;
    options.clock = clock;
    options.persistentDataPath = data;
    options.packagePath = (dir / "package").string();
    engine = std::make_unique<Platform::Engine>(options);
    SceneManager::SetSceneDirectory((UpdateTests::SamplePackage() / "Scenes").string());
    Platform::ServiceLog::ClearRecent();
    LoadBoot();
    UIUpdate::instance().Dispose();
    EXPECT_EQ(ReportedEvents(), (Strings{"af_loading", "af_loading_success", "af_loading_time_new"}));
}

TEST_F(UIUpdateTest, ContactButtonReportsTheDeviceAndOpensTheStoredConversation) {
    UIUpdate& screen = Screen();
    PlayerPrefs::SetString(
        "last_ai_help_config",
        R"({"userId": 42, "userName": "Ann", "customData": {"vip": 3}, "userTags": ["a"], "ok": true, "none": null})");
    ButtonAt(UIUpdate::contactUsPath)->OnClick().Invoke();
    const nlohmann::json values = ReportedValues("af_not_ct_cne_sr");
    ASSERT_TRUE(values.is_object());
    for (const char* key : {"TotalMemory", "AvailableMemory", "AvailableDiskSpace"}) {
        ASSERT_TRUE(values.contains(key)) << key;
        const std::string text = values[key].get<std::string>();
        EXPECT_FALSE(text.empty());
        // The figures are sent as text, so each must consist of digits and perhaps a minus sign.
        EXPECT_EQ(text.find_first_not_of("-0123456789"), std::string::npos) << text;
    }
    EXPECT_GT(std::stoll(values["TotalMemory"].get<std::string>()), 0);
    ASSERT_EQ(Conversations().size(), 1u);
    // Every member became text; the support service takes the four it knows and masks the identity.
    EXPECT_EQ(
        Conversations().back(),
        (nlohmann::json{
            {"userId", "***"}, {"userName", "***"}, {"customData", "{\"vip\":3}"}, {"userTags", "[\"a\"]"}}));

    // After two announced sizes the same button reports under af_ct_cne_sr instead of
    // af_not_ct_cne_sr.
    screen.SetTotalABSize(10'000);
    screen.SetTotalABSize(10'000);
    ButtonAt(UIUpdate::contactUsPath)->OnClick().Invoke();
    EXPECT_TRUE(ReportedValues("af_ct_cne_sr").is_object());
}

TEST_F(UIUpdateTest, ContactWithoutStoredConfigOpensAnEmptyConversation) {
    Screen();
    ButtonAt(UIUpdate::contactUsPath)->OnClick().Invoke();
    ASSERT_EQ(Conversations().size(), 1u);
    EXPECT_EQ(Conversations().back(), nlohmann::json::object());
    EXPECT_EQ(log.Messages(LogType::Error), Strings{});
}

TEST_F(UIUpdateTest, MalformedStoredConfigIsReportedWithoutItsContentAndSupportStillOpens) {
    Screen();
    // A cut-off object, four valid JSON values that are not objects, and bytes that are not UTF-8.
    // Each gives one error that must not repeat the stored text, which may hold user data, and
    // support opens with an empty conversation.
    const Strings malformed = {R"({"uid": "secret-7)", "[1, 2]", R"("text")", "null", "12", "\xff\xfe{}"};
    for (const std::string& config : malformed) {
        log.Clear();
        PlayerPrefs::SetString("last_ai_help_config", config);
        ButtonAt(UIUpdate::contactUsPath)->OnClick().Invoke();
        EXPECT_EQ(log.Count(LogType::Error, "last_ai_help_config is not a JSON object"), 1u) << config;
        EXPECT_EQ(log.Count(LogType::Error, "secret-7"), 0u);
        EXPECT_EQ(Conversations().back(), nlohmann::json::object()) << config;
    }
    EXPECT_EQ(Conversations().size(), malformed.size());
}

TEST_F(UIUpdateTest, WithoutABootScreenEveryCallIsHarmless) {
    // LoadBoot is skipped, so the screen holds no scene objects. The calls below must cope with
    // that and log no exception.
    UIUpdate& screen = UIUpdate::instance();
    EXPECT_EQ(screen.GetRootTrans(), nullptr);
    EXPECT_GE(log.Count(LogType::Warning, "UIUpdate: boot screen object missing - UIRoot/Layers/BootLayer"),
              1u);
    screen.SetProgress(0.5f);
    screen.SetTotalABSize(5000);
    screen.UpdateTextProgress(0.5f);
    screen.SetGameAbnormalStatus(2);
    screen.ShowLoading(false);
    screen.ShowContactUs();
    screen.OnSecretLogOpenClick();
    screen.Dispose();
    UIUpdate::EnableDebugLog();
    EXPECT_TRUE(log.Messages(LogType::Exception).empty());
}

}  // namespace
