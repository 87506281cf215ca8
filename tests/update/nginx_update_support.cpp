/*
 * Sets up, drives and inspects whole update runs against a local nginx. The constructor clears
 * process-wide state, builds both releases into one CDN directory, serves it and points the deploy
 * settings at it. A test then calls Start and one of the RunUntil helpers, which step frames until
 * a condition holds. Results are read from the data directory, the server's request log and the
 * resource manager. Since the update machine, start-game steps, reachability and settings outlive
 * a test, the destructor resets nearly all that the constructor changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "boot/boot_background.h"
#include "boot/my_game_manager.h"
#include "boot/url_setting.h"
#include "boot/version_manager.h"
#include "compliance/location.h"
#include "nginx_update_fixture.h"
#include "platform/bundles/asset_bundles.h"
#include "platform/bundles/bundle_index.h"
#include "platform/device/deploy_settings.h"
#include "platform/http/network_reachability.h"
#include "platform/ui/button.h"
#include "resources/bundle_inventory.h"
#include "resources/res_manager.h"
#include "update/download_manager.h"
#include "update/res_update.h"
#include "update/states/start_game.h"
#include "update/ui_update_tips.h"

namespace UpdateTests {
namespace {

namespace fs = std::filesystem;
using Framework::UpdateMachine;

// Setup comes first so that the download manager has its root before the resource manager
// initializes. The step ends when that routine has ended.
Platform::Routine InitResources(const std::string& cdnRoot) {
    Framework::DownloadManager::Setup(cdnRoot);
    Platform::Routine initialize = Framework::ResManager::Initialize();
    co_await initialize;
}

Platform::Routine NoLua() {
    co_return;
}

Framework::StartGame::Steps TestSteps() {
    Framework::StartGame::Steps steps;
    steps.InitResources = &InitResources;
    steps.InitLua = &NoLua;
    steps.StartGameLogic = [] {};
    steps.StartBundleCleanup = [] {};
    return steps;
}

}  // namespace

// The release is built inside work, so work must stay declared before it.
NginxUpdateTest::NginxUpdateTest() : release(work.Path(), ART_BYTES) {
    LoadBoot();
    Machine().ResetForTests();
    ResetResources();
    URLSetting::Reset();
    Framework::Location::ResetForTests();
    Platform::Reachability::SetOverride(Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    Framework::StartGame::SetSteps(TestSteps());
    // The free-space reading is a constant 0, which the update does not take for a full disk.
    UpdateMachine::SetResUpdateFactory(
        [] { return std::make_unique<Framework::ResUpdate>([] { return int64_t{0}; }); });

    // Both releases are in the CDN directory before nginx starts, and the server must exist before
    // its URL can go into the settings.
    packaged = release.BuildPackaged(dir / "package", Cdn());
    next = release.BuildNext(Cdn());
    cdn = std::make_unique<TestSupport::NginxServer>(Cdn());
    UseRoots({cdn->Url()});
    // Drops the log lines of the set-up, so a test counts those of its own run.
    log.Clear();
}

// The machine is reset while nginx still runs: members are destroyed after this body, in reverse
// order, so the server goes before the directory it serves.
NginxUpdateTest::~NginxUpdateTest() {
    Machine().ResetForTests();
    UpdateMachine::SetResUpdateFactory({});
    Framework::StartGame::ResetSteps();
    Platform::Reachability::SetOverride(std::nullopt);
    Framework::Location::ResetForTests();
    URLSetting::Reset();
    ResetResources();
}

void NginxUpdateTest::Start() {
    Machine().Start(Framework::Core::MyGameManager::Instance());
}

void NginxUpdateTest::ResetResources() {
    Framework::ResManager::Reset();
    Platform::Bundles::AssetBundles::Reset();
    Platform::Bundles::BundleIndex::ForgetLoaded();
    Framework::BundleInventory::ResetPackage();
    Framework::VersionManager::Reset();
    Framework::BootBackground::SetSkinHooks({});
}

void NginxUpdateTest::UseStaleCleanup() {
    // Begins from the test steps, so Lua and game logic stay left out. Call it before the run
    // reaches its start-game steps.
    Framework::StartGame::Steps steps = TestSteps();
    steps.StartBundleCleanup = [] {
        Framework::ResManager::StartStaleCleanup();
        Framework::ResManager::WaitForStaleCleanup();
    };
    Framework::StartGame::SetSteps(std::move(steps));
}

void NginxUpdateTest::UseRoots(const std::vector<std::string>& roots, const std::string& appVersion,
                               const std::string& engineVersion) {
    Platform::DeploySettings::LoadFromText(nlohmann::json{
        {"app_version", appVersion},
        {"cdn_roots", roots},
        {"engine_version", engineVersion}}.dump());
}

// The condition is tested before the first frame, so one that already holds costs no frame. With
// at least 2 ms per frame, 60 s on the manual clock are 3600 frames or at least 7.2 s of real
// time, well inside the limit.
bool NginxUpdateTest::RunUntil(const std::function<bool()>& condition) {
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

bool NginxUpdateTest::RunUntilState(const std::string& name) {
    return RunUntil([&] { return Machine().CurrentName() == name; });
}

bool NginxUpdateTest::RunUntilFinished() {
    return RunUntil([] { return UpdateMachine::Instance().IsFinished(); });
}

bool NginxUpdateTest::ClickRetry() {
    Platform::GameObject* dialog =
        Find(std::string(Framework::UIUpdateTips::launchPath) + "/" + Framework::UIUpdateTips::tipsName);
    if (dialog == nullptr || !dialog->ActiveSelf()) {
        return false;
    }
    return dialog->FindChild("panel/btns/btn_ok")->GetComponent<Platform::UI::Button>()->Click();
}

// Empty when the data directory holds no version record.
std::string NginxUpdateTest::Installed() const {
    const fs::path path = dir / "data" / "res_version.txt";
    return fs::exists(path) ? TestSupport::ReadFile(path) : "";
}

// A manifest counts as a release file: /Android/main_abc.json is kept,
// /Android/versionlist_101.txt is not.
std::vector<TestSupport::NginxRequest> NginxUpdateTest::FileRequests(
    const TestSupport::NginxServer& server) const {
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

// Sorted because directory iteration has no fixed order. Partial files are listed too, and a
// missing directory gives an empty list.
std::vector<std::string> NginxUpdateTest::LocalFiles() const {
    std::vector<std::string> names;
    if (fs::is_directory(Bundles())) {
        for (const auto& entry : fs::directory_iterator(Bundles())) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void NginxUpdateTest::ExpectInstalled(const Platform::Bundles::VersionListEntry& entry) const {
    SCOPED_TRACE(entry.name);
    const fs::path path = Bundles() / entry.name;
    // A failed ASSERT leaves this helper but not the calling test; it keeps file_size from
    // throwing on a missing file.
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(static_cast<int64_t>(fs::file_size(path)), entry.size);
    if (entry.name.ends_with(".u")) {
        EXPECT_EQ(FileMd5(path) + ".u", entry.name);
    }
    EXPECT_FALSE(fs::exists(Bundles() / (entry.name + ".part")));
}

std::string NginxUpdateTest::LoadedVersionScript() const {
    const auto bytes = Framework::ResManager::LoadLuaAsset(VERSION_ASSET);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

std::string NginxUpdateTest::RecordedManifestHash() const {
    // With exceptions off, broken JSON parses to a discarded value, which is not an object and so
    // takes the branch below.
    const nlohmann::json versions =
        nlohmann::json::parse(TestSupport::ReadFile(Bundles() / "versions.json"), nullptr, false);
    if (!versions.is_object() || !versions["versions"].is_array() || versions["versions"].empty()) {
        return "<not well-formed>";
    }
    return versions["versions"][0].value("hash", "");
}

// Cuts five characters off each end: main_abc.json has 13, so 3 remain from position 5, giving
// abc. The name must have this shape, as nothing checks it.
std::string NginxUpdateTest::HashOfManifest(const std::string& file) {
    return file.substr(5, file.size() - 5 - 5);  // main_<hash>.json
}

}  // namespace UpdateTests
