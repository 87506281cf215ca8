// The update machine against a real nginx on loopback serving releases that the reelpack program built: the
// device holds the app package of resource version 100 and the CDN offers 101. The engine runs on its manual
// clock; only the transfers take real time.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "boot/boot_background.h"
#include "boot/my_game_manager.h"
#include "boot/url_setting.h"
#include "boot/version_manager.h"
#include "boot_screen_fixture.h"
#include "compliance/location.h"
#include "game_release_fixture.h"
#include "platform/bundles/asset_bundles.h"
#include "platform/device/deploy_settings.h"
#include "platform/http/network_reachability.h"
#include "platform/ui/button.h"
#include "resources/bundle_inventory.h"
#include "resources/res_manager.h"
#include "support/nginx_server.h"
#include "support/temp_dir.h"
#include "update/download_manager.h"
#include "update/res_update.h"
#include "update/states/start_game.h"
#include "update/ui_update_tips.h"
#include "update/update_machine.h"

using Framework::ResUpdate;
using Framework::UpdateMachine;
using Platform::LogType;
using Platform::Bundles::VersionListEntry;
using TestSupport::NginxServer;
using UpdateTests::GameRelease;

namespace {

namespace fs = std::filesystem;

constexpr size_t ART_BYTES = 1024 * 1024;
// Slow enough that a 1 MiB bundle is still arriving a second after it started.
constexpr int64_t THROTTLED_BYTES_PER_SECOND = 128 * 1024;
const std::string VERSION_ASSET = "Assets/Lua/Common/Version.lua.bytes";

Platform::Routine InitResources(const std::string& cdnRoot) {
    Framework::DownloadManager::Setup(cdnRoot);
    Platform::Routine initialize = Framework::ResManager::Initialize();
    co_await initialize;
}

Platform::Routine NoLua() {
    co_return;
}

void ResetResources() {
    Platform::Bundles::AssetBundles::Reset();
    Framework::ResManager::Reset();
    Framework::BundleInventory::ResetPackage();
    Framework::VersionManager::Reset();
    Framework::BootBackground::SetSkinHooks({});
}

class ResUpdateNginxTest : public UpdateTests::BootScreenTest {
  protected:
    ResUpdateNginxTest() : release(work.Path(), ART_BYTES) {
        LoadBoot();
        Machine().ResetForTests();
        ResetResources();
        URLSetting::Reset();
        Framework::Location::ResetForTests();
        Platform::Reachability::SetOverride(Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        Framework::StartGame::Steps steps;
        steps.InitResources = &InitResources;
        steps.InitLua = &NoLua;
        steps.StartGameLogic = [] {};
        steps.StartBundleCleanup = [] {};
        Framework::StartGame::SetSteps(std::move(steps));
        UpdateMachine::SetResUpdateFactory(
            [] { return std::make_unique<ResUpdate>([] { return int64_t{0}; }); });

        packaged = release.BuildPackaged(dir / "package", Cdn());
        next = release.BuildNext(Cdn());
        cdn = std::make_unique<NginxServer>(Cdn());
        UseRoots({cdn->Url()});
        log.Clear();
    }

    ~ResUpdateNginxTest() override {
        Machine().ResetForTests();
        UpdateMachine::SetResUpdateFactory({});
        Framework::StartGame::ResetSteps();
        Platform::Reachability::SetOverride(std::nullopt);
        Framework::Location::ResetForTests();
        URLSetting::Reset();
        ResetResources();
    }

    static UpdateMachine& Machine() { return UpdateMachine::Instance(); }
    void Start() { Machine().Start(Framework::Core::MyGameManager::Instance()); }

    static void UseRoots(const std::vector<std::string>& roots) {
        Platform::DeploySettings::LoadFromText(nlohmann::json{
            {"app_version", GameRelease::APP_VERSION},
            {"cdn_roots", roots},
            {"engine_version", "e1"}}.dump());
    }

    // Transfers take real time, hence the real-time limit; each frame moves the manual clock by 1/60 s.
    bool RunUntil(const std::function<bool()>& condition) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool RunUntilState(const std::string& name) {
        return RunUntil([&] { return Machine().CurrentName() == name; });
    }
    bool RunUntilFinished() {
        return RunUntil([] { return UpdateMachine::Instance().IsFinished(); });
    }
    bool ClickRetry() {
        Platform::GameObject* dialog =
            Find(std::string(Framework::UIUpdateTips::launchPath) + "/" + Framework::UIUpdateTips::tipsName);
        if (dialog == nullptr || !dialog->ActiveSelf()) {
            return false;
        }
        return dialog->FindChild("panel/btns/btn_ok")->GetComponent<Platform::UI::Button>()->Click();
    }

    fs::path Cdn() const { return work.Path() / "cdn"; }
    fs::path Bundles() const { return dir / "data" / "Bundles"; }
    std::string Installed() const {
        const fs::path path = dir / "data" / "res_version.txt";
        return fs::exists(path) ? TestSupport::ReadFile(path) : "";
    }
    // Requests for release files, the version record and the versionlists left out.
    std::vector<TestSupport::NginxRequest> FileRequests(const NginxServer& server) const {
        std::vector<TestSupport::NginxRequest> files;
        for (TestSupport::NginxRequest& request : server.Requests()) {
            const bool listing =
                request.path.ends_with("/version.json") || request.path.starts_with("/Android/versionlist_");
            if (!listing) {
                files.push_back(std::move(request));
            }
        }
        return files;
    }
    std::vector<std::string> LocalFiles() const {
        std::vector<std::string> names;
        if (fs::is_directory(Bundles())) {
            for (const auto& entry : fs::directory_iterator(Bundles())) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // A downloaded file is there under its final name, with its listed size and, for a bundle, its MD5.
    void ExpectInstalled(const VersionListEntry& entry) const {
        SCOPED_TRACE(entry.name);
        const fs::path path = Bundles() / entry.name;
        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(static_cast<int64_t>(fs::file_size(path)), entry.size);
        if (entry.name.ends_with(".u")) {
            EXPECT_EQ(UpdateTests::FileMd5(path) + ".u", entry.name);
        }
        EXPECT_FALSE(fs::exists(Bundles() / (entry.name + ".part")));
    }
    std::string LoadedVersionScript() const {
        const auto bytes = Framework::ResManager::LoadLuaAsset(VERSION_ASSET);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }
    std::string RecordedManifestHash() const {
        const nlohmann::json versions =
            nlohmann::json::parse(TestSupport::ReadFile(Bundles() / "versions.json"), nullptr, false);
        if (!versions.is_object() || !versions["versions"].is_array() || versions["versions"].empty()) {
            return "<not well-formed>";
        }
        return versions["versions"][0].value("hash", "");
    }
    static std::string HashOfManifest(const std::string& file) {
        return file.substr(5, file.size() - 5 - 5);  // main_<hash>.json
    }

    TestSupport::TempDir work;
    GameRelease release;
    UpdateTests::BuiltRelease packaged;
    UpdateTests::BuiltRelease next;
    std::unique_ptr<NginxServer> cdn;
};

TEST_F(ResUpdateNginxTest, UpdatesThePackagedReleaseToTheNextAndASecondStartFetchesNothing) {
    Start();
    ASSERT_TRUE(RunUntilFinished()) << Machine().CurrentName();

    const std::vector<VersionListEntry> downloads = GameRelease::Downloads(packaged, next);
    ASSERT_EQ(downloads.size(), 4u) << "the manifest, the changed core bundle and both art bundles";
    int64_t bytes = 0;
    for (const VersionListEntry& entry : downloads) {
        SCOPED_TRACE(entry.name);
        const auto requests = cdn->WaitForRequests("/Android/" + entry.name, 1);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].status, 200);
        EXPECT_TRUE(requests[0].completed);
        EXPECT_EQ(requests[0].bodyBytes, entry.size);
        ExpectInstalled(entry);
        bytes += entry.size;
    }
    EXPECT_EQ(FileRequests(*cdn).size(), downloads.size())
        << "a bundle that the app package carries was fetched";
    EXPECT_EQ(Installed(), "101");
    EXPECT_EQ(RecordedManifestHash(), HashOfManifest(next.list.manifestFile));
    EXPECT_EQ(LoadedVersionScript(), "return 101\n");
    EXPECT_EQ(ReportedValues("af_loading_down_res").value("down_size", ""), std::to_string(bytes));

    const size_t requestsBefore = cdn->Requests().size();
    const std::vector<std::string> filesBefore = LocalFiles();
    Machine().ResetForTests();
    ResetResources();
    Start();
    ASSERT_TRUE(RunUntilFinished()) << Machine().CurrentName();
    const auto requests = cdn->WaitForRequests("", requestsBefore + 1);
    ASSERT_EQ(requests.size(), requestsBefore + 1) << "the second start fetched more than the version record";
    EXPECT_EQ(requests.back().path, "/Android/version.json");
    EXPECT_EQ(LocalFiles(), filesBefore);
    EXPECT_EQ(Installed(), "101");
    EXPECT_EQ(LoadedVersionScript(), "return 101\n");
}

TEST_F(ResUpdateNginxTest, HostileVersionlistsEndInTheErrorDialogAndNothingLeavesTheDownloadDirectory) {
    // Bait one folder above the platform folder: a name that climbs out would fetch it, or write it.
    TestSupport::WriteFile(Cdn() / "evil.u", "evil");
    const std::string manifestLine =
        next.list.manifestFile + "|" + std::to_string(next.list.manifestSize) + "\n";
    struct Case {
        std::string text;
        bool logsEmpty;
        bool fetchesFiles;
    };
    const std::vector<Case> cases = {
        {"", false, false},
        {" \n\r\n|12\n|\n\t\n", true, false},
        {"../evil.u|4\n", true, false},
        {manifestLine + "../evil.u|4\n", true, false},
        {manifestLine + "sub/evil.u|4\n", true, false},
        {manifestLine + "..\\evil.u|4\n", true, false},
        {manifestLine + "..|3\n", true, false},
        {manifestLine + "/etc/passwd|3\n", true, false},
        // A negative size would make the planned bytes wrong: the list is refused like a hostile name.
        {manifestLine + next.fileOf.at("lua_core.u") + "|-5\n", true, false},
        // Plain names, so they are tried: a garbage line, a size that is no number, an escaped climb that the
        // server resolves to the bait. None may end up on the device. Last, so that no late log line of its
        // requests counts for another case.
        {manifestLine + "@@ not a versionlist line @@\n" + next.fileOf.at("lua_core.u") + "|12abc\n" +
             "%2e%2e%2fevil.u|4\n",
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove_all(Bundles());
        TestSupport::WriteFile(Cdn() / "Android" / "versionlist_101.txt", c.text);
        const size_t fileRequestsBefore = FileRequests(*cdn).size();
        Machine().ResetForTests();
        ResetResources();
        log.Clear();
        Start();
        ASSERT_TRUE(RunUntilState("ShowUpdateError")) << Machine().CurrentName();
        EXPECT_EQ(Machine().Context().ErrorReasonKey, "update_error_download");
        EXPECT_EQ(log.Count(LogType::Error, "ResUpdate: versionlist empty"), c.logsEmpty ? 1u : 0u);
        EXPECT_EQ(FileRequests(*cdn).size() > fileRequestsBefore, c.fetchesFiles);
        EXPECT_EQ(Installed(), "");
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
            EXPECT_EQ(entry.path().filename().string().find("evil"), std::string::npos) << entry.path();
        }
        // Whatever did arrive is a verified file of the release.
        for (const std::string& name : LocalFiles()) {
            const bool listed = name == next.list.manifestFile ||
                                std::any_of(next.list.files.begin(), next.list.files.end(),
                                            [&](const VersionListEntry& e) { return e.name == name; });
            EXPECT_TRUE(listed) << name;
            if (listed && name.ends_with(".u")) {
                EXPECT_EQ(UpdateTests::FileMd5(Bundles() / name) + ".u", name);
            }
        }
    }
    const auto bait = cdn->WaitForRequests("/evil.u", 1);
    ASSERT_FALSE(bait.empty()) << "the escaped climb never reached the bait, so it proved nothing";
    EXPECT_EQ(bait[0].status, 200);
}

TEST_F(ResUpdateNginxTest, UnusableVersionRecordsAndFailingRootsGoBackToTheNetworkCheckWritingNothing) {
    NginxServer gone(Cdn());
    const std::string closedRoot = gone.Url();
    gone.Stop();
    const std::string valid = TestSupport::ReadFile(Cdn() / "Android" / "version.json");
    struct Case {
        std::string name;
        std::vector<std::string> roots;
        std::string record;
        std::string expectedLog;
    };
    const std::vector<Case> cases = {
        {"not JSON", {cdn->Url()}, "{\"Online\": {\"BundleVersion\": ", "LoadVersions: invalid version.json"},
        {"no BundleVersion",
         {cdn->Url()},
         R"({"Online": {"ResVersion": 101, "ServerCode": ""}})",
         "LoadVersions: invalid version.json"},
        {"no Online",
         {cdn->Url()},
         R"({"Review": {"BundleVersion": "1.0.0", "ResVersion": 101}})",
         "LoadVersions: invalid version.json"},
        {"empty BundleVersion",
         {cdn->Url()},
         R"({"Online": {"BundleVersion": "", "ResVersion": 101}})",
         "LoadVersions: invalid version.json"},
        {"every root failing",
         {closedRoot, cdn->Url("/no-such-root")},
         valid,
         "LoadVersions: all CDN race failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::WriteFile(Cdn() / "Android" / "version.json", c.record);
        UseRoots(c.roots);
        const size_t fileRequestsBefore = FileRequests(*cdn).size();
        Machine().ResetForTests();
        ResetResources();
        log.Clear();
        Start();
        ASSERT_TRUE(RunUntil([&] {
            return log.Count(LogType::Error, c.expectedLog) + log.Count(LogType::Warning, c.expectedLog) >= 2;
        })) << "the state did not try again";
        EXPECT_TRUE(Machine().CurrentName() == "CheckNetwork" || Machine().CurrentName() == "LoadVersions")
            << Machine().CurrentName();
        EXPECT_FALSE(Machine().Context().ServerVersionInfo);
        EXPECT_EQ(FileRequests(*cdn).size(), fileRequestsBefore);
        EXPECT_TRUE(cdn->Requests("/Android/versionlist_101.txt").empty());
        EXPECT_EQ(Installed(), "");
        EXPECT_EQ(LocalFiles(), std::vector<std::string>{});
    }
}

TEST_F(ResUpdateNginxTest, ARetryAfterTheCdnWentAwayMidDownloadResumesThePartialFiles) {
    const uint16_t port = cdn->Port();
    cdn = std::make_unique<NginxServer>(
        Cdn(), TestSupport::NginxOptions{.port = port, .limitRate = THROTTLED_BYTES_PER_SECOND});
    std::vector<std::string> art;
    for (const std::string& bundle : GameRelease::ArtBundles()) {
        art.push_back(next.fileOf.at(bundle));
    }
    const auto partSize = [&](const std::string& file) {
        std::error_code error;
        const auto size = fs::file_size(Bundles() / (file + ".part"), error);
        return error ? int64_t{-1} : static_cast<int64_t>(size);
    };
    Start();
    ASSERT_TRUE(RunUntil([&] {
        return std::all_of(art.begin(), art.end(),
                           [&](const std::string& f) { return partSize(f) >= 32768; });
    })) << "the art bundles never started arriving";
    cdn->Stop();
    ASSERT_TRUE(RunUntilState("ShowUpdateError")) << Machine().CurrentName();
    EXPECT_EQ(Machine().Context().ErrorReasonKey, "update_error_download");
    EXPECT_EQ(Installed(), "") << "an unfinished update recorded its version";

    // What the first attempt left: finished files stay finished, unfinished ones are prefixes to resume.
    std::map<std::string, int64_t> left;
    const std::vector<VersionListEntry> downloads = GameRelease::Downloads(packaged, next);
    for (const VersionListEntry& entry : downloads) {
        left[entry.name] =
            fs::exists(Bundles() / entry.name) ? entry.size : std::max<int64_t>(0, partSize(entry.name));
    }
    for (const std::string& file : art) {
        EXPECT_GT(left[file], 0);
        EXPECT_LT(left[file], static_cast<int64_t>(ART_BYTES))
            << "the throttle did not hold the transfer back";
    }

    cdn = std::make_unique<NginxServer>(Cdn(), TestSupport::NginxOptions{.port = port});
    ASSERT_TRUE(ClickRetry());
    ASSERT_TRUE(RunUntilFinished()) << Machine().CurrentName();
    int64_t resumedBytes = 0;
    for (const VersionListEntry& entry : downloads) {
        SCOPED_TRACE(entry.name);
        const int64_t had = left[entry.name];
        const auto requests = cdn->WaitForRequests("/Android/" + entry.name, had == entry.size ? 0 : 1);
        if (had == entry.size) {
            EXPECT_TRUE(requests.empty()) << "a finished file was fetched again";
        } else {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].range, had > 0 ? "bytes=" + std::to_string(had) + "-" : "");
            EXPECT_EQ(requests[0].status, had > 0 ? 206 : 200);
            EXPECT_EQ(requests[0].bodyBytes, entry.size - had);
            resumedBytes += entry.size - had;
        }
        ExpectInstalled(entry);
    }
    EXPECT_EQ(ReportedValues("af_loading_down_res").value("down_size", ""), std::to_string(resumedBytes));
    EXPECT_EQ(Installed(), "101");
    EXPECT_EQ(RecordedManifestHash(), HashOfManifest(next.list.manifestFile));
    EXPECT_EQ(LoadedVersionScript(), "return 101\n");
}

}  // namespace
