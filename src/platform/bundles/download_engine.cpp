#include "platform/bundles/download_engine.h"

#include <algorithm>

#include <curl/curl.h>

#include "platform/device/deploy_settings.h"

namespace Platform::Bundles {
namespace {

// The longest the thread sleeps between looks at cancellation and stalls; a wakeup ends it early.
constexpr int POLL_INTERVAL_MS = 50;
// Files being hashed after their transfer, per transfer slot, before new transfers wait for them: bounds the
// hashing threads when hashing (many complete partial files answered 416, say) is slower than the network.
constexpr size_t VERIFYING_PER_SLOT = 2;

CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}

}  // namespace

DownloadEngine::DownloadEngine(std::vector<DownloadJob> jobs, DownloadOptions options,
                               FileHasher::ReadHook readHook)
    : jobs_(std::move(jobs)),
      options_(std::move(options)),
      readHook_(std::move(readHook)),
      statuses_(jobs_.size()) {
    if (!options_.clock) {
        options_.clock = std::make_shared<SystemClock>();
    }
    options_.maxParallel = std::max(1, options_.maxParallel);
    options_.maxRetries = std::max(0, options_.maxRetries);
    extraCaFile_ =
        options_.extraCaFile.empty() ? DeploySettings::GetOr("http_extra_ca_file", "") : options_.extraCaFile;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    for (size_t i = 0; i < jobs_.size(); ++i) {
        waiting_.push_back(i);
    }
    worker_ = std::thread([this] { Run(); });
}

DownloadEngine::~DownloadEngine() {
    Cancel();
    if (multi_ != nullptr) {
        curl_multi_cleanup(Multi(multi_));
    }
}

void DownloadEngine::Cancel() {
    cancelled_.store(true);
    if (multi_ != nullptr) {
        curl_multi_wakeup(Multi(multi_));
    }
    if (worker_.joinable()) {
        worker_.join();
    }
}

void DownloadEngine::Run() {
    if (multi_ == nullptr) {
        StopAll(DownloadFailure::Connection, "curl_multi_init failed");
    }
    while (!waiting_.empty() || !active_.empty() || !verifying_.empty()) {
        if (cancelled_.load()) {
            StopAll(DownloadFailure::Cancelled, "cancelled");
            break;
        }
        StartWaiting();
        int running = 0;
        curl_multi_perform(Multi(multi_), &running);
        CollectFinished();
        CollectVerified();
        AbortStalled();
        // Slots freed just now are filled before any wait: when every running transfer has finished, the
        // wait has no socket to wake it and would sleep the whole interval.
        if (CanStart()) {
            continue;
        }
        if (!active_.empty() || !verifying_.empty()) {
            curl_multi_poll(Multi(multi_), nullptr, 0, POLL_INTERVAL_MS, nullptr);
        }
    }
    finished_.store(true, std::memory_order_release);
}

bool DownloadEngine::CanStart() const {
    const auto slots = static_cast<size_t>(options_.maxParallel);
    return !waiting_.empty() && active_.size() < slots && verifying_.size() < slots * VERIFYING_PER_SLOT;
}

void DownloadEngine::StartWaiting() {
    while (CanStart()) {
        const size_t index = waiting_.front();
        waiting_.pop_front();
        // The multi handle outlives every hasher (they end with their transfers, on this thread).
        auto transfer = std::make_unique<DownloadTransfer>(
            jobs_[index], statuses_[index], *options_.clock, [this] { curl_multi_wakeup(Multi(multi_)); },
            readHook_);
        ++statuses_[index].attempts;
        const auto outcome = transfer->Begin(options_.connectTimeoutSeconds, extraCaFile_);
        if (outcome != DownloadTransfer::Outcome::Succeeded) {
            Settle(index, *transfer, outcome);
            continue;
        }
        curl_multi_add_handle(Multi(multi_), static_cast<CURL*>(transfer->Easy()));
        active_.push_back(Active{index, std::move(transfer)});
    }
}

void DownloadEngine::CollectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        auto found = std::find_if(active_.begin(), active_.end(), [&](const Active& a) {
            return a.transfer->Easy() == message->easy_handle;
        });
        if (found == active_.end()) {
            continue;
        }
        const CURLcode code = message->data.result;
        Active done = std::move(*found);
        active_.erase(found);
        curl_multi_remove_handle(Multi(multi_), message->easy_handle);
        const auto outcome = done.transfer->End(code);
        if (outcome == DownloadTransfer::Outcome::Verifying) {
            verifying_.push_back(std::move(done));
            continue;
        }
        Settle(done.index, *done.transfer, outcome);
        if (diskFailed_.load()) {
            return;
        }
    }
}

void DownloadEngine::CollectVerified() {
    for (size_t i = 0; i < verifying_.size();) {
        // A cancelled batch renames nothing more into place; the loop's next turn stops everything.
        if (cancelled_.load()) {
            return;
        }
        if (!verifying_[i].transfer->IsVerified()) {
            ++i;
            continue;
        }
        Active done = std::move(verifying_[i]);
        verifying_.erase(verifying_.begin() + static_cast<std::ptrdiff_t>(i));
        Settle(done.index, *done.transfer, done.transfer->CompleteVerification());
        if (diskFailed_.load()) {
            return;
        }
    }
}

void DownloadEngine::AbortStalled() {
    if (options_.stallTimeoutSeconds <= 0) {
        return;
    }
    const double now = options_.clock->MonotonicSeconds();
    for (size_t i = 0; i < active_.size();) {
        DownloadTransfer& transfer = *active_[i].transfer;
        if (now - transfer.LastActivity() <= options_.stallTimeoutSeconds) {
            ++i;
            continue;
        }
        Active stalled = std::move(active_[i]);
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
        curl_multi_remove_handle(Multi(multi_), static_cast<CURL*>(transfer.Easy()));
        Settle(stalled.index, transfer, transfer.Abandon(DownloadFailure::Connection, "no data received"));
    }
}

void DownloadEngine::Settle(size_t index, DownloadTransfer& transfer, DownloadTransfer::Outcome outcome) {
    using Outcome = DownloadTransfer::Outcome;
    if (outcome == Outcome::Succeeded) {
        Finish(index, DownloadFailure::None, {});
        return;
    }
    const bool retriesLeft = statuses_[index].attempts <= options_.maxRetries;
    if (outcome == Outcome::Retry && retriesLeft && !cancelled_.load()) {
        waiting_.push_back(index);
        return;
    }
    Finish(index, transfer.Failure(), transfer.Error());
    if (transfer.Failure() == DownloadFailure::Disk) {
        // The disk is full (or refuses writes): every other file would fail the same way.
        diskFailed_.store(true, std::memory_order_release);
        StopAll(DownloadFailure::Cancelled, "stopped by a disk error");
    }
}

void DownloadEngine::Finish(size_t index, DownloadFailure failure, std::string error) {
    DownloadItemStatus& status = statuses_[index];
    status.failure = failure;
    status.error = std::move(error);
}

void DownloadEngine::StopAll(DownloadFailure failure, const std::string& error) {
    for (Active& active : active_) {
        curl_multi_remove_handle(Multi(multi_), static_cast<CURL*>(active.transfer->Easy()));
        active.transfer->Abandon(failure, error);
        Finish(active.index, failure, error);
    }
    active_.clear();
    for (const Active& verifying : verifying_) {
        Finish(verifying.index, failure, error);
    }
    // Stops and joins their hashers; the complete but unverified partial files stay for a later batch.
    verifying_.clear();
    for (size_t index : waiting_) {
        Finish(index, failure, error);
    }
    waiting_.clear();
}

}  // namespace Platform::Bundles
