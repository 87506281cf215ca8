#include "update/res_update.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>
#include <system_error>

#include "base/ascii.h"
#include "base/composite_format.h"
#include "boot/define.h"
#include "network/game_certificate_handler.h"
#include "platform/bundles/bundle_names.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/http/http_client.h"
#include "services/cross_platform.h"
#include "services/report_center.h"
#include "update/ui_update.h"
#include "update/update_context.h"
#include "update/update_machine.h"

namespace Framework {

using Platform::Bundles::BundleNames;
namespace {

namespace fs = std::filesystem;

constexpr int64_t BYTES_PER_MB = 1048576;

// The batch's stall limits must count on the engine's clock (a manual one in tests), which the engine
// owns; this view reads whatever engine runs when asked.
class EngineClockView final : public Platform::IClock {
  public:
    double MonotonicSeconds() const override {
        return Platform::Engine::Current().Clock().MonotonicSeconds();
    }
    int64_t UtcMilliseconds() const override { return Platform::Engine::Current().Clock().UtcMilliseconds(); }
};

std::string InvariantSeconds(double seconds) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setprecision(6) << seconds;
    return out.str();
}

}  // namespace

ResUpdate::ResUpdate(DiskSpaceProbe diskSpace) : diskSpace_(std::move(diskSpace)) {
    if (!diskSpace_) {
        diskSpace_ = [] { return CrossPlatform::GetAvailableDiskSpace(); };
    }
}

void ResUpdate::Exit() {
    UpdateState::Exit();
    batch_.reset();
}

std::string ResUpdate::VersionListUrl(const std::string& cdnRoot, int resVersion) {
    return CompositeFormat("{0}/versionlist_{1}.txt", cdnRoot, std::to_string(resVersion));
}

ResUpdate::LocalSizes ResUpdate::ScanLocal(const std::string& directory) {
    LocalSizes sizes;
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
        return sizes;
    }
    try {
        for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
            if (entry.is_regular_file()) {
                sizes[entry.path().filename().string()] = static_cast<int64_t>(entry.file_size());
            }
        }
    } catch (const std::exception& e) {
        Platform::Debug::LogWarning(std::string("ResUpdate: scan persistent failed ") + e.what());
    }
    return sizes;
}

ResUpdate::Plan ResUpdate::MakePlan(const BundleInventory& inventory, const LocalSizes& local) {
    std::vector<PlannedFile> candidates{{inventory.ManifestFile, inventory.ManifestSize}};
    for (const auto& [file, size] : inventory.Bundles) {
        candidates.push_back({file, size});
    }
    Plan plan;
    for (const PlannedFile& candidate : candidates) {
        // The download batch keeps an unfinished file as "<name>.part" until it is verified; that prefix
        // is what a resume continues from.
        const auto whole = local.find(candidate.file);
        const auto partial = whole == local.end()
                                 ? local.find(candidate.file + std::string(BundleNames::PART_ENDING))
                                 : local.end();
        const auto found = whole != local.end() ? whole : partial;
        int64_t localSize = found != local.end() ? found->second : 0;
        if (whole != local.end() && candidate.size > 0 && localSize == candidate.size) {
            continue;
        }
        if (BundleInventory::Package().Contains(candidate.file)) {
            if (localSize > 0) {
                // The scan matched ignoring case: delete the file under the name it has on disk.
                DeleteLocal(found->first);
            }
            continue;
        }
        // Without a local copy there is nothing to delete, even when a broken list gives a negative size.
        if (found != local.end() && localSize > candidate.size) {
            DeleteLocal(found->first);
            localSize = 0;
        }
        plan.files.push_back(candidate);
        // A short file under the final name is no prefix the batch resumes: it is fetched whole.
        plan.bytes += candidate.size - (found == partial ? localSize : 0);
    }
    return plan;
}

void ResUpdate::DeleteLocal(const std::string& file) {
    // Refused by the inventory already; checked again because the name is joined to the download directory.
    if (!BundleNames::IsPlainFileName(file)) {
        Platform::Debug::LogWarning("ResUpdate: delete local " + file + " failed not a plain file name");
        return;
    }
    std::error_code error;
    fs::remove(fs::path(Define::BundlesPath()) / file, error);
    if (error) {
        Platform::Debug::LogWarning("ResUpdate: delete local " + file + " failed " + error.message());
    }
}

std::string ResUpdate::HashOf(const std::string& file) {
    constexpr std::string_view ending = BundleNames::BUNDLE_ENDING;
    if (!Ascii::EndsWithIgnoringCase(file, ending)) {
        return {};
    }
    return file.substr(0, file.size() - ending.size());
}

void ResUpdate::Fail(const std::string& key) {
    Context().ErrorReasonKey = key;
    Machine().ChangeState(UpdateMachine::ShowUpdateErrorName);
}

