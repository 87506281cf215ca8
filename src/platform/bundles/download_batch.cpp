#include "platform/bundles/download_batch.h"

#include <algorithm>
#include <system_error>

#include "platform/bundles/bundle_names.h"
#include "platform/bundles/download_engine.h"
#include "platform/engine/debug.h"
#include "platform/http/http_client.h"

namespace Platform::Bundles {
namespace {

constexpr std::string_view PART_SUFFIX = BundleNames::PART_ENDING;

int64_t FileLength(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<int64_t>(size);
}

std::filesystem::path PartPath(const std::filesystem::path& directory, const std::string& fileName) {
    return directory / (fileName + std::string(PART_SUFFIX));
}

// The bytes an item's transfer will resume from, as the transfer itself will find them.
int64_t ResumableBytes(const std::filesystem::path& directory, const DownloadItem& item) {
    if (item.expectedSize <= 0) {
        return 0;
    }
    int64_t length = item.bytesOnDisk;
    if (length < 0) {
        length = FileLength(PartPath(directory, item.fileName));
    }
    if (length < 0) {
        // A final file of the full length is taken over only when its hash can check it.
        length = FileLength(directory / item.fileName);
        const bool checkable = length == item.expectedSize && !item.expectedHash.empty();
        if (length >= item.expectedSize && !checkable) {
            return 0;
        }
    }
    return length > 0 && length <= item.expectedSize ? length : 0;
}

}  // namespace

const char* DownloadBatchResultName(DownloadBatch::Result result) {
    switch (result) {
        case DownloadBatch::Result::Pending:
            return "pending";
        case DownloadBatch::Result::Success:
            return "success";
        case DownloadBatch::Result::DownloadError:
            return "download";
        case DownloadBatch::Result::DiskError:
            return "disk";
        case DownloadBatch::Result::Cancelled:
            return "cancelled";
    }
    return "unknown";
}

DownloadBatch::DownloadBatch(std::filesystem::path directory, DownloadOptions options)
    : directory_(std::move(directory)), options_(std::move(options)) {
    if (!options_.clock) {
        options_.clock = std::make_shared<SystemClock>();
    }
}

DownloadBatch::~DownloadBatch() {
    if (engine_) {
        engine_->Cancel();
    }
}

bool DownloadBatch::AddContent(DownloadItem item) {
    auto refuse = [&](std::string_view why) {
        Debug::LogError("DownloadBatch: refused item \"" + item.fileName + "\": " + std::string(why));
        return false;
    };
    if (IsSent()) {
        return refuse("the batch was already sent");
    }
    if (!BundleNames::IsPlainFileName(item.fileName) || item.fileName.ends_with(PART_SUFFIX)) {
        return refuse("not a plain file name");
    }
    if (item.expectedSize < 0) {
        return refuse("negative size");
    }
    if (!names_.insert(item.fileName).second) {
        return refuse("already in the batch");
    }
    const int64_t resumable = ResumableBytes(directory_, item);
    plannedSize_ += item.expectedSize - resumable;
    startBytes_.push_back(resumable);
    items_.push_back(std::move(item));
    return true;
}

void DownloadBatch::Send() {
    if (IsSent()) {
        return;
    }
    sent_ = true;
    lastProgressSeconds_ = options_.clock->MonotonicSeconds();
    if (items_.empty()) {
        progress_ = 1;
        result_ = Result::Success;
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    std::vector<DownloadJob> jobs;
    jobs.reserve(items_.size());
    for (const DownloadItem& item : items_) {
        jobs.push_back(DownloadJob{item, directory_ / item.fileName, PartPath(directory_, item.fileName),
                                   options_.index.get()});
    }
    engine_ = std::make_unique<DownloadEngine>(std::move(jobs), options_);
}

void DownloadBatch::Poll() {
    if (engine_ && result_ == Result::Pending) {
        // Asked before the counters are read: if the engine finished between the two in the other
        // order, its last bytes would be missing when Conclude settles the result.
        const bool finished = engine_->IsFinished();
        TakeCounters();
        if (finished) {
            Conclude();
        }
    }
    if (IsDone() && !completedRaised_) {
        // Set before the call, so a handler that polls again does not raise the event twice.
        completedRaised_ = true;
        Completed.Invoke();
    }
}

WaitUntil DownloadBatch::UntilDone() {
    return WaitUntil{[this] {
        Poll();
        return IsDone();
    }};
}

void DownloadBatch::Cancel() {
    if (IsDone()) {
        return;
    }
    completedRaised_ = true;
    result_ = Result::Cancelled;
    if (engine_) {
        engine_->Cancel();
        TakeCounters();
    }
}

DownloadFailure DownloadBatch::ItemFailure(size_t index) const {
    // Until the batch is done the transfer thread may still write the failure. The index must be
    // below Count().
    if (!engine_ || !IsDone()) {
        return DownloadFailure::None;
    }
    return engine_->Statuses()[index].failure;
}

int DownloadBatch::ItemAttempts(size_t index) const {
    if (!engine_ || !IsDone()) {
        return 0;
    }
    return engine_->Statuses()[index].attempts;
}

void DownloadBatch::TakeCounters() {
    const auto& statuses = engine_->Statuses();
    int64_t received = 0;
    int64_t fresh = 0;
    // With expected 100 and a start of 40, 70 bytes on disk give 30 fresh bytes, half of the 60
    // planned. The min ignores bytes beyond the expected size; the max keeps a file restarted from
    // zero, say 10 bytes on disk, from counting as -30.
    for (size_t i = 0; i < statuses.size(); ++i) {
        received += statuses[i].receivedBytes.load();
        const int64_t expected = items_[i].expectedSize;
        const int64_t onDisk = std::min(statuses[i].bytesOnDisk.load(), expected);
        fresh += std::max<int64_t>(0, onDisk - startBytes_[i]);
    }
    if (received > downloadedBytes_) {
        downloadedBytes_ = received;
        lastProgressSeconds_ = options_.clock->MonotonicSeconds();
    }
    // The plan is 0 when sizes are unknown or everything is already on disk; progress then waits
    // for Conclude.
    if (plannedSize_ > 0) {
        progress_ = std::max(progress_, std::clamp(static_cast<double>(fresh) / plannedSize_, 0.0, 1.0));
    }
}

void DownloadBatch::Conclude() {
    const auto& statuses = engine_->Statuses();
    bool failed = false;
    for (size_t i = 0; i < statuses.size(); ++i) {
        if (statuses[i].failure == DownloadFailure::None) {
            continue;
        }
        failed = true;
        // After a disk error the other files end as Cancelled; logging them would bury the one
        // that failed.
        if (statuses[i].failure != DownloadFailure::Cancelled) {
            Debug::LogError("DownloadBatch: " + items_[i].fileName + " from " +
                            HttpClient::UrlForLog(items_[i].url) + " failed (" +
                            DownloadFailureName(statuses[i].failure) + ") after " +
                            std::to_string(statuses[i].attempts) + " attempt(s): " + statuses[i].error);
        }
    }
    // Tested first, because a disk error also leaves failed set.
    if (engine_->DiskFailed()) {
        result_ = Result::DiskError;
    } else if (failed) {
        result_ = Result::DownloadError;
    } else {
        result_ = Result::Success;
        progress_ = 1;
    }
}

}  // namespace Platform::Bundles
