// The resource update as the update machine runs it: a real version record and versionlist from a loopback
// CDN, real files in the download directory, the engine's manual clock for the watchdog.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "boot/boot_progress_bar.h"
#include "boot/my_game_manager.h"
#include "boot/url_setting.h"
#include "boot/version_manager.h"
#include "boot_screen_fixture.h"
#include "compliance/location.h"
#include "platform/crypto/md5.h"
#include "platform/device/deploy_settings.h"
#include "platform/http/network_reachability.h"
#include "platform/ui/button.h"
#include "resources/bundle_inventory.h"
#include "small_manifest.h"
#include "support/fault_http_server.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "update/res_update.h"
#include "update/states/start_game.h"
#include "update/ui_update.h"
#include "update/ui_update_tips.h"
#include "update/update_machine.h"

using Framework::ResUpdate;
using Framework::UpdateMachine;
using Platform::LogType;
using Platform::NetworkReachability;
using Platform::Reachability;

namespace {

constexpr int64_t MiB = 1048576;

// Names content the way the update verifies it, by its MD5. Serving other bytes under this name
// makes the file fail verification.
std::string BundleName(const std::string& content) {
    const auto digest = Platform::Crypto::Md5::Hash(content);
    return Platform::Crypto::Md5::ToHex(digest) + ".u";
}

// Serves a version 5 release from a plain loopback server to a device whose package is at version
// 1. Each test supplies the versionlist and files with ServeList and ServeFile, puts on disk what
// should already be there, then calls Start and runs frames until a state is reached.
class ResUpdateFlowTest : public UpdateTests::BootScreenTest {
  protected:
    ResUpdateFlowTest() {
        LoadBoot();
        Machine().ResetForTests();
        Framework::VersionManager::Reset();
        Framework::BundleInventory::ResetPackage();
        URLSetting::Reset();
        Framework::Location::ResetForTests();
        Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        Framework::StartGame::Steps steps;
        steps.InitLua = [] { return NoLua(); };
        steps.StartGameLogic = [] {};
        steps.StartBundleCleanup = [] {};
        Framework::StartGame::SetSteps(std::move(steps));
        // Whatever a test does not serve is answered with 404, which is how a file missing from
        // the CDN is played.
        server.SetDefaultResponse({.status = 404, .body = "none"});
        TestSupport::WriteFile(dir / "package" / "res_version.txt", "1");
        Platform::DeploySettings::LoadFromText(nlohmann::json{
            {"app_version", "1.0.0"},
            {"cdn_roots", {server.Url("/cdn")}},
            {"engine_version", "e1"}}.dump());
        // BundleVersion equals the app_version above, while ResVersion is higher than the packaged
        // 1, so the run goes on to the resource update.
        server.SetResponse(
            "/cdn/Android/version.json",
            {.body = nlohmann::json{{"Online",
                                     {{"BundleVersion", "1.0.0"}, {"ResVersion", 5}, {"ServerCode", "s1"}}}}
                         .dump()});
        // The inner function reads freeBytes when it is called, so a test can change the value
        // between runs. Both lambdas hold this, so the factory must not outlive the fixture.
        UpdateMachine::SetResUpdateFactory(
            [this] { return std::make_unique<ResUpdate>([this] { return freeBytes; }); });
        log.Clear();
    }

    // Resetting the machine and clearing the factory drops what refers to this fixture before its
    // members are destroyed.
    ~ResUpdateFlowTest() override {
        Machine().ResetForTests();
        UpdateMachine::SetResUpdateFactory({});
        Framework::StartGame::ResetSteps();
        Reachability::SetOverride(std::nullopt);
        Framework::Location::ResetForTests();
        Framework::VersionManager::Reset();
        Framework::BundleInventory::ResetPackage();
        URLSetting::Reset();
    }

    static UpdateMachine& Machine() { return UpdateMachine::Instance(); }
    static Platform::Routine NoLua() { co_return; }

    void Start() { Machine().Start(Framework::Core::MyGameManager::Instance()); }

