// Builds small releases for the resource tests with the package's own writers: bundle files named by
// their MD5, the manifest bundle main_<md5>.json and the versionlist, written into an app package or a
// download directory, and a fixture that gives each test a fresh engine, package and resource manager.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/bundles/manifest.h"
#include "platform/engine/routine.h"
#include "support/engine_fixture.h"

namespace ResTest {

struct BundleContent {
    std::string name;
    // Asset path -> text; a path ending in ".prefab" is stored as a template.
    std::map<std::string, std::string> assets;
    std::vector<std::string> dependencies;
    uint32_t prefix = 0;
};

struct Release {
    std::vector<Platform::Bundles::ManifestBundle> bundles;
    std::map<std::string, std::vector<uint8_t>> files;  // file name -> bytes, manifest included
    std::string manifestFile;
    int64_t manifestSize = 0;
    std::string manifestHash;
    std::string versionList;

    // The file of the bundle of that name.
    const std::string& FileOf(const std::string& bundleName) const;
};

Release BuildRelease(const std::vector<BundleContent>& contents);
// The four Lua bundles (lua_engine.u, lua_logic.u and lua_ui.u depend on lua_core.u) and a skin bundle
// "boot_skin.u" with a launch.prefab, behind a prefix.
std::vector<BundleContent> SampleBundles();

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

class ResManagerTest : public TestSupport::EngineTest {
  protected:
    ResManagerTest();
    ~ResManagerTest() override;

    std::filesystem::path PackageBundles() const { return dir / "package" / "Bundles"; }
    std::filesystem::path Downloads() const { return dir / "data" / "Bundles"; }
    // Every file of the release into the package, with versionlist_100.txt and res_version.txt 100.
    void InstallPackage(const Release& release);
    void InstallDownloads(const Release& release);
    bool RunToEnd(Platform::Routine routine, int maxFrames = 600);
};

}  // namespace ResTest
