// A small game's releases as the content pipeline builds them: the reelpack program (built beside this test
// program) packs a content folder into resource version 100 (the app package's part and a CDN tree) and the
// same folder overlaid with the changes of version 101 into a CDN tree. Version 101 changes the core Lua
// bundle (Common/Version.lua returns 101) and both art bundles, which are not packaged and large enough
// that a throttled CDN catches them mid-download.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/bundles/version_list.h"

namespace UpdateTests {

// What one reelpack run wrote.
struct BuiltRelease {
    Platform::Bundles::VersionList list;
    // Bundle name -> file name (<md5>.u), from reelpack's report.
    std::map<std::string, std::string> fileOf;
};

class GameRelease {
  public:
    static constexpr int PACKAGED_VERSION = 100;
    static constexpr int NEXT_VERSION = 101;
    static constexpr const char* APP_VERSION = "1.0.0";
    // The bundle names of the layout that are not packaged, in layout order.
    static const std::vector<std::string>& ArtBundles();

    // Writes the content, the 101 overlay and the layout below `workDir`; each art bundle holds about
    // `artBytes` bytes.
    GameRelease(std::filesystem::path workDir, size_t artBytes);

    // Release 100 into the app package `packageDir` (Bundles/, res_version.txt) and the CDN tree `cdnDir`.
    BuiltRelease BuildPackaged(const std::filesystem::path& packageDir,
                               const std::filesystem::path& cdnDir) const;
    // Release 101 into the CDN tree `cdnDir` (files of other releases there stay).
    BuiltRelease BuildNext(const std::filesystem::path& cdnDir) const;
    // Later builds sign their versionlists with these private key files (reelpack --sign); none: unsigned.
    void SignWith(std::vector<std::filesystem::path> keyFiles) { signingKeys_ = std::move(keyFiles); }

    // The files of `next` that a device holding the app package `packaged` has to download: the manifest
    // and every bundle whose file the package lacks, with their sizes.
    static std::vector<Platform::Bundles::VersionListEntry> Downloads(const BuiltRelease& packaged,
                                                                      const BuiltRelease& next);

  private:
    BuiltRelease Run(const std::vector<std::filesystem::path>& content, const std::filesystem::path& cdnDir,
                     const std::filesystem::path& packageDir, int resVersion) const;

    std::filesystem::path work_;
    std::vector<std::filesystem::path> signingKeys_;
};

// The program `name` of this build tree: $<envName> when set, else <build>/<relative>. Throws when missing.
std::filesystem::path BuiltProgram(const char* envName, const std::filesystem::path& relative);
// Lower-case hexadecimal MD5 of a file's bytes.
std::string FileMd5(const std::filesystem::path& path);
// `length` printable bytes that do not repeat in any way a file system or transfer could shortcut.
std::string NoiseText(size_t length, uint32_t seed);

}  // namespace UpdateTests