    // Requests travel in real time, hence the real-time limit; the manual clock moves 1/60 s a frame.
    bool RunUntil(const std::function<bool()>& condition) {
        // At 1 ms or more per frame, 60 s on the manual clock take 3600 frames, at least 3.6 s. A
        // stalled transfer can thus reach the watchdog before this limit.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Tested before each frame, so the run stops at the first frame after which the condition
        // holds and no further frame moves the machine on.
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

    // The 5 in the path must match the ResVersion in the version record.
    void ServeList(const std::string& text) {
        server.SetResponse("/cdn/Android/versionlist_5.txt", {.body = text});
    }
    void ServeFile(const std::string& name, const std::string& content) {
        server.SetResponse("/cdn/Android/" + name, {.body = content});
    }
    // Counts over the whole life of the server: neither a machine reset nor a retry starts it
    // again from zero.
    size_t RequestsFor(const std::string& name) const {
        const auto requests = server.Requests();
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [&](const auto& request) {
            return request.Path() == "/cdn/Android/" + name;
        }));
    }
    // Counts bundles and manifests. The version record also ends in .json but lacks main_, and the
    // versionlist ends in .txt, so neither is counted.
    size_t BundleRequests() const {
        const auto requests = server.Requests();
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [](const auto& request) {
            return request.Path().ends_with(".u") ||
                   (request.Path().ends_with(".json") && request.Path().find("main_") != std::string::npos);
        }));
    }

    std::filesystem::path Bundles() const { return dir / "data" / "Bundles"; }
    // Empty when no update has recorded its version in the data directory; the packaged version is
    // not looked at.
    std::string Installed() const {
        return std::filesystem::exists(dir / "data" / "res_version.txt")
                   ? TestSupport::ReadFile(dir / "data" / "res_version.txt")
                   : "";
    }
    size_t EventCount(const std::string& name) const {
        const std::vector<std::string> events = ReportedEvents();
        return static_cast<size_t>(std::count(events.begin(), events.end(), name));
    }
    // Null both when the dialog does not exist and when it exists but is hidden.
    Platform::GameObject* Dialog() const {
        Platform::GameObject* dialog =
            Find(std::string(Framework::UIUpdateTips::launchPath) + "/" + Framework::UIUpdateTips::tipsName);
        return dialog != nullptr && dialog->ActiveSelf() ? dialog : nullptr;
    }

    TestSupport::HttpTestServer server;
    // Bytes the update is told are free. At 0 the disk check does not fail the run, so tests that
    // are not about disk space leave it alone.
    int64_t freeBytes = 0;
    // Must stay ahead of the two members below, which are copied from it.
    const UpdateTests::SmallManifest realManifest = UpdateTests::MakeSmallManifest();
    const std::string manifest = realManifest.name;
    const std::string manifestBody = realManifest.bytes;
    const std::string bodyA = "bundle A content";
    const std::string bodyB = "bundle B, somewhat longer content";
};

// Both files are on disk with their listed sizes, so the plan is empty: no file request and no
// download event, yet the run still has to record version 5 and pass on the manifest's name and
// size.
TEST_F(ResUpdateFlowTest, EverythingPresentMovesOnFetchingNothingAndFinishUpdateRecords) {
    const std::string a = BundleName(bodyA);
    // One line ends in CRLF and the other in LF, so the parser has to accept both in one list.
    ServeList(manifest + "|" + std::to_string(manifestBody.size()) + "\r\n" + a + "|" +
              std::to_string(bodyA.size()) + "\n");
    TestSupport::WriteFile(Bundles() / manifest, manifestBody);
    TestSupport::WriteFile(Bundles() / a, bodyA);
    Start();
    ASSERT_TRUE(RunUntilFinished());

    EXPECT_EQ(BundleRequests(), 0u);
    EXPECT_EQ(EventCount("af_loading_down_res"), 0u);
    EXPECT_EQ(Installed(), "5");
    EXPECT_EQ(Machine().Context().TargetManifestFile, manifest);
    EXPECT_EQ(Machine().Context().TargetManifestSize, static_cast<int64_t>(manifestBody.size()));
}

// Bundle A is on disk already while the manifest and bundle B are not. The reported size must be
// the manifest plus 33 bytes for B, without the 16 bytes of A.
TEST_F(ResUpdateFlowTest, DownloadsWhatIsMissingVerifiesItAndReportsThePlannedBytes) {
    const std::string a = BundleName(bodyA);
    const std::string b = BundleName(bodyB);
    ServeList(manifest + "|" + std::to_string(manifestBody.size()) + "\n" + a + "|" +
              std::to_string(bodyA.size()) + "\n" + b + "|" + std::to_string(bodyB.size()) + "\n");
    ServeFile(manifest, manifestBody);
    ServeFile(a, bodyA);
    ServeFile(b, bodyB);
    TestSupport::WriteFile(Bundles() / a, bodyA);
    Start();
    ASSERT_TRUE(RunUntilFinished());

    EXPECT_EQ(RequestsFor(a), 0u) << "a file present with its listed size was fetched again";
    EXPECT_EQ(RequestsFor(b), 1u);
    EXPECT_EQ(TestSupport::ReadFile(Bundles() / b), bodyB);
    EXPECT_EQ(TestSupport::ReadFile(Bundles() / manifest), manifestBody);
    EXPECT_EQ(Installed(), "5");
    ASSERT_EQ(EventCount("af_loading_down_res"), 1u);
    EXPECT_EQ(ReportedValues("af_loading_down_res").value("down_size", ""),
              std::to_string(manifestBody.size() + bodyB.size()));
}

