#include "resources/res_bundle_handler.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/bundles/asset_bundles.h"
#include "platform/bundles/bundle_names.h"
#include "platform/bundles/local_bundle_handler.h"
#include "resources/bundle_inventory.h"
#include "services/cross_platform.h"

namespace Framework {

using Platform::Bundles::AssetBundles;

void ResBundleHandler::Install() {
    AssetBundles::SetBundleHandlerFactory(&ResBundleHandler::Create);
}

std::unique_ptr<Platform::Bundles::BundleHandler> ResBundleHandler::Create(
    const Platform::Bundles::BundleRequest& request) {
    std::string path;
    if (!TryGetLocalPath(request.File(), path, request.Size())) {
        return nullptr;
    }
    return std::make_unique<Platform::Bundles::LocalBundleHandler>(path);
}

bool ResBundleHandler::TryGetLocalPath(const std::string& file, std::string& path, int64_t expected) {
    path.clear();
    const std::optional<std::string> downloaded = AssetBundles::DownloadPath(file);
    if (!downloaded) {
        return false;
    }
    std::error_code error;
    if (std::filesystem::is_regular_file(*downloaded, error)) {
        const auto length = std::filesystem::file_size(*downloaded, error);
        if (!error && (expected <= 0 || static_cast<int64_t>(length) == expected)) {
            path = *downloaded;
            return true;
        }
    }
    if (!IsInPackage(file)) {
        return false;
    }
    const std::optional<std::string> packaged = AssetBundles::PackagePath(file);
    if (!packaged) {
        return false;
    }
    path = *packaged;
    return true;
}

bool ResBundleHandler::IsInPackage(const std::string& file) {
    if (!Platform::Bundles::BundleNames::IsPlainFileName(file)) {
        return false;
    }
    const BundleInventory& package = BundleInventory::Package();
    if (package.IsLoaded) {
        return package.Contains(file);
    }
    return CrossPlatform::IsFileExist(std::string(AssetBundles::BUNDLES_FOLDER) + "/" + file);
}

}  // namespace Framework