bool ResUpdate::DiskSpaceSuffices(int64_t plannedBytes) const {
    const int64_t free = diskSpace_();
    if (free <= 0 || free >= plannedBytes + DISK_HEADROOM_BYTES) {
        return true;
    }
    Platform::Debug::LogError(CompositeFormat("ResUpdate: disk space low, free {0}MB need {1}MB",
                                              std::to_string(free / BYTES_PER_MB),
                                              std::to_string(plannedBytes / BYTES_PER_MB)));
    return false;
}

bool ResUpdate::StartBatch(const Plan& plan) {
    Platform::Bundles::DownloadOptions options;
    options.maxParallel = MAX_PARALLEL;
    options.maxRetries = MAX_RETRIES;
    options.clock = std::make_shared<EngineClockView>();
    batch_ = std::make_unique<Platform::Bundles::DownloadBatch>(Define::BundlesPath(), options);
    const std::string& root = Context().CdnRoot;
    for (const PlannedFile& file : plan.files) {
        if (!batch_->AddContent({.url = root + "/" + file.file,
                                 .fileName = file.file,
                                 .expectedHash = HashOf(file.file),
                                 .expectedSize = file.size})) {
            return false;
        }
    }
    return true;
}

Platform::Routine ResUpdate::Run() {
    ReportCenter::Report2Bi("bi_update_start", nullptr);
    std::error_code dirError;
    fs::create_directories(Define::BundlesPath(), dirError);

    std::string text;
    {
        Platform::HttpRequest request;
        request.url = VersionListUrl(Context().CdnRoot, Context().TargetResVersion());
        request.timeoutSeconds = VERSIONLIST_TIMEOUT_SECONDS;
        request.certificateHandler = std::make_shared<Network::GameCertificateHandler>();
        std::shared_ptr<Platform::HttpOperation> response = Platform::HttpClient::Send(std::move(request));
        auto done = response->UntilDone();
        co_await done;
        if (response->Succeeded()) {
            text = response->Text();
        }
    }
    if (text.empty()) {
        Fail(ErrorKeyDownload);
        co_return;
    }
    const std::optional<BundleInventory> inventory = BundleInventory::Parse(text);
    if (!inventory) {
        Platform::Debug::LogError("ResUpdate: versionlist empty");
        Fail(ErrorKeyDownload);
        co_return;
    }
    Context().TargetManifestFile = inventory->ManifestFile;
    Context().TargetManifestSize = inventory->ManifestSize;

    const Plan plan = MakePlan(*inventory, ScanLocal(Define::BundlesPath()));
    if (plan.files.empty()) {
        Machine().ChangeState(UpdateMachine::FinishUpdateName);
        co_return;
    }
    if (!DiskSpaceSuffices(plan.bytes)) {
        Fail(ErrorKeyDisk);
        co_return;
    }
    if (!StartBatch(plan)) {
        Fail(ErrorKeyDownload);
        co_return;
    }

    UIUpdate& screen = UIUpdate::instance();
    screen.SetTotalABSize(static_cast<int>(std::min<int64_t>(plan.bytes, INT32_MAX)));
    screen.CheckGameResource(true);
    const double startedAt = Platform::Time::RealtimeSinceStartup();
    batch_->Send();
    int64_t lastBytes = 0;
    double lastProgressAt = startedAt;
    while (true) {
        batch_->Poll();
        if (batch_->IsDone()) {
            break;
        }
        const double now = Platform::Time::RealtimeSinceStartup();
        if (batch_->DownloadedBytes() > lastBytes) {
            lastBytes = batch_->DownloadedBytes();
            lastProgressAt = now;
        } else if (now - lastProgressAt > WATCHDOG_SECONDS) {
            Platform::Debug::LogError("ResUpdate: watchdog no progress 60s, cancel");
            batch_->Cancel();
            break;
        }
        screen.SetProgress(static_cast<float>(0.1 + 0.3 * batch_->Progress()));
        co_await Platform::NextFrame{};
    }

    const Platform::Bundles::DownloadBatch::Result result = batch_->GetResult();
    if (result != Platform::Bundles::DownloadBatch::Result::Success) {
        Platform::Debug::LogError(std::string("ResUpdate: download failed ") +
                                  Platform::Bundles::DownloadBatchResultName(result));
        Fail(result == Platform::Bundles::DownloadBatch::Result::DiskError ? ErrorKeyDisk : ErrorKeyDownload);
        co_return;
    }
    screen.SetProgress(0.4f);
    if (plan.bytes > 0) {
        ReportCenter::Report("af_loading_down_res",
                             {{"time", InvariantSeconds(Platform::Time::RealtimeSinceStartup() - startedAt)},
                              {"down_size", std::to_string(plan.bytes)}});
    }
    Machine().ChangeState(UpdateMachine::FinishUpdateName);
}

void RegisterResUpdate() {
    UpdateMachine::SetResUpdateFactory([] { return std::make_unique<ResUpdate>(); });
}

}  // namespace Framework
