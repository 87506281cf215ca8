/*
 * Runs the whole update machine frame by frame against a local HTTP server that plays the CDN,
 * from the network check through the version record and the download to the start of the game. The
 * download state, the Lua start, the game logic and the bundle cleanup are replaced by small fakes
 * that count or record their calls. Tests set the installed version, the served record and the
 * reachability first, then call Start and step frames until a state or the finish is reached. They
 * judge the outcome by files on disk, reported events, log lines, the dialog and the number of
 * requests. The machine and most of its helpers are process-wide, so the fixture resets them on
 * both sides of each test.
 */
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "boot/app_info.h"
#include "boot/boot_progress_bar.h"
#include "boot/define.h"
#include "boot/my_game_manager.h"
#include "boot/url_setting.h"
#include "boot/version_manager.h"
#include "boot_screen_fixture.h"
#include "compliance/location.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/routine.h"
#include "platform/http/http_client.h"
#include "platform/http/network_reachability.h"
#include "platform/sdk/service_log.h"
#include "platform/settings/player_prefs.h"
#include "platform/ui/button.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "update/states/show_update_error.h"
#include "update/states/start_game.h"
#include "update/ui_update.h"
#include "update/ui_update_tips.h"
#include "update/update_language.h"
#include "update/update_machine.h"
#include "util/logger.h"

using Framework::UpdateMachine;
using Framework::UpdateState;
using Platform::LogType;
using Platform::NetworkReachability;
using Platform::PlayerPrefs;
using Platform::Reachability;

namespace {

// A stand-in for the download state: records each entry and the version-record fetches made before it,
// then fails or installs a manifest as told.
struct DownloadScript {
    // One element per entry into the download state, holding the server's request count at that
    // moment. {1, 2} means two entries, with one more request made between them.
    std::vector<size_t> fetchesAtEntry;
    // Counts down by one on each failing entry; at 0 the next entry succeeds.
    int failuresLeft = 0;
    std::string manifest;
    int64_t manifestSize = 0;
};

// Keeps its progress in the shared script and not in itself, so a test can read and change it from
// outside, and a newly built state would carry on with the same script.
class ScriptedResUpdate : public UpdateState {
  public:
    ScriptedResUpdate(std::shared_ptr<DownloadScript> script, const TestSupport::HttpTestServer* server)
        : script_(std::move(script)), server_(server) {}

    // Finishes within the call that starts it, without waiting for a frame. The early co_return
    // matters: without it a failing entry would go on to set a manifest and ask for a second state
    // change.
    Platform::Routine Run() override {
        script_->fetchesAtEntry.push_back(server_->RequestCount());
        if (script_->failuresLeft > 0) {
            --script_->failuresLeft;
            Context().ErrorReasonKey = "update_error_disk";
            Machine().ChangeState(UpdateMachine::ShowUpdateErrorName);
            co_return;
        }
        // The manifest name is empty unless the test set one, and the finishing state takes both
        // values from the context.
        Context().TargetManifestFile = script_->manifest;
        Context().TargetManifestSize = script_->manifestSize;
        Machine().ChangeState(UpdateMachine::FinishUpdateName);
    }

  private:
    std::shared_ptr<DownloadScript> script_;
    // Not owned: it points at the fixture's server, which has to outlive the state.
    const TestSupport::HttpTestServer* server_;
};

// Brings the real states together with the fake steps and the local CDN. The counters gameStarts,
// luaInits and cleanups rise only through the steps installed by the constructor.
class UpdateMachineTest : public UpdateTests::BootScreenTest {
  protected:
    // The boot screen is loaded before anything else is reset or replaced. Deploy needs the
    // server's address, and the log is cleared last so that the counts of log lines in the tests
    // leave out whatever the setup printed.
    UpdateMachineTest() {
        LoadBoot();
        Machine().ResetForTests();
        Framework::VersionManager::Reset();
        URLSetting::Reset();
        Framework::Location::ResetForTests();
        Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        Framework::StartGame::Steps steps;
        // The steps capture this fixture, so the destructor has to reset them before the object is
        // gone.
        steps.InitLua = [this] { return FakeLua(); };
        steps.StartGameLogic = [this] { ++gameStarts; };
        steps.StartBundleCleanup = [this] { ++cleanups; };
        Framework::StartGame::SetSteps(std::move(steps));
        // Whatever a test does not serve answers 404, including the version record until
        // ServeRecord is called.
        server.SetDefaultResponse({.status = 404, .body = "none"});
        // The package carries resource version 1. Tests that write no res_version.txt into the
        // data folder start from there.
        TestSupport::WriteFile(dir / "package" / "res_version.txt", "1");
        Deploy("1.0.0");
        log.Clear();
    }