// The served bytes have the listed length of 16 but the wrong content, so a size check alone would
// let them through; the MD5 in the name has to catch them. The list also ends without a line
// break, which must not lose its last entry.
TEST_F(ResUpdateFlowTest, AFileThatFailsVerificationIsADownloadErrorAndRecordsNothing) {
    const std::string a = BundleName(bodyA);
    ServeList(manifest + "|" + std::to_string(manifestBody.size()) + "\n" + a + "|" +
              std::to_string(bodyA.size()));
    ServeFile(manifest, manifestBody);
    ServeFile(a, std::string(bodyA.size(), 'x'));
    Start();
    ASSERT_TRUE(RunUntilState("ShowUpdateError"));
    EXPECT_EQ(Machine().Context().ErrorReasonKey, "update_error_download");
    EXPECT_EQ(Installed(), "");
    EXPECT_FALSE(std::filesystem::exists(Bundles() / a));
}

// Bundle B is not served at first and gets a 404. The run fails, but what arrived before stays on
// disk, so the retry has just B left to fetch.
TEST_F(ResUpdateFlowTest, AMissingFileFailsAndTheRetryFetchesOnlyWhatIsStillMissing) {
    const std::string a = BundleName(bodyA);
    const std::string b = BundleName(bodyB);
    ServeList(manifest + "|" + std::to_string(manifestBody.size()) + "\n" + a + "|" +
              std::to_string(bodyA.size()) + "\n" + b + "|" + std::to_string(bodyB.size()) + "\n");
    ServeFile(manifest, manifestBody);
    ServeFile(a, bodyA);
    Start();
    ASSERT_TRUE(RunUntilState("ShowUpdateError"));
    EXPECT_EQ(Machine().Context().ErrorReasonKey, "update_error_download");
    EXPECT_EQ(Installed(), "") << "a failed update must not record the new version";
    EXPECT_EQ(TestSupport::ReadFile(Bundles() / a), bodyA);
    ASSERT_NE(Dialog(), nullptr);

    // B appears on the CDN only after the failure, so the run started by the button can succeed.
    ServeFile(b, bodyB);
    ASSERT_TRUE(Dialog()->FindChild("panel/btns/btn_ok")->GetComponent<Platform::UI::Button>()->Click());
    ASSERT_TRUE(RunUntilFinished());
    // Counted over both runs: one request each means that the retry did not fetch them again.
    EXPECT_EQ(RequestsFor(a), 1u);
    EXPECT_EQ(RequestsFor(manifest), 1u);
    EXPECT_EQ(TestSupport::ReadFile(Bundles() / b), bodyB);
    EXPECT_EQ(Installed(), "5");
}

// The plan is 5 MiB. A free space of 104 MiB fails and 106 passes, which puts the headroom between
// 99 and 101 MiB. A reading of 0 must not be taken for a full disk.
TEST_F(ResUpdateFlowTest, FreeSpaceBelowThePlanPlusHeadroomIsADiskError) {
    const std::string big(static_cast<size_t>(5 * MiB), 'z');
    const std::string name = BundleName(big);
    ServeList(manifest + "|" + std::to_string(manifestBody.size()) + "\n" + name + "|" +
              std::to_string(big.size()));
    // With the manifest already there, the plan is the bundle alone, and the logged need is
    // exactly 5MB.
    TestSupport::WriteFile(Bundles() / manifest, manifestBody);
    ServeFile(name, big);
    struct Case {
        int64_t free;
        bool fails;
    };
    // The failing case has to stay first: the server's request log is not cleared between cases,
    // and the check for zero requests would count the downloads of the others.
    for (const Case c : {Case{104 * MiB, true}, Case{106 * MiB, false}, Case{0, false}}) {
        SCOPED_TRACE(c.free);
        // Without this, a bundle fetched by the case before would leave nothing to plan, and the
        // disk check would have nothing to refuse.
        std::filesystem::remove(Bundles() / name);
        std::filesystem::remove(dir / "data" / "res_version.txt");
        Framework::VersionManager::Reset();
        Machine().ResetForTests();
        freeBytes = c.free;
        log.Clear();
        Start();
        if (c.fails) {
            ASSERT_TRUE(RunUntilState("ShowUpdateError"));
            EXPECT_EQ(Machine().Context().ErrorReasonKey, "update_error_disk");
            EXPECT_EQ(log.Count(LogType::Error, "ResUpdate: disk space low, free 104MB need 5MB"), 1u);
            EXPECT_EQ(RequestsFor(name), 0u);
        } else {
            ASSERT_TRUE(RunUntilFinished());
            EXPECT_EQ(std::filesystem::file_size(Bundles() / name), big.size());
        }
    }
}

