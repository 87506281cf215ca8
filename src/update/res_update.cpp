/*
 * Brings the local bundles up to the target resource version. Run fetches the version list, has
 * its signature checked, lets a worker task compare it with the packaged and downloaded files, and
 * then downloads what the resulting plan names while it updates the loading screen. Each step
 * depends on the one before, and a failed step goes through Fail, which records the reason in the
 * shared context and switches to the error state. With an empty plan, or after a successful
 * download, control passes to the finishing state.
 */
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
#include "boot/version_manager.h"
#include "network/game_certificate_handler.h"
#include "platform/bundles/bundle_names.h"
#include "platform/bundles/manifest_version.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/http/http_client.h"
#include "services/cross_platform.h"
#include "services/report_center.h"
#include "update/ui_update.h"
#include "update/update_context.h"
#include "update/update_machine.h"
#include "update/version_list_gate.h"
#include "util/logger.h"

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

bool IsMd5Hex(std::string_view text) {
    // Accepts both letter cases. The cast matters because isxdigit is undefined for negative char
    // values other than EOF.
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

std::string InvariantSeconds(double seconds) {
    std::ostringstream out;
    // The classic locale keeps the decimal separator a point whatever the global locale is. The
    // precision counts significant digits, not decimals: 12.3456789 becomes "12.3457".
    out.imbue(std::locale::classic());
    out << std::setprecision(6) << seconds;
    return out.str();
}

}  // namespace

ResUpdate::ResUpdate(DiskSpaceProbe diskSpace) : diskSpace_(std::move(diskSpace)) {
    // An empty probe falls back to the platform query, so diskSpace_ can be called without a
    // check.
    if (!diskSpace_) {
        diskSpace_ = [] { return CrossPlatform::GetAvailableDiskSpace(); };
    }
}

void ResUpdate::Exit() {
    UpdateState::Exit();
    // The wait in Run dereferences planTask_ and the download loop uses batch_, so the routine
    // must not be resumed after this.
    planTask_.reset();
    batch_.reset();
}

std::string ResUpdate::VersionListUrl(const std::string& cdnRoot, int resVersion) {
    return CompositeFormat("{0}/versionlist_{1}.txt", cdnRoot, std::to_string(resVersion));
}

void ResUpdate::DeleteLocal(const std::string& file) {
    ResUpdatePlan::DeleteLocal(*Index(), file);
}

std::shared_ptr<Platform::Bundles::BundleIndex> ResUpdate::Index() {
    return Platform::Bundles::BundleIndex::For(Define::BundlesPath());
}

std::string ResUpdate::HashOf(const std::string& file) {
    constexpr std::string_view ending = BundleNames::BUNDLE_ENDING;
    // A bundle's file name is its hash plus the ending, so "ab12.u" yields "ab12". An empty result
    // means that there is no hash to compare.
    if (Ascii::EndsWithIgnoringCase(file, ending)) {
        return file.substr(0, file.size() - ending.size());
    }
    // The manifest carries its digest in its name as well; a name whose middle is no digest is checked by
    // its size only.
    const std::optional<std::string> manifestHash = VersionManager::ExtractManifestHash(file);
    if (manifestHash && IsMd5Hex(*manifestHash)) {
        return Ascii::ToLower(*manifestHash);
    }
    return {};
}

void ResUpdate::Fail(const std::string& key) {
    // The key is stored before the state changes, so the error state finds it on entry. This does
    // not end the routine; Run must co_return after each call.
    Context().ErrorReasonKey = key;
    Machine().ChangeState(UpdateMachine::ShowUpdateErrorName);
}

bool ResUpdate::DiskSpaceSuffices(int64_t plannedBytes) const {
    const int64_t free = diskSpace_();
    // Subtracted from the free space rather than added to the plan, which may be close to the largest size.
    if (free <= 0 || plannedBytes <= free - DISK_HEADROOM_BYTES) {
        return true;
    }
    // Whole megabytes, rounded down: 1572864 bytes are logged as 1MB.
    Platform::Debug::LogError(CompositeFormat("ResUpdate: disk space low, free {0}MB need {1}MB",
                                              std::to_string(free / BYTES_PER_MB),
                                              std::to_string(plannedBytes / BYTES_PER_MB)));
    return false;
}

bool ResUpdate::StartBatch(const ResUpdatePlan& plan) {
    Platform::Bundles::DownloadOptions options;
    options.maxParallel = MAX_PARALLEL;
    options.maxRetries = MAX_RETRIES;
    options.clock = std::make_shared<EngineClockView>();
    options.index = Index();
    batch_ = std::make_unique<Platform::Bundles::DownloadBatch>(Define::BundlesPath(), options);
    const std::string& root = Context().CdnRoot;
    for (const ResUpdatePlan::File& file : plan.files) {
        // One refused file fails the whole update, since a partial set would not make up the
        // target version. The on-demand downloads, by contrast, leave such a file out.
        if (!batch_->AddContent({.url = root + "/" + file.file,
                                 .fileName = file.file,
                                 .expectedHash = HashOf(file.file),
                                 .expectedSize = file.size,
                                 .bytesOnDisk = file.bytesOnDisk})) {
            return false;
        }
    }
    return true;
}