    // Stops the machine first, then removes the factory and the steps, whose lambdas hold pointers
    // into this fixture. Auto retries and the reachability override are global too and would leak
    // into the next test.
    ~UpdateMachineTest() override {
        Framework::ShowUpdateError::SetAutoRetries(0);
        Machine().ResetForTests();
        UpdateMachine::SetResUpdateFactory({});
        Framework::StartGame::ResetSteps();
        Reachability::SetOverride(std::nullopt);
        Framework::Location::ResetForTests();
        Framework::VersionManager::Reset();
        URLSetting::Reset();
    }

    static UpdateMachine& Machine() { return UpdateMachine::Instance(); }

    // The constructor deploys 1.0.0; a test that needs another app version calls this again before
    // Start. The only CDN root is the test server.
    void Deploy(const std::string& appVersion) {
        Platform::DeploySettings::LoadFromText(nlohmann::json{
            {"app_version", appVersion},
            {"cdn_roots", {server.Url("/cdn")}},
            {"engine_version", "e1"}}.dump());
    }

    void ServeRecord(const nlohmann::json& record) {
        // The platform folder "Android" comes between the CDN root and the file name; a record
        // served elsewhere would not be found.
        server.SetResponse("/cdn/Android/version.json", {.body = record.dump()});
    }

    // Builds a record with an Online node only; a test that needs a Review node adds it to the
    // result.
    static nlohmann::json Record(const std::string& online, int resVersion, const std::string& code = "s1") {
        return {{"Online", {{"BundleVersion", online}, {"ResVersion", resVersion}, {"ServerCode", code}}}};
    }

    // The factory keeps its own reference to the script, so script and test see the same object.
    // Without this call the machine uses its ordinary download state, which one of the tests below
    // relies on.
    std::shared_ptr<DownloadScript> ScriptDownloads() {
        auto script = std::make_shared<DownloadScript>();
        UpdateMachine::SetResUpdateFactory(
            [script, this] { return std::make_unique<ScriptedResUpdate>(script, &server); });
        return script;
    }

    // One second of frames (a single long frame is clipped to the engine's maximum delta).
    void Second() { engine->StepFrames(60, 1.0 / 60.0); }

    void Start() { Machine().Start(Framework::Core::MyGameManager::Instance()); }

    // Runs frames until the condition holds; requests travel in real time, hence the real-time limit.
    bool RunUntil(const std::function<bool()>& condition) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    bool RunUntilState(const std::string& name) {
        return RunUntil([&] { return Machine().CurrentName() == name; });
    }

    bool RunUntilFinished() {
        return RunUntil([] { return UpdateMachine::Instance().IsFinished(); });
    }

    // Waits one frame before counting, so the game start has to wait for a routine that does not
    // finish at once.
    Platform::Routine FakeLua() {
        co_await Platform::NextFrame{};
        ++luaInits;
    }

    std::string Installed() const { return TestSupport::ReadFile(dir / "data" / "res_version.txt"); }

    // Reads the value the bar is heading for, not the one drawn, so the result does not depend on
    // how far the bar has moved.
    float Progress() const {
        return Find(Framework::UIUpdate::sliderPath)->GetComponent<Framework::BootProgressBar>()->targetValue;
    }

    size_t EventCount(const std::string& name) const {
        const std::vector<std::string> events = ReportedEvents();
        return static_cast<size_t>(std::count(events.begin(), events.end(), name));
    }

    // Null both when the dialog object is missing and when it exists but is hidden, so a null
    // result only says that the player sees no dialog.
    Platform::GameObject* Dialog() const {
        Platform::GameObject* dialog =
            Find(std::string(Framework::UIUpdateTips::launchPath) + "/" + Framework::UIUpdateTips::tipsName);
        return dialog != nullptr && dialog->ActiveSelf() ? dialog : nullptr;
    }