TEST_F(ResUpdateFlowTest, WatchdogCancelsATransferWithoutProgressForSixtySeconds) {
    const std::string a = BundleName(bodyA);
    ServeList(manifest + "|" + std::to_string(manifestBody.size()) + "\n" + a + "|" +
              std::to_string(bodyA.size()));
    TestSupport::WriteFile(Bundles() / manifest, manifestBody);
    // The request is accepted but gets no answer, so the transfer neither progresses nor fails by
    // itself.
    server.SetBehaviour("/cdn/Android/" + a, TestSupport::HttpTestBehaviour::NeverAnswer);
    Start();
    // Waits for the request to reach the server, so that the frames stepped below pass while the
    // transfer is under way.
    ASSERT_TRUE(RunUntil([&] { return RequestsFor(a) == 1; }));
    ASSERT_EQ(Machine().CurrentName(), "ResUpdate");

    // These 3540 frames are 59 s, just short of the limit. The second left over covers the frames
    // that passed while the request was on its way.
    engine->StepFrames(59 * 60, 1.0 / 60.0);
    EXPECT_EQ(Machine().CurrentName(), "ResUpdate");
    EXPECT_EQ(log.Count(LogType::Error, "ResUpdate: watchdog no progress 60s, cancel"), 0u);
    // Another 120 frames bring the total to at least 61 s, past the limit. The error state must
    // follow within these frames, so the cancelled transfer may not go into a round of retries.
    engine->StepFrames(2 * 60, 1.0 / 60.0);
    EXPECT_EQ(Machine().CurrentName(), "ShowUpdateError");
    EXPECT_EQ(log.Count(LogType::Error, "ResUpdate: watchdog no progress 60s, cancel"), 1u);
    EXPECT_EQ(Machine().Context().ErrorReasonKey, "update_error_download");
    EXPECT_EQ(Installed(), "");
}

