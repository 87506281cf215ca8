// "ResUpdate": brings the device's downloaded resources up to the target version. It fetches the
// target's versionlist, plans what the device lacks, checks the free space and runs one resumable,
// verified download batch under a no-progress watchdog; then "FinishUpdate", or "ShowUpdateError".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundles/download_batch.h"
#include "resources/bundle_inventory.h"
#include "update/update_state.h"

namespace Framework {

class ResUpdate : public UpdateState {
  public:
    static constexpr const char* StateName = "ResUpdate";
    static constexpr const char* ErrorKeyDownload = "update_error_download";
    static constexpr const char* ErrorKeyDisk = "update_error_disk";
    static constexpr double VERSIONLIST_TIMEOUT_SECONDS = 15;
    static constexpr double WATCHDOG_SECONDS = 60;
    static constexpr int64_t DISK_HEADROOM_BYTES = 104857600;
    static constexpr int MAX_PARALLEL = 12;
    static constexpr int MAX_RETRIES = 3;

    // Free bytes on the data partition; 0 or less when unknown.
    using DiskSpaceProbe = std::function<int64_t()>;
    using LocalSizes = std::map<std::string, int64_t, Ascii::IgnoreCaseLess>;

    struct PlannedFile {
        std::string file;
        int64_t size = 0;
    };
    struct Plan {
        std::vector<PlannedFile> files;
        // What is still to be fetched: partial files count only their missing tail.
        int64_t bytes = 0;
    };

    // Without a probe the platform's disk space is asked.
    explicit ResUpdate(DiskSpaceProbe diskSpace = {});

    void Exit() override;
    Platform::Routine Run() override;

    static std::string VersionListUrl(const std::string& cdnRoot, int resVersion);
    // Top-level files of the download directory and their lengths; a failing scan keeps what it read.
    static LocalSizes ScanLocal(const std::string& directory);
    // Decides per file of the list: present, carried by the app package, or to be (re)fetched. Deletes
    // local copies that can never become the listed file.
    static Plan MakePlan(const BundleInventory& inventory, const LocalSizes& local);
    static void DeleteLocal(const std::string& file);
    // The expected MD5 of a bundle file ("<md5>.u"); empty for other files.
    static std::string HashOf(const std::string& file);

  private:
    void Fail(const std::string& key);
    bool DiskSpaceSuffices(int64_t plannedBytes) const;
    bool StartBatch(const Plan& plan);

    DiskSpaceProbe diskSpace_;
    // Lives until the state is left; destroying it stops its transfers (partial files stay).
    std::unique_ptr<Platform::Bundles::DownloadBatch> batch_;
};

// Makes the update machine use ResUpdate as its "ResUpdate" state from the next start on.
void RegisterResUpdate();

}  // namespace Framework