    // A failed ASSERT leaves only this helper; the calling test goes on. Tests therefore check the
    // dialog themselves before they press it.
    static void Press(Platform::GameObject* dialog) {
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->FindChild("panel/btns/btn_ok")->GetComponent<Platform::UI::Button>()->Click());
    }

    std::vector<nlohmann::json> MarketOpens() const {
        std::vector<nlohmann::json> out;
        for (const nlohmann::json& line : Platform::ServiceLog::Recent()) {
            if (line.value("call", "") == "OpenMarket") {
                out.push_back(line["args"]);
            }
        }
        return out;
    }

    TestSupport::HttpTestServer server;
    int gameStarts = 0;
    int luaInits = 0;
    int cleanups = 0;
};

// Start itself makes the first check. The first second adds failure two, which is still silent,
// and the next adds failure three, the first one reported. Two more seconds bring the event count
// to 3, one for each further failure.
TEST_F(UpdateMachineTest, NoNetworkKeepsPollingEverySecondAndReportsFromTheThirdFailure) {
    Reachability::SetOverride(NetworkReachability::NotReachable);
    Start();
    EXPECT_EQ(Machine().CurrentName(), "CheckNetwork");
    Second();
    EXPECT_EQ(EventCount("af_network_unreachable"), 0u);
    EXPECT_NE(StatusText(), Framework::UpdateLanguage::Get("boot_network"));
    Second();
    EXPECT_EQ(EventCount("af_network_unreachable"), 1u);
    EXPECT_EQ(Framework::UIUpdate::instance().AbnormalStatus(), 1);
    EXPECT_EQ(StatusText(), Framework::UpdateLanguage::Get("boot_network"));
    Second();
    Second();
    EXPECT_EQ(EventCount("af_network_unreachable"), 3u);
    EXPECT_EQ(Machine().CurrentName(), "CheckNetwork");
    EXPECT_EQ(server.RequestCount(), 0u);

    Reachability::SetOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    Second();
    EXPECT_EQ(Machine().CurrentName(), "LoadVersions");
    EXPECT_EQ(Framework::UIUpdate::instance().AbnormalStatus(), 0);
}

TEST_F(UpdateMachineTest, StartWhileRunningIsRefusedAndUnknownStatesChangeNothing) {
    Reachability::SetOverride(NetworkReachability::NotReachable);
    // Taken as a base because the count may already be above zero. The refused second Start counts
    // as well, hence starts + 2.
    const int starts = Machine().StartCount();
    Start();
    UpdateState* checkNetwork = Machine().Get("CheckNetwork");
    Start();
    EXPECT_EQ(log.Count(LogType::Error, "UpdateMachine already running"), 1u);
    EXPECT_EQ(Machine().StartCount(), starts + 2);
    EXPECT_EQ(Machine().Get("CheckNetwork"), checkNetwork) << "the states were rebuilt";
    EXPECT_TRUE(checkNetwork->IsRoutineRunning());

    // An unknown name is logged and the current state's routine keeps running; the machine does
    // not stop the old state before it has found the new one.
    Machine().ChangeState("Nowhere");
    EXPECT_EQ(log.Count(LogType::Error, "UpdateMachine unknown state: Nowhere"), 1u);
    EXPECT_EQ(Machine().CurrentName(), "CheckNetwork");
    EXPECT_TRUE(checkNetwork->IsRoutineRunning());
}

