// The update machine against a real nginx on loopback serving releases that the reelpack program built: the
// device holds the app package of resource version 100 and the CDN offers 101. The engine runs on its manual
// clock; only the transfers take real time. The resource manager is the real one, with the Lua and game
// steps left out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boot_screen_fixture.h"
#include "game_release_fixture.h"
#include "platform/bundles/version_list.h"
#include "support/nginx_server.h"
#include "support/temp_dir.h"
#include "update/update_machine.h"

namespace UpdateTests {

class NginxUpdateTest : public BootScreenTest {
  protected:
    static constexpr size_t ART_BYTES = 1024 * 1024;
    static constexpr const char* VERSION_ASSET = "Assets/Lua/Common/Version.lua.bytes";

    NginxUpdateTest();
    ~NginxUpdateTest() override;

    static Framework::UpdateMachine& Machine() { return Framework::UpdateMachine::Instance(); }
    void Start();
    // As a new run of the app finds them: nothing of the last run's resources held in memory.
    static void ResetResources();
    // The real stale-bundle cleanup after an update, run to its end before the run counts as finished.
    static void UseStaleCleanup();

    static void UseRoots(const std::vector<std::string>& roots, const std::string& appVersion = "1.0.0",
                         const std::string& engineVersion = "e1");

    // Transfers take real time, hence the real-time limit; each frame moves the manual clock by 1/60 s.
    bool RunUntil(const std::function<bool()>& condition);
    bool RunUntilState(const std::string& name);
    bool RunUntilFinished();
    bool ClickRetry();

    std::filesystem::path Cdn() const { return work.Path() / "cdn"; }
    std::filesystem::path Bundles() const { return dir / "data" / "Bundles"; }
    std::string Installed() const;
    // Requests for release files, the version record and the versionlists left out.
    std::vector<TestSupport::NginxRequest> FileRequests(const TestSupport::NginxServer& server) const;
    std::vector<std::string> LocalFiles() const;
    // A downloaded file is there under its final name, with its listed size and, for a bundle, its MD5.
    void ExpectInstalled(const Platform::Bundles::VersionListEntry& entry) const;
    std::string LoadedVersionScript() const;
    std::string RecordedManifestHash() const;
    static std::string HashOfManifest(const std::string& file);

    TestSupport::TempDir work;
    GameRelease release;
    BuiltRelease packaged;
    BuiltRelease next;
    std::unique_ptr<TestSupport::NginxServer> cdn;
};

}  // namespace UpdateTests