bool ResUpdate::DownloadedManifestLoads(const ResUpdatePlan& plan) const {
    const std::string& manifest = Context().TargetManifestFile;
    // A manifest that the plan did not fetch is not loaded here; the check covers what this run
    // has just written.
    const bool fetched = std::any_of(
        plan.files.begin(), plan.files.end(),
        [&](const ResUpdatePlan::File& file) { return Ascii::EqualsIgnoringCase(file.file, manifest); });
    if (!fetched) {
        return true;
    }
    Platform::Bundles::ManifestVersion entry;
    entry.name = VersionManager::ManifestName;
    std::string error;
    if (entry.LoadManifest((fs::path(Define::BundlesPath()) / manifest).string(), &error)) {
        return true;
    }
    Platform::Debug::LogError("ResUpdate: downloaded manifest " + manifest + " does not load - " + error);
    // Removed so that the next plan does not take the broken file for one already downloaded.
    DeleteLocal(manifest);
    return false;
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
    // A failed request and an empty reply end alike, because text is filled only on success.
    if (text.empty()) {
        Fail(ErrorKeyDownload);
        co_return;
    }
    // The signature is checked before the text is parsed, so a list that does not pass has no
    // influence on the plan or the context.
    VersionListGate gate(VersionListUrl(Context().CdnRoot, Context().TargetResVersion()));
    Platform::Routine signatureCheck = gate.Check(text);
    co_await signatureCheck;
    if (!gate.Passed()) {
        Fail(ErrorKeyDownload);
        co_return;
    }
    // Loaded here, on the main thread, before the worker reads it.
    const BundleInventory& package = BundleInventory::Package();
    planTask_ = std::make_unique<ResUpdatePlanTask>(std::move(text), package, Index());
    const Platform::WaitUntil planned{[this] { return planTask_->IsDone(); }};
    co_await planned;
    // The result is moved out first because the reset destroys the task that owns it.
    ResUpdatePlanTask::Outcome outcome = std::move(planTask_->Result());
    planTask_.reset();
    if (!outcome.list) {
        if (outcome.refusal.reason != Platform::Bundles::VersionListRefusal::NoFile) {
            Logger::LogError("BundleInventory: versionlist refused - " + outcome.refusal.message);
        }
        Platform::Debug::LogError("ResUpdate: versionlist empty");
        Fail(ErrorKeyDownload);
        co_return;
    }
    // Must be set before the download ends, as DownloadedManifestLoads compares the plan's files
    // with this name.
    Context().TargetManifestFile = outcome.list->manifestFile;
    Context().TargetManifestSize = outcome.list->manifestSize;

    // Refers into outcome, which lives in the coroutine's frame and so stays valid across the
    // waits below.
    const ResUpdatePlan& plan = outcome.plan;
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
    // Clamped because the screen takes an int: a plan of 3000000000 bytes is shown as 2147483647.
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
        // The watchdog measures time since the byte count last grew, not total time, so a slow
        // download that still advances may run on. Cancelling leads to the result check below.
        if (batch_->DownloadedBytes() > lastBytes) {
            lastBytes = batch_->DownloadedBytes();
            lastProgressAt = now;
        } else if (now - lastProgressAt > WATCHDOG_SECONDS) {
            Platform::Debug::LogError("ResUpdate: watchdog no progress 60s, cancel");
            batch_->Cancel();
            break;
        }
        // The download fills the bar from 0.1 to 0.4, so a half-finished batch shows 0.25.
        screen.SetProgress(static_cast<float>(0.1 + 0.3 * batch_->Progress()));
        co_await Platform::NextFrame{};
    }

    const Platform::Bundles::DownloadBatch::Result result = batch_->GetResult();
    if (result != Platform::Bundles::DownloadBatch::Result::Success) {
        Platform::Debug::LogError(std::string("ResUpdate: download failed ") +
                                  Platform::Bundles::DownloadBatchResultName(result));
        // A disk error gets its own key; every other failure is shown as a download error.
        Fail(result == Platform::Bundles::DownloadBatch::Result::DiskError ? ErrorKeyDisk : ErrorKeyDownload);
        co_return;
    }
    if (!DownloadedManifestLoads(plan)) {
        Fail(ErrorKeyDownload);
        co_return;
    }
    screen.SetProgress(0.4f);
    // The reported time covers the transfer and the manifest check, not the version list or the
    // planning, since startedAt is taken just before Send.
    if (plan.bytes > 0) {
        ReportCenter::Report("af_loading_down_res",
                             {{"time", InvariantSeconds(Platform::Time::RealtimeSinceStartup() - startedAt)},
                              {"down_size", std::to_string(plan.bytes)}});
    }
    Machine().ChangeState(UpdateMachine::FinishUpdateName);
}

void RegisterResUpdate() {
    // The machine gets a factory, so each call makes a new state with no task or batch from an
    // earlier run.
    UpdateMachine::SetResUpdateFactory([] { return std::make_unique<ResUpdate>(); });
}

}  // namespace Framework
