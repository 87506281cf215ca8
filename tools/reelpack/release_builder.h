// Turns content folders and a layout into a release held in memory (bundles named by the MD5 of their
// bytes, the manifest bundle, the versionlists and version.json), then writes it to the CDN tree and,
// when asked, the app package. Everything is sorted and nothing depends on time or file system order,
// so the same input always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pack_layout.h"
#include "reelpack_options.h"

namespace Reelpack {

struct BuiltBundle {
    std::string name;
    std::string file;  // <md5>.u
    std::string hash;
    std::vector<uint8_t> bytes;
    size_t assetCount = 0;
    bool packaged = false;
};

struct Release {
    std::vector<BuiltBundle> bundles;  // in name order, as the manifest lists them
    std::string manifestFile;          // main_<md5>.json
    std::vector<uint8_t> manifestBytes;
    size_t assetCount = 0;
    std::string versionList;         // versionlist_N.txt of the CDN
    std::string packageVersionList;  // the app package's: the manifest and the packaged bundles
    std::string versionJson;
    // The signature files of the two lists; empty: the release is not signed.
    std::string versionListSignature;
    std::string packageVersionListSignature;
    std::vector<std::string> warnings;
};

class ReleaseBuilder {
  public:
    static constexpr const char* PLATFORM = "Android";

    // Throws std::runtime_error naming the file or bundle at fault.
    static Release Build(const ReelpackOptions& options, const PackLayout& layout);
    // Writes every file atomically; returns the paths written, in order.
    static std::vector<std::string> Write(const Release& release, const ReelpackOptions& options);
};

}  // namespace Reelpack