// A single bad line spoils the whole list: even when the manifest's own line is good, nothing may
// be requested. The runs share one fixture, so the machine and the log are reset before each.
TEST_F(ResUpdateFlowTest, UnusableVersionlistsAreRefusedAndNothingLeavesTheDownloadDirectory) {
    struct Case {
        std::string text;
        // Whether the run logs the empty-list error. A zero-length text fails as well, but without
        // that line.
        bool logsEmpty;
    };
    // Covers blank and nameless lines, parent and sub-directories with either kind of slash, and
    // bad sizes. In the last case each size fits in an int64_t, but the sum of 10^19 is past its
    // maximum of about 9.22 * 10^18.
    const std::vector<Case> cases = {
        {"", false},
        {" \n\r\n|12\n", true},
        {"../evil.u|4\n", true},
        {manifest + "|14\n../evil.u|4\n", true},
        {manifest + "|14\nsub/evil.u|4\n", true},
        {manifest + "|14\n..\\evil.u|4\n", true},
        {"..|3\n", true},
        // Sizes that would make the planned bytes negative, and so pass any disk check.
        {manifest + "|14\n" + BundleName(bodyA) + "|-5\n", true},
        {manifest + "|14\n" + BundleName(bodyA) + "|5000000000000000000\n" + BundleName(bodyB) +
             "|5000000000000000000\n",
         true},
    };
    server.SetResponse("/cdn/Android/evil.u", {.body = "evil"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Machine().ResetForTests();
        log.Clear();
        ServeList(c.text);
        Start();
        ASSERT_TRUE(RunUntilState("ShowUpdateError"));
        EXPECT_EQ(Machine().Context().ErrorReasonKey, "update_error_download");
        EXPECT_EQ(log.Count(LogType::Error, "ResUpdate: versionlist empty"), c.logsEmpty ? 1u : 0u);
        // The server's log spans all cases, so this also holds for every case before the current
        // one.
        EXPECT_EQ(BundleRequests(), 0u);
        // The place where ../evil.u would land if it were joined to the download directory.
        EXPECT_FALSE(std::filesystem::exists(dir / "data" / "evil.u"));
        EXPECT_EQ(Installed(), "");
    }
}

TEST_F(ResUpdateFlowTest, AStalledTransferIsCancelledAndTheRetryResumesItsPartialFile) {
    // Stands in for the fixture's server, which this test leaves idle, because it can stall in the
    // middle of a body. The settings loaded next must name it before Start.
    TestSupport::FaultHttpServer cdn;
    Platform::DeploySettings::LoadFromText(nlohmann::json{
        {"app_version", "1.0.0"},
        {"cdn_roots", {cdn.Url("/cdn")}},
        {"engine_version", "e1"}}.dump());
    // Byte 0 is 3 and byte 20000 is 227, so a resume that wrote the start of the file at offset
    // 20000 would change the content.
    std::string body(64 * 1024, '\0');
    for (size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>(i * 7 + 3);
    }
    const std::string name = BundleName(body);
    cdn.SetFile(
        "/cdn/Android/version.json",
        nlohmann::json{{"Online", {{"BundleVersion", "1.0.0"}, {"ResVersion", 5}, {"ServerCode", "s1"}}}}
            .dump());
    cdn.SetFile("/cdn/Android/versionlist_5.txt", manifest + "|" + std::to_string(manifestBody.size()) +
                                                      "\n" + name + "|" + std::to_string(body.size()));
    TestSupport::WriteFile(Bundles() / manifest, manifestBody);
    cdn.SetFile("/cdn/Android/" + name, body);
    // Only the first request stalls, after 20000 of 65536 bytes; later ones are answered in full.
    cdn.SetFault("/cdn/Android/" + name,
                 {.kind = TestSupport::FaultKind::StallAfter, .bytes = 20000, .times = 1});
    const std::filesystem::path part = Bundles() / (name + ".part");
    Start();
    // Waits until all 20000 bytes are on disk, since the size check after the cancel and the
    // resume offset both depend on that exact number.
    ASSERT_TRUE(
        RunUntil([&] { return std::filesystem::exists(part) && std::filesystem::file_size(part) == 20000; }));
    // Gives the screen two frames to take up the progress before it is read.
    engine->StepFrames(2, 1.0 / 60.0);
    EXPECT_TRUE(Framework::UIUpdate::instance().IsCheckingGameResource());
    const float during =
        Find(Framework::UIUpdate::sliderPath)->GetComponent<Framework::BootProgressBar>()->targetValue;
    // The manifest is already on disk, so progress is 20000 of 65536 bytes, about 0.31, and has to
    // lie between these bounds.
    EXPECT_GT(during, 0.1f);
    EXPECT_LT(during, 0.4f);
    // Keeps the batch's own retries from making progress: only the watchdog can end this transfer.
    cdn.Hold();
    // 3660 frames are 61 s without progress, enough to pass the 60 s limit in one go.
    engine->StepFrames(61 * 60, 1.0 / 60.0);
    ASSERT_EQ(Machine().CurrentName(), "ShowUpdateError");
    EXPECT_EQ(log.Count(LogType::Error, "ResUpdate: watchdog no progress 60s, cancel"), 1u);
    EXPECT_EQ(Machine().Context().ErrorReasonKey, "update_error_download");
    EXPECT_EQ(std::filesystem::file_size(part), 20000u) << "the cancelled transfer lost its bytes";
    // Must come before the click below, or the retry would meet a server that is still holding
    // back.
    cdn.Release();

    ASSERT_NE(Dialog(), nullptr);
    ASSERT_TRUE(Dialog()->FindChild("panel/btns/btn_ok")->GetComponent<Platform::UI::Button>()->Click());
    ASSERT_TRUE(RunUntilFinished());
    // The name is the MD5 of this body, so the kept prefix and the resumed rest have to join
    // without a gap or an overlap.
    EXPECT_EQ(TestSupport::ReadFile(Bundles() / name), body);
    // The last request asks for the rest alone, from the first byte not yet on disk.
    EXPECT_EQ(cdn.Requests("/cdn/Android/" + name).back().range, "bytes=20000-");
    // The retry plans 65536 - 20000 = 45536 bytes; what the partial file already holds is not
    // counted again.
    EXPECT_EQ(ReportedValues("af_loading_down_res").value("down_size", ""),
              std::to_string(body.size() - 20000));
    EXPECT_EQ(Installed(), "5");
}

}  // namespace
