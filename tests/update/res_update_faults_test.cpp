// Every way the fault server can misbehave, met by the whole update run: a fault that passes is absorbed by
// the batch's retries and the update completes verified; a fault that persists ends in the error dialog with
// nothing wrong installed, the old version still recorded, and at most a resumable prefix left behind.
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

#include "boot/my_game_manager.h"
#include "boot/url_setting.h"
#include "boot/version_manager.h"
#include "boot_screen_fixture.h"
#include "compliance/location.h"
#include "platform/crypto/md5.h"
#include "platform/device/deploy_settings.h"
#include "platform/http/network_reachability.h"
#include "resources/bundle_inventory.h"
#include "small_manifest.h"
#include "support/fault_http_server.h"
#include "support/temp_dir.h"
#include "update/res_update.h"
#include "update/states/start_game.h"
#include "update/update_machine.h"

using Framework::ResUpdate;
using Framework::UpdateMachine;
using TestSupport::Fault;
using TestSupport::FaultKind;

namespace {

namespace fs = std::filesystem;

// Larger than every cut-off point in the cases below, so each cut falls inside the body.
constexpr size_t BODY_BYTES = 64 * 1024;

Platform::Routine NoLua() {
    co_return;
}

// The shifted term makes neighbouring 256-byte blocks differ: byte 0 is 0, but byte 256 is 2. A
// piece written at the wrong offset therefore changes the content and its MD5.
std::string Body() {
    std::string body(BODY_BYTES, '\0');
    for (size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>((i * 131) ^ (i >> 7));
    }
    return body;
}

class ResUpdateFaultsTest : public UpdateTests::BootScreenTest {
  protected:
    // The name is computed from body, which works because body is declared before name; members
    // are initialized in declaration order, whatever the order written here.
    ResUpdateFaultsTest()
        : body(Body()), name(Platform::Crypto::Md5::ToHex(Platform::Crypto::Md5::Hash(body)) + ".u") {
        LoadBoot();
        Machine().ResetForTests();
        Framework::VersionManager::Reset();
        Framework::BundleInventory::ResetPackage();
        URLSetting::Reset();
        Framework::Location::ResetForTests();
        Platform::Reachability::SetOverride(Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        // InitResources is not replaced here and keeps whatever Steps gives it by default.
        Framework::StartGame::Steps steps;
        steps.InitLua = &NoLua;
        steps.StartGameLogic = [] {};
        steps.StartBundleCleanup = [] {};
        Framework::StartGame::SetSteps(std::move(steps));
        // A free-space reading of 0 keeps the disk check from failing the run.
        UpdateMachine::SetResUpdateFactory(
            [] { return std::make_unique<ResUpdate>([] { return int64_t{0}; }); });
        // The package is at version 4 and the server offers 5, so there is an update to make. This
        // record is in the package directory; Installed reads the one in the data directory, which
        // stays absent until an update succeeds.
        TestSupport::WriteFile(dir / "package" / "res_version.txt", "4");
        Platform::DeploySettings::LoadFromText(nlohmann::json{
            {"app_version", "1.0.0"},
            {"cdn_roots", {cdn.Url("/cdn")}},
            {"engine_version", "e1"}}.dump());
        cdn.SetFile(
            "/cdn/Android/version.json",
            nlohmann::json{{"Online", {{"BundleVersion", "1.0.0"}, {"ResVersion", 5}, {"ServerCode", ""}}}}
                .dump());
        // One line per file, name and size split by a bar; the bundle's line ends in |65536. The
        // manifest is listed beside it and is served without a fault.
        cdn.SetFile("/cdn/Android/versionlist_5.txt", manifestFile + "|" +
                                                          std::to_string(manifestBody.size()) + "\n" + name +
                                                          "|" + std::to_string(body.size()) + "\n");
        cdn.SetFile("/cdn/Android/" + manifestFile, manifestBody);
        cdn.SetFile(Path(), body);
        log.Clear();
    }

    // Resets the machine first, while the server member is still alive; members are destroyed
    // after this body.
    ~ResUpdateFaultsTest() override {
        Machine().ResetForTests();
        UpdateMachine::SetResUpdateFactory({});
        Framework::StartGame::ResetSteps();
        Platform::Reachability::SetOverride(std::nullopt);
        Framework::Location::ResetForTests();
        Framework::VersionManager::Reset();
        Framework::BundleInventory::ResetPackage();
        URLSetting::Reset();
    }

    static UpdateMachine& Machine() { return UpdateMachine::Instance(); }
    std::string Path() const { return "/cdn/Android/" + name; }
    fs::path Bundles() const { return dir / "data" / "Bundles"; }
    std::string Installed() const {
        const fs::path path = dir / "data" / "res_version.txt";
        return fs::exists(path) ? TestSupport::ReadFile(path) : "";
    }

    // Ends once the run has finished or holds at the error dialog; the transfers take real time.
    bool RunToRest() {
        // Returns true for either outcome, so the caller must still check which one it was. False
        // means that neither was reached within 20 s of real time.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Machine().IsFinished() && Machine().CurrentName() != "ShowUpdateError") {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Must stay ahead of the two members below, which copy their values from it.
    const UpdateTests::SmallManifest manifest = UpdateTests::MakeSmallManifest();
    const std::string manifestFile = manifest.name;
    const std::string manifestBody = manifest.bytes;
    const std::string body;
    const std::string name;
    TestSupport::FaultHttpServer cdn;
};

// One fault and its expected outcome: completes means version 5 gets recorded, otherwise the run
// must stop at the error dialog. The label names the case in failure messages.
struct FaultCase {
    const char* label;
    Fault fault;
    // Bytes of the file already on disk as "<name>.part" before the run.
    size_t partial;
    bool completes;
};

TEST_F(ResUpdateFaultsTest, EachFaultEndsInTheStateItShouldWithNothingCorruptInstalled) {
    // Faults with times set to 1 hit a single request, so a retry gets the true bytes. With the
    // range ignored, the server sends all 65536 bytes although 20000 are on disk; simply appending
    // them would give 85536 bytes and a wrong MD5. The slow drip sends 8 pieces of 8192 bytes,
    // slow but complete.
    const std::vector<FaultCase> cases = {
        {"reset once", {.kind = FaultKind::ResetAfter, .bytes = 5000, .times = 1}, 0, true},
        {"truncated once", {.kind = FaultKind::TruncateAfter, .bytes = 7000, .times = 1}, 0, true},
        {"wrong bytes once", {.kind = FaultKind::WrongBytes, .times = 1}, 0, true},
        {"server error once",
         {.kind = FaultKind::Status, .status = 500, .body = "oops", .times = 1},
         0,
         true},
        {"range ignored", {.kind = FaultKind::IgnoreRange}, 20000, true},
        {"slow drip",
         {.kind = FaultKind::SlowDrip, .dripBytes = 8192, .dripInterval = std::chrono::milliseconds(2)},
         0,
         true},
        {"reset every time", {.kind = FaultKind::ResetAfter, .bytes = 1000}, 0, false},
        {"truncated every time", {.kind = FaultKind::TruncateAfter, .bytes = 1000}, 0, false},
        {"wrong bytes every time", {.kind = FaultKind::WrongBytes}, 0, false},
        {"not found", {.kind = FaultKind::Status, .status = 404, .body = "<html>not here</html>"}, 0, false},
        {"server error every time", {.kind = FaultKind::Status, .status = 503, .body = "busy"}, 0, false},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one data directory. A bundle left by an earlier case would count as
        // present, and the fault would never be met.
        fs::remove_all(Bundles());
        fs::remove(dir / "data" / "res_version.txt");
        if (c.partial > 0) {
            TestSupport::WriteFile(Bundles() / (name + ".part"), body.substr(0, c.partial));
        }
        cdn.SetFault(Path(), c.fault);
        // The server's request log runs on through all cases, so each case counts from here.
        const size_t requestsBefore = cdn.Requests(Path()).size();
        Framework::VersionManager::Reset();
        Machine().ResetForTests();
        Machine().Start(Framework::Core::MyGameManager::Instance());
        // A run that never comes to rest ends the whole test, and the later cases are not tried.
        ASSERT_TRUE(RunToRest()) << Machine().CurrentName();

        // The fault sits on the bundle's path alone, so the manifest must arrive whole even in the
        // runs that fail.
        EXPECT_EQ(TestSupport::ReadFile(Bundles() / manifestFile), manifestBody);
        const fs::path part = Bundles() / (name + ".part");
        if (c.completes) {
            EXPECT_TRUE(Machine().IsFinished()) << Machine().CurrentName();
            EXPECT_EQ(TestSupport::ReadFile(Bundles() / name), body);
            EXPECT_FALSE(fs::exists(part));
            EXPECT_EQ(Installed(), "5");
            continue;
        }
        EXPECT_EQ(Machine().CurrentName(), "ShowUpdateError");
        EXPECT_EQ(Machine().Context().ErrorReasonKey, "update_error_download");
        EXPECT_FALSE(fs::exists(Bundles() / name)) << "a file that never arrived whole is installed";
        EXPECT_EQ(Installed(), "") << "a failed update recorded its version";
        // What stays behind may only be a true prefix, for the retry to resume.
        if (fs::exists(part)) {
            const std::string kept = TestSupport::ReadFile(part);
            // A partial file of full length would be a whole transfer that failed its check, not a
            // prefix to resume. The wrong-bytes case is the one that could leave such a file.
            EXPECT_LT(kept.size(), body.size());
            EXPECT_EQ(kept, body.substr(0, kept.size()));
        }
        // One first attempt plus the retries. The count is the same for resets, wrong bytes, 404
        // and 503, so no kind of failure here cuts the retries short.
        EXPECT_EQ(cdn.Requests(Path()).size() - requestsBefore,
                  static_cast<size_t>(1 + ResUpdate::MAX_RETRIES));
    }
}

}  // namespace