// Installed 5 against 5 on the CDN: the one request is the version record. No manifest was set in
// the context, so versions.json is not written at all.
TEST_F(UpdateMachineTest, EqualResourceVersionGoesStraightToTheGameAndSavesNoManifest) {
    TestSupport::WriteFile(dir / "data" / "res_version.txt", "5");
    ServeRecord(Record("1.0.0", 5, "s1"));
    const auto script = ScriptDownloads();
    Start();
    ASSERT_TRUE(RunUntilFinished());

    EXPECT_TRUE(script->fetchesAtEntry.empty());
    EXPECT_EQ(Machine().CurrentName(), "StartGame");
    EXPECT_FALSE(Machine().IsRunning());
    // The host is let go at the end of the run, so nothing may count on it after the game has
    // started.
    EXPECT_EQ(Machine().Host(), nullptr);
    EXPECT_EQ(Installed(), "5");
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "Bundles" / "versions.json"));
    EXPECT_EQ(luaInits, 1);
    EXPECT_EQ(gameStarts, 1);
    EXPECT_EQ(Framework::VersionManager::ServerCode(), "s1");
    EXPECT_EQ(Framework::Logger::clientVerstion, "1.0.0");
    EXPECT_FLOAT_EQ(Progress(), 0.45f);
    EXPECT_FALSE(Framework::UIUpdate::instance().IsCheckingGameResource());
    EXPECT_EQ(Machine().Context().CdnRoot, server.Url("/cdn") + "/Android");
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(UpdateMachineTest, LowerCdnVersionDowngradesNothingAndIsRecorded) {
    TestSupport::WriteFile(dir / "data" / "res_version.txt", "210");
    ServeRecord(Record("1.0.0", 205));
    const auto script = ScriptDownloads();
    Start();
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_TRUE(script->fetchesAtEntry.empty());
    // The record is lowered from 210 to 205 although nothing was downloaded. The installed number
    // follows the CDN, even downwards.
    EXPECT_EQ(Installed(), "205");
    EXPECT_EQ(gameStarts, 1);
}

TEST_F(UpdateMachineTest, NewerResourcesGoThroughTheDownloadAndTheManifestIsRecorded) {
    TestSupport::WriteFile(dir / "data" / "res_version.txt", "3");
    ServeRecord(Record("1.0.0", 9));
    const auto script = ScriptDownloads();
    script->manifest = "main_abc123.json";
    script->manifestSize = 4096;
    Start();
    ASSERT_TRUE(RunUntilFinished());

    // A single entry with one request before it: the version record was fetched once and the
    // download state ran once.
    EXPECT_EQ(script->fetchesAtEntry, (std::vector<size_t>{1}));
    EXPECT_EQ(Installed(), "9");
    const nlohmann::json versions =
        nlohmann::json::parse(TestSupport::ReadFile(dir / "data" / "Bundles" / "versions.json"));
    // The hash is the part of "main_abc123.json" between the underscore and the extension.
    EXPECT_EQ(versions["versions"][0]["hash"], "abc123");
    EXPECT_EQ(versions["versions"][0]["size"], 4096);
    // The pending cleanup started with the game and its mark is gone.
    EXPECT_EQ(cleanups, 1);
    EXPECT_FALSE(PlayerPrefs::HasKey(Framework::Define::PendingBundleCleanupKey));
}

// No script is set, so the ordinary download state runs without an engine. The game still starts,
// but the file stays at 3, so that the next run sees version 9 as newer again.
TEST_F(UpdateMachineTest, WithoutADownloadEngineTheGameStartsButTheNewerVersionIsNotClaimed) {
    TestSupport::WriteFile(dir / "data" / "res_version.txt", "3");
    ServeRecord(Record("1.0.0", 9));
    Start();
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_EQ(Installed(), "3");
    EXPECT_EQ(gameStarts, 1);
    EXPECT_EQ(log.Count(LogType::Warning, "ResUpdate: no download engine, resource version 9 not downloaded"),
              1u);
}

// App 1.3.9 against 1.4.0 in the store. The dialog has no way past it: each press opens the market
// once more, the dialog stays, and neither the target node nor the game start is reached.
TEST_F(UpdateMachineTest, StoreUpdateHoldsTheRunAtItsDialogAndOpensTheMarket) {
    Deploy("1.3.9");
    Framework::AppInfo::SetMarketLink("market://details?id=game.test");
    ServeRecord(Record("1.4.0", 50));
    const auto script = ScriptDownloads();
    Start();
    ASSERT_TRUE(RunUntilState("AppUpdate"));
    Platform::GameObject* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    Press(dialog);
    Press(dialog);
    ASSERT_EQ(MarketOpens().size(), 2u);
    EXPECT_EQ(MarketOpens()[0]["url"], "market://details?id=game.test");

    Framework::AppInfo::SetMarketLink("");
    Press(dialog);
    EXPECT_EQ(log.Count(LogType::Error, "AppUpdate: AppInfo.MarketLink 为空，无法跳市场"), 1u);
    EXPECT_EQ(MarketOpens().size(), 2u);

    // Two seconds of frames show that the state does not move on by itself.
    engine->StepFrames(120, 1.0 / 60);
    EXPECT_EQ(Machine().CurrentName(), "AppUpdate");
    EXPECT_TRUE(Machine().IsRunning());
    EXPECT_NE(Dialog(), nullptr);
    EXPECT_TRUE(script->fetchesAtEntry.empty());
    EXPECT_FALSE(Machine().Context().TargetNode.has_value());
    EXPECT_EQ(gameStarts, 0);
}

