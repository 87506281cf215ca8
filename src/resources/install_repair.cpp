/*
 * Takes a damaged download out of use by changing and saving the download directory's index,
 * having the installed version forgotten and adding the name to the list that Damaged and Found
 * read.
 */
#include "resources/install_repair.h"

#include <filesystem>
#include <system_error>

#include "boot/version_manager.h"
#include "platform/bundles/asset_bundles.h"
#include "platform/bundles/bundle_index.h"
#include "platform/bundles/bundle_names.h"
#include "util/logger.h"

namespace Framework {

using Platform::Bundles::AssetBundles;

void InstallRepair::ReportDamaged(const std::string& file, const std::string& reason, Keep keep) {
    // The name is joined to the download directory and may be deleted there, so it must not lead
    // elsewhere.
    if (!Platform::Bundles::BundleNames::IsPlainFileName(file)) {
        return;
    }
    Logger::LogError("ResManager: damaged download " + file + " (" + reason +
                     "), the next update fetches it again");
    const std::string directory = AssetBundles::DownloadDirectory();
    const std::shared_ptr<Platform::Bundles::BundleIndex> index =
        Platform::Bundles::BundleIndex::For(directory);
    if (keep == Keep::AsPrefix) {
        index->Disown(file);
    } else {
        index->Remove(file);
        // With an error code remove does not throw, so a failed deletion does not stop the steps
        // below.
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(directory) / file, ignored);
    }
    index->Save();
    VersionManager::ForgetInstalledVersion();
    damaged_.push_back(file);
}

}  // namespace Framework
