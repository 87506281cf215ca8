// Fixed names, sizes and paths that several subsystems share.
#pragma once

#include <cstdint>
#include <string>

#include "base/byte_units.h"
#include "platform/bundles/bundle_names.h"

namespace Framework {

class Define {
  public:
    Define() = delete;

    static constexpr const char* VersionFileName = "res_version.txt";
    static constexpr const char* PendingBundleCleanupKey = "pending_bundle_cleanup";
    // The file-name ending of downloaded bundles.
    static constexpr const char* BundlePrefix = Platform::Bundles::BundleNames::BUNDLE_ENDING.data();
    static constexpr int64_t BytesPerMb = BYTES_PER_MB;
    // The reference resolution the layouts are made for.
    static constexpr int StandardWidth = 1280;
    static constexpr int StandardHeight = 720;
    // Prefix of package-relative asset paths.
    static constexpr const char* AssetsRoot = "Assets/AssetsPackage/";

    static const std::string& PlatformName();
    // "<persistent data>/Bundles" and "<persistent data>/res_version.txt". Derived from the engine's data
    // directory at each call: it is fixed for a run, and tests run engines on several directories.
    static std::string BundlesPath();
    static std::string ResVersionFilePath();
};

}  // namespace Framework