TEST_F(UpdateMachineTest, TheBuildUnderReviewFollowsTheReviewNodeWhateverTheStoreSays) {
    Deploy("1.3.9");
    nlohmann::json record = Record("1.4.0", 50, "s1");
    // Without this node, 1.3.9 against 1.4.0 would end at the store dialog. Its resource version 1
    // equals the package's, so the run finishes without a download.
    record["Review"] = {{"BundleVersion", "1.3.9"}, {"ResVersion", 1}, {"ServerCode", "review"}};
    ServeRecord(record);
    Start();
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_EQ(Framework::VersionManager::ServerCode(), "review");
    EXPECT_TRUE(Framework::VersionManager::IsGameReview());
    EXPECT_EQ(Installed(), "1");
}

TEST_F(UpdateMachineTest, AFailedRecordReturnsToTheNetworkCheckWithTheNetworkStatus) {
    server.SetResponse("/cdn/Android/version.json", {.status = 503});
    Start();
    ASSERT_EQ(Machine().CurrentName(), "LoadVersions");
    EXPECT_FLOAT_EQ(Progress(), 0.06f);
    // Set only after Start, which has already passed the network check and reached LoadVersions.
    // When the 503 sends the machine back, the missing network holds it in CheckNetwork, where the
    // test can see it; otherwise it could move straight on to another fetch.
    Reachability::SetOverride(NetworkReachability::NotReachable);
    ASSERT_TRUE(RunUntilState("CheckNetwork"));
    EXPECT_EQ(Framework::UIUpdate::instance().AbnormalStatus(), 1);
    EXPECT_EQ(EventCount("af_SERVER_RESOURCE_URL_FAIL"), 1u);
    EXPECT_FALSE(Machine().Context().ServerVersionInfo.has_value());
    EXPECT_EQ(Dialog(), nullptr) << "a failed record shows no dialog";
}

TEST_F(UpdateMachineTest, FetchesThatFailAtOnceAreRetriedNoFasterThanOncePerSecond) {
    server.SetResponse("/cdn/Android/version.json", {.status = 503});
    Start();
    // Both conditions are needed: the server has counted the request, and the client has finished
    // with the answer. Only then does the wait measured below begin.
    ASSERT_TRUE(
        RunUntil([&] { return server.RequestCount() == 1 && Platform::HttpClient::ActiveCount() == 0; }));
    // 50 frames of 1/60 s are about 0.83 s, just short of the one second that has to pass between
    // fetches.
    engine->StepFrames(50, 1.0 / 60.0);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(Machine().CurrentName(), "LoadVersions");
    ASSERT_TRUE(RunUntil([&] { return server.RequestCount() == 2; }));
    EXPECT_EQ(EventCount("af_SERVER_RESOURCE_URL_FAIL"), 1u);
}

TEST_F(UpdateMachineTest, RetryFromTheErrorDialogFetchesTheRecordAgainAndKeepsAnEarlierOne) {
    ServeRecord(Record("1.0.0", 9));
    const auto script = ScriptDownloads();
    script->failuresLeft = 1;
    Start();
    ASSERT_TRUE(RunUntilState("ShowUpdateError"));
    Platform::GameObject* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    // Half a second without a press changes nothing; the state waits for the button.
    engine->StepFrames(30, 1.0 / 60);
    EXPECT_EQ(Machine().CurrentName(), "ShowUpdateError");

    // The CDN is down at the retry: the record of the first fetch still leads on to the download.
    server.SetResponse("/cdn/Android/version.json", {.status = 500});
    Press(dialog);
    ASSERT_TRUE(RunUntilFinished());
    // The retry did ask the CDN again, and the failed answer counts as the second request. The
    // download state was entered all the same, with version 9 from the first fetch.
    EXPECT_EQ(script->fetchesAtEntry, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Installed(), "9");
}

