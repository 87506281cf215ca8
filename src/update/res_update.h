// "ResUpdate": brings the device's downloaded resources up to the target version. It fetches the
// target's versionlist, plans what the device lacks (on a worker, while the frames go on), checks the free
// space and runs one resumable, verified download batch under a no-progress watchdog; then "FinishUpdate",
// or "ShowUpdateError".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/bundles/bundle_index.h"
#include "platform/bundles/download_batch.h"
#include "update/res_update_plan.h"
#include "update/res_update_plan_task.h"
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

    // Without a probe the platform's disk space is asked.
    explicit ResUpdate(DiskSpaceProbe diskSpace = {});

    void Exit() override;
    Platform::Routine Run() override;

    static std::string VersionListUrl(const std::string& cdnRoot, int resVersion);
    static void DeleteLocal(const std::string& file);
    // The expected MD5 of a file: a bundle's name without its ending ("<md5>.u"), a manifest's digest
    // ("main_<md5>.json"); empty for other files, which are checked by their size only.
    static std::string HashOf(const std::string& file);
    // The index of the download directory, which the plan reads and the update's batches keep.
    static std::shared_ptr<Platform::Bundles::BundleIndex> Index();

  private:
    void Fail(const std::string& key);
    bool DiskSpaceSuffices(int64_t plannedBytes) const;
    bool StartBatch(const ResUpdatePlan& plan);
    // The manifest this batch brought loads; otherwise it is deleted, so that the next attempt fetches it.
    bool DownloadedManifestLoads(const ResUpdatePlan& plan) const;

    DiskSpaceProbe diskSpace_;
    // While the plan runs on its worker; leaving the state stops it and waits for it.
    std::unique_ptr<ResUpdatePlanTask> planTask_;
    // Lives until the state is left; destroying it stops its transfers (partial files stay).
    std::unique_ptr<Platform::Bundles::DownloadBatch> batch_;
};

// Makes the update machine use ResUpdate as its "ResUpdate" state from the next start on.
void RegisterResUpdate();

}  // namespace Framework
