// Tells the asset-bundle package where a bundle file is on the device: the downloaded copy when it is
// whole, else the app package's copy. Installed as the package's bundle-handler factory when the resource
// manager starts. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/bundles/bundle_handler.h"
#include "platform/bundles/bundle_request.h"

namespace Framework {

class ResBundleHandler {
  public:
    ResBundleHandler() = delete;

    static void Install();
    // A handler that loads the request's bundle from its local file; null when the device has none, so
    // that the package falls back to its own handler.
    static std::unique_ptr<Platform::Bundles::BundleHandler> Create(
        const Platform::Bundles::BundleRequest& request);
    // The download directory's copy when it exists and (expected <= 0 or) its length is `expected`, else
    // the package copy when the package carries the file. A name that is not a plain file name has no path.
    static bool TryGetLocalPath(const std::string& file, std::string& path, int64_t expected);
    // By the package inventory when it was found; otherwise by probing the package file.
    static bool IsInPackage(const std::string& file);
};

}  // namespace Framework