TEST_F(UpdateMachineTest, AFailedUpdateIsReadOnTheStatusLineAndAnAutoRetryPressesLikeAPlayer) {
    ServeRecord(Record("1.0.0", 9));
    const auto script = ScriptDownloads();
    // Two failures against one automatic retry: the first dialog is pressed by the machine, the
    // second has to stay.
    script->failuresLeft = 2;
    Framework::ShowUpdateError::SetAutoRetries(1);
    Start();
    ASSERT_TRUE(RunUntilState("ShowUpdateError"));
    const std::string shown = Framework::UpdateLanguage::Get("update_error_title") + ": " +
                              Framework::UpdateLanguage::Get("update_error_disk");
    EXPECT_EQ(StatusText(), shown);
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "UIUpdateTips: " + shown), 1u) << "nothing on stderr";
    EXPECT_EQ(Framework::UIUpdateTips::LastShown(), shown);

    // Pressed once the player would have read it, and only as often as asked.
    engine->StepFrames(170, 1.0 / 60);
    EXPECT_EQ(script->fetchesAtEntry.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return script->fetchesAtEntry.size() == 2; }));
    EXPECT_EQ(Framework::ShowUpdateError::AutoRetriesLeft(), 0);
    ASSERT_TRUE(RunUntilState("ShowUpdateError"));
    // Ten seconds with no retries left: the count of entries stays at 2 and the game is not
    // started.
    engine->StepFrames(600, 1.0 / 60);
    EXPECT_EQ(Machine().CurrentName(), "ShowUpdateError");
    EXPECT_EQ(script->fetchesAtEntry.size(), 2u);
    EXPECT_FALSE(Machine().HasStartedGame());
}

TEST_F(UpdateMachineTest, ErrorWithoutItsDialogGoesBackToTheNetworkCheckAtOnce) {
    Platform::GameObject* tips =
        Find(std::string(Framework::UIUpdateTips::launchPath) + "/" + Framework::UIUpdateTips::tipsName);
    ASSERT_NE(tips, nullptr);
    // Destroyed before Start, so the error state finds no dialog to show. Waiting for a press
    // would hang the run, and the second entry after a second request shows that it went through
    // the network check and the fetch again.
    Platform::Object::DestroyImmediate(tips);
    ServeRecord(Record("1.0.0", 9));
    const auto script = ScriptDownloads();
    script->failuresLeft = 1;
    Start();
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_EQ(script->fetchesAtEntry, (std::vector<size_t>{1, 2}));
}

TEST_F(UpdateMachineTest, ARebootStartsAFreshRunWithNewStatesAndContext) {
    ServeRecord(Record("1.0.0", 1));
    Start();
    ASSERT_TRUE(RunUntilFinished());
    // Leaves a mark in the finished run's context. If Start reused that context, "changed" would
    // still be there instead of the default reason.
    Machine().Context().ErrorReasonKey = "changed";

    // Keeps the second run in CheckNetwork, so the context is looked at before a new fetch can
    // fill in the server's version record.
    Reachability::SetOverride(NetworkReachability::NotReachable);
    Start();
    EXPECT_TRUE(Machine().IsRunning());
    EXPECT_FALSE(Machine().IsFinished());
    // The states hold nothing of a run (a comparison of their addresses would only test the allocator,
    // which may hand the freed address out again): what a fresh run shows is the fresh context.
    ASSERT_NE(Machine().Get("Startup"), nullptr);
    EXPECT_EQ(Machine().Context().ErrorReasonKey, "update_error_download");
    EXPECT_FALSE(Machine().Context().ServerVersionInfo.has_value());
    EXPECT_EQ(Machine().CurrentName(), "CheckNetwork");
    EXPECT_EQ(log.Count(LogType::Error, "UpdateMachine already running"), 0u);
}

}  // namespace
