#include "resources/res_bundle_handler.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/bundles/asset_bundles.h"
#include "platform/bundles/bundle_names.h"
#include "platform/bundles/local_bundle_handler.h"
#include "resources/bundle_inventory.h"
#include "resources/install_repair.h"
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
    if (path != AssetBundles::DownloadPath(request.File())) {
        return std::make_unique<Platform::Bundles::LocalBundleHandler>(path);
    }
    // A downloaded file of the right length that does not load is damaged: it must not stay for good.
    return std::make_unique<Platform::Bundles::LocalBundleHandler>(
        path, std::nullopt,
        [file = request.File()](const std::string& error) { InstallRepair::ReportDamaged(file, error); });
}

bool ResBundleHandler::TryGetLocalPath(const std::string& file, std::string& path, int64_t expected) {
    path.clear();
    const std::optional<std::string> downloaded = AssetBundles::DownloadPath(file);
    if (!downloaded) {
        return false;
    }
    std::error_code error;
    if (std::filesystem::is_regular_file(*downloaded, error)) {
        const auto length = static_cast<int64_t>(std::filesystem::file_size(*downloaded, error));
        if (!error && (expected <= 0 || length == expected)) {
            path = *downloaded;
            return true;
        }
        // Complete files only ever get their final name, so this one was changed since (or written in place
        // by an older run, then it is a prefix). Unless the package carries the file, the device lacks it.
        if (!error && !IsInPackage(file)) {
            InstallRepair::ReportDamaged(
                file, "length " + std::to_string(length) + ", expected " + std::to_string(expected),
                length < expected ? InstallRepair::Keep::AsPrefix : InstallRepair::Keep::Nothing);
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
