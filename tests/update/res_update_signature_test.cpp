// Signed releases through the whole update against a real nginx: reelpack signs release 101 with the
// publisher's key, and a device whose package trusts that key takes only a list whose signature verifies over
// its exact bytes, and only bundles whose MD5 is the one the signed list names. A package without a key
// updates as before, with one warning per run.
#include <chrono>
#include <filesystem>
#include <functional>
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
#include "platform/crypto/ed25519_private_key.h"
#include "platform/device/deploy_settings.h"
#include "platform/http/network_reachability.h"
#include "resources/bundle_inventory.h"
#include "resources/res_manager.h"
#include "support/nginx_server.h"
#include "support/temp_dir.h"
#include "update/download_manager.h"
#include "update/res_update.h"
#include "update/states/start_game.h"
#include "update/update_machine.h"
#include "update/version_list_gate.h"

namespace ResUpdateSignatureTests {

namespace fs = std::filesystem;
using Framework::UpdateMachine;
using Platform::LogType;
using Platform::Crypto::Ed25519PrivateKey;
using UpdateTests::GameRelease;

constexpr size_t ART_BYTES = 64 * 1024;

// The co_return alone makes this a coroutine, so it can return a Platform::Routine that ends
// without waiting for anything. It stands in for the start steps these tests do not look at.
Platform::Routine NoStep() {
    co_return;
}

// Clears the resource state that outlives a single update, so that a second update in the same
// test begins like a fresh start. The version list gate's warning is left out on purpose of the
// callers: only the constructor resets it, and the last test counts on that.
void ResetResources() {
    Platform::Bundles::AssetBundles::Reset();
    Framework::ResManager::Reset();
    Framework::BundleInventory::ResetPackage();
    Framework::VersionManager::Reset();
    Framework::BootBackground::SetSkinHooks({});
}

// Sets up a signed release 101 beside packaged release 100 and serves both to the update machine.
// Nothing is trusted until a test calls Trust, which has to come before UpdateUntil. Member order
// matters: release is built from work's path, so work is declared first, and destruction runs
// backwards, so the server goes before the directory it serves.
class ResUpdateSignatureTest : public UpdateTests::BootScreenTest {
  protected:
    ResUpdateSignatureTest() : release(work.Path(), ART_BYTES) {
        LoadBoot();
        Machine().ResetForTests();
        ResetResources();
        URLSetting::Reset();
        Framework::Location::ResetForTests();
        Framework::VersionListGate::ResetWarning();
        Platform::Reachability::SetOverride(Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        Framework::StartGame::Steps steps;
        // This lambda is not a coroutine itself: Setup runs as soon as the step is called, before
        // the finished routine is handed back.
        steps.InitResources = [](const std::string& root) -> Platform::Routine {
            Framework::DownloadManager::Setup(root);
            return NoStep();
        };
        steps.InitLua = &NoStep;
        steps.StartGameLogic = [] {};
        steps.StartBundleCleanup = [] {};
        Framework::StartGame::SetSteps(std::move(steps));
        UpdateMachine::SetResUpdateFactory(
            [] { return std::make_unique<Framework::ResUpdate>([] { return int64_t{0}; }); });
        // SignWith takes key files rather than keys, so both PEM files are written before the
        // first release is signed.
        TestSupport::WriteFile(work / "old.pem", oldKey.ToPem());
        TestSupport::WriteFile(work / "new.pem", newKey.ToPem());
        release.SignWith({work / "old.pem"});
        release.BuildPackaged(dir / "package", Cdn());
        next = release.BuildNext(Cdn());
        // The server comes last, when the directory it serves has been filled. Trust reads its
        // URL, so it can't be called any earlier.
        cdn = std::make_unique<TestSupport::NginxServer>(Cdn());
    }

    // The factory, the steps, the reachability override and the settings are set through static
    // calls and would reach into the next test, so they are undone here. The machine is reset
    // first, while the hooks it was started with are still in place.
    ~ResUpdateSignatureTest() override {
        Machine().ResetForTests();
        UpdateMachine::SetResUpdateFactory({});
        Framework::StartGame::ResetSteps();
        Platform::Reachability::SetOverride(std::nullopt);
        Framework::Location::ResetForTests();
        URLSetting::Reset();
        ResetResources();
        Platform::DeploySettings::Clear();
    }

    static UpdateMachine& Machine() { return UpdateMachine::Instance(); }

    // Writes the package settings with this server as the only CDN root; the inner braces around
    // the URL make a one-element JSON array. With no keys the release_public_keys entry is left
    // out altogether, which is a different case from an entry whose keys can't be used.
    void Trust(const std::vector<std::string>& keys) const {
        nlohmann::json settings = {
            {"app_version", GameRelease::APP_VERSION}, {"cdn_roots", {cdn->Url()}}, {"engine_version", "e1"}};
        if (!keys.empty()) {
            settings["release_public_keys"] = keys;
        }
        Platform::DeploySettings::LoadFromText(settings.dump());
    }

    // One update from the start; true when it reached `state`.
    bool UpdateUntil(const std::string& state) {
        // Data directory and log are emptied so that installed versions and message counts belong
        // to this update alone. The gate's warning flag is not touched, so two calls in one test
        // count as one run of the app.
        Machine().ResetForTests();
        ResetResources();
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        log.Clear();
        Machine().Start(Framework::Core::MyGameManager::Instance());
        // The server is real, so the wait is in wall-clock time: frames are stepped with a 2 ms
        // pause between them for up to 20 seconds. On a timeout the answer is false and the
        // callers print the state the machine is stuck in.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The end is accepted in two ways, by the state's name or by IsFinished, but the second
        // counts only when "Finished" was asked for.
        while (Machine().CurrentName() != state && !(state == "Finished" && Machine().IsFinished())) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    fs::path Cdn() const { return work.Path() / "cdn"; }
    fs::path List() const { return Cdn() / "Android" / "versionlist_101.txt"; }
    fs::path Signature() const { return Cdn() / "Android" / "versionlist_101.txt.sig"; }
    // An empty string means that no res_version.txt was written, so the update recorded no
    // release.
    std::string Installed() const {
        const fs::path path = dir / "data" / "res_version.txt";
        return fs::exists(path) ? TestSupport::ReadFile(path) : "";
    }
    // Counts bundle files and the "main_" manifest, but not lists or signatures. The server's
    // record runs on through the test, so compare a count taken before an update with one taken
    // after it.
    size_t BundleRequests() const {
        size_t count = 0;
        for (const TestSupport::NginxRequest& request : cdn->Requests()) {
            count += request.path.ends_with(".u") || request.path.find("/main_") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    const Ed25519PrivateKey oldKey = Ed25519PrivateKey::Generate();
    const Ed25519PrivateKey newKey = Ed25519PrivateKey::Generate();
    TestSupport::TempDir work;
    GameRelease release;
    UpdateTests::BuiltRelease next;
    std::unique_ptr<TestSupport::NginxServer> cdn;
};

TEST_F(ResUpdateSignatureTest, ASignedReleaseIsTakenByAPackageThatTrustsItsKey) {
    Trust({oldKey.PublicKey().ToText()});
    ASSERT_TRUE(UpdateUntil("Finished")) << Machine().CurrentName();
    EXPECT_EQ(Installed(), "101");
    EXPECT_EQ(cdn->WaitForRequests("/Android/versionlist_101.txt.sig", 1).size(), 1u);
    EXPECT_EQ(log.Count(LogType::Log, "versionlist_101.txt signature verified, signed by trusted key 1 of 1"),
              1u);
    EXPECT_EQ(log.Count(LogType::Warning, "trusts no release key"), 0u);
}

// Each case puts its own list and signature on the server and expects the same end: the download
// error, one refusal naming the reason, no bundle request and nothing installed.
TEST_F(ResUpdateSignatureTest, ListsWhoseSignatureIsMissingBadOrForeignEndInTheDownloadError) {
    Trust({oldKey.PublicKey().ToText()});
    const std::string list = TestSupport::ReadFile(List());
    const std::string signature = TestSupport::ReadFile(Signature());
    const std::string otherList = TestSupport::ReadFile(Cdn() / "Android" / "versionlist_100.txt");
    // A well-formed signature over exactly the right bytes, but made with a key the package
    // doesn't trust.
    const std::string newKeys = Platform::Bundles::VersionListSignature::Create(list, {&newKey});
    struct Case {
        std::string name;
        std::string list;
        std::optional<std::string> signature;  // nothing: no signature file
        std::string reason;
    };
    std::string changedSize = list;
    // Changes the first digit after the first '|': a '1' becomes '2' and anything else becomes
    // '1'. The byte therefore differs whatever it was, while the list keeps its length.
    changedSize[changedSize.find('|') + 1] = changedSize[changedSize.find('|') + 1] == '1' ? '2' : '1';
    // The reasons tell apart what can't be a signature from what fails to verify. An Ed25519
    // signature has 64 bytes, so 40 and 114 bytes are malformed before any key is tried. An empty
    // string writes a file of no bytes, while nullopt leaves no file and gives the 404.
    const std::vector<Case> cases = {
        {"no signature", list, std::nullopt, "it has no signature (HTTP 404"},
        {"empty", list, "", "its signature empty"},
        {"cut short", list, signature.substr(0, 40),
         "its signature malformed: the signature file holds 40 bytes"},
        {"Ed448-sized", list, std::string(114, 's'), "its signature malformed"},
        {"another list's", list, TestSupport::ReadFile(Cdn() / "Android" / "versionlist_100.txt.sig"),
         "its signature does not verify"},
        {"another key's", list, newKeys, "its signature does not verify"},
        {"a size changed", changedSize, signature, "its signature does not verify"},
        {"a line added", list + next.list.files.front().name + "|1\n", signature,
         "its signature does not verify"},
        {"the list of another release", otherList, signature, "its signature does not verify"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::WriteFile(List(), c.list);
        // The previous case's signature has to go first, or the case without one would find it.
        fs::remove(Signature());
        if (c.signature) {
            TestSupport::WriteFile(Signature(), *c.signature);
        }
        const size_t before = BundleRequests();
        ASSERT_TRUE(UpdateUntil("ShowUpdateError")) << Machine().CurrentName();
        EXPECT_EQ(Machine().Context().ErrorReasonKey, "update_error_download");
        EXPECT_EQ(log.Count(LogType::Error,
                            "ResUpdate: versionlist http://127.0.0.1:" + std::to_string(cdn->Port()) +
                                "/Android/versionlist_101.txt refused: " + c.reason),
                  1u);
        EXPECT_EQ(BundleRequests(), before) << "a file of a refused list was fetched";
        EXPECT_EQ(Installed(), "");
    }
}

TEST_F(ResUpdateSignatureTest, ABundleWhoseMd5IsNotTheSignedListsIsRefused) {
    Trust({oldKey.PublicKey().ToText()});
    const fs::path bundle = Cdn() / "Android" / next.fileOf.at("lua_core.u");
    std::string bytes = TestSupport::ReadFile(bundle);
    // Flipping the lowest bit of the middle byte keeps the file's size, so only the digest can
    // give the change away. The list is untouched and still verifies, which places the failure at
    // the download.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
    TestSupport::WriteFile(bundle, bytes);
    ASSERT_TRUE(UpdateUntil("ShowUpdateError")) << Machine().CurrentName();
    EXPECT_EQ(log.Count(LogType::Log, "signature verified"), 1u);
    EXPECT_EQ(log.Count(LogType::Error, "ResUpdate: download failed"), 1u);
    EXPECT_FALSE(fs::exists(dir / "data" / "Bundles" / next.fileOf.at("lua_core.u")));
    EXPECT_EQ(Installed(), "");
}

TEST_F(ResUpdateSignatureTest, KeysThatDoNotParseAreSaidAndAPackageWithNoUsableKeyTakesNoList) {
    // The first entry is refused and reported by its position, counted from 1, and its length, 9
    // characters, without its text. The good second entry is still enough to verify the list.
    Trust({"not a key", oldKey.PublicKey().ToText()});
    ASSERT_TRUE(UpdateUntil("Finished")) << Machine().CurrentName();
    EXPECT_EQ(
        log.Count(LogType::Error, "trusted release key refused: release_public_keys entry 1 (9 characters)"),
        1u);
    EXPECT_EQ(Installed(), "101");

    // Keys that are configured but unusable must not fall back to the unsigned path that a package
    // without the setting takes.
    Trust({"not a key"});
    ASSERT_TRUE(UpdateUntil("ShowUpdateError")) << Machine().CurrentName();
    EXPECT_EQ(log.Count(LogType::Error, "none of the package's trusted release keys is usable"), 1u);
    EXPECT_EQ(Installed(), "");
}

TEST_F(ResUpdateSignatureTest, WhileTheKeyMovesAReleaseSignedWithBothServesClientsOfEither) {
    release.SignWith({work / "old.pem", work / "new.pem"});
    next = release.BuildNext(Cdn());
    // Two signatures of 64 bytes each, one per key, make 128.
    ASSERT_EQ(fs::file_size(Signature()), 128u);
    for (const std::vector<std::string>& keys : {std::vector<std::string>{oldKey.PublicKey().ToText()},
                                                 std::vector<std::string>{newKey.PublicKey().ToText()}}) {
        Trust(keys);
        ASSERT_TRUE(UpdateUntil("Finished")) << Machine().CurrentName();
        EXPECT_EQ(Installed(), "101");
    }
    // A client of the new key only, once the old one is retired, and a release signed with the old only.
    release.SignWith({work / "old.pem"});
    next = release.BuildNext(Cdn());
    Trust({newKey.PublicKey().ToText()});
    ASSERT_TRUE(UpdateUntil("ShowUpdateError")) << Machine().CurrentName();
}

TEST_F(ResUpdateSignatureTest, WithoutAKeyListsAreUsedUnsignedWithOneWarningPerRun) {
    Trust({});
    fs::remove(Signature());
    ASSERT_TRUE(UpdateUntil("Finished")) << Machine().CurrentName();
    EXPECT_EQ(Installed(), "101");
    EXPECT_EQ(log.Count(LogType::Warning, "the package trusts no release key (release_public_keys)"), 1u);
    EXPECT_TRUE(cdn->Requests("/Android/versionlist_101.txt.sig").empty());
    // The log was emptied when this second update began, so a count of zero shows that the gate
    // remembered its warning.
    ASSERT_TRUE(UpdateUntil("Finished")) << Machine().CurrentName();
    EXPECT_EQ(log.Count(LogType::Warning, "trusts no release key"), 0u) << "warned twice in one run";
}

}  // namespace ResUpdateSignatureTests
