#include "platform/bundles/download_engine.h"

#include <algorithm>
#include <optional>
#include <random>
#include <thread>

#include <curl/curl.h>

#include "platform/device/deploy_settings.h"

namespace Platform::Bundles {
namespace {

// The longest the thread sleeps between looks at cancellation and stalls; a wakeup ends it early.
constexpr int POLL_INTERVAL_MS = 50;
// Files being completed after their transfer, per transfer slot, before new transfers wait for them: bounds
// the open files when the disk (or hashing many complete partial files answered 416) is slower than the
// network.
constexpr size_t VERIFYING_PER_SLOT = 2;
// A chunk holds one more libcurl callback than its nominal size without growing.
constexpr size_t CHUNK_RESERVE_BYTES = DownloadTransfer::CHUNK_BYTES + CURL_MAX_WRITE_SIZE;
// Writing and hashing take about as long as receiving; a few threads keep up with the one receiving.
constexpr unsigned MIN_WRITERS = 2;
constexpr unsigned MAX_WRITERS = 4;

void* NewMulti() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return curl_multi_init();
}

size_t WriterThreads() {
    return std::clamp(std::thread::hardware_concurrency() / 2, MIN_WRITERS, MAX_WRITERS);
}

CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}

}  // namespace

DownloadEngine::DownloadEngine(std::vector<DownloadJob> jobs, DownloadOptions options,
                               DownloadFileSink::Hook fileHook)
    : jobs_(std::move(jobs)),
      options_(std::move(options)),
      fileHook_(std::move(fileHook)),
      statuses_(jobs_.size()),
      multi_(NewMulti()),
      buffers_(CHUNK_COUNT, CHUNK_RESERVE_BYTES, [this] { Wake(); }),
      writers_(WriterThreads()) {
    if (!options_.clock) {
        options_.clock = std::make_shared<SystemClock>();
    }
    options_.maxParallel = std::max(1, options_.maxParallel);
    options_.maxRetries = std::max(0, options_.maxRetries);
    extraCaFile_ =
        options_.extraCaFile.empty() ? DeploySettings::GetOr("http_extra_ca_file", "") : options_.extraCaFile;
    for (size_t i = 0; i < jobs_.size(); ++i) {
        waiting_.push_back(i);
    }
    notBefore_.assign(jobs_.size(), 0.0);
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
    Wake();
    if (worker_.joinable()) {
        worker_.join();
    }
    writers_.Stop();
}

void DownloadEngine::Wake() {
    if (multi_ != nullptr) {
        curl_multi_wakeup(Multi(multi_));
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
        TendActive();
        AbortStalled();
        // Slots freed just now are filled before any wait: when every running transfer has finished, the
        // wait has no socket to wake it and would sleep the whole interval.
        if (CanStart()) {
            continue;
        }
        // Done now: no wait at the end of the batch.
        if (waiting_.empty() && active_.empty() && verifying_.empty()) {
            break;
        }
        // Also when only files waiting to retry are left: the wait then paces the looks at the clock.
        curl_multi_poll(Multi(multi_), nullptr, 0, POLL_INTERVAL_MS, nullptr);
    }
    // Every file is done: the writer threads and the chunks' memory are not needed any more.
    writers_.Stop();
    buffers_.Trim();
    if (options_.index) {
        options_.index->Save();
    }
    finished_.store(true, std::memory_order_release);
}

bool DownloadEngine::HasFreeSlot() const {
    const auto slots = static_cast<size_t>(options_.maxParallel);
    return active_.size() < slots && verifying_.size() < slots * VERIFYING_PER_SLOT;
}

std::optional<size_t> DownloadEngine::NextDue() const {
    const double now = options_.clock->MonotonicSeconds();
    for (size_t i = 0; i < waiting_.size(); ++i) {
        if (notBefore_[waiting_[i]] <= now) {
            return i;
        }
    }
    return std::nullopt;
}

bool DownloadEngine::CanStart() const {
    return !waiting_.empty() && HasFreeSlot() && NextDue().has_value();
}

double DownloadEngine::RetryDelay(int attempts) {
    const std::vector<double>& delays = options_.retryDelaysSeconds;
    if (delays.empty() || attempts < 1) {
        return 0;
    }
    const double base = delays[std::min(static_cast<size_t>(attempts - 1), delays.size() - 1)];
    const double jitter = std::clamp(options_.retryJitter, 0.0, 1.0);
    std::uniform_real_distribution<double> spread(1.0 - jitter, 1.0 + jitter);
    return std::max(0.0, base * spread(random_));
}

void DownloadEngine::StartWaiting() {
    while (HasFreeSlot()) {
        const std::optional<size_t> due = NextDue();
        if (!due) {
            return;
        }
        const size_t index = waiting_[*due];
        waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(*due));
        // The multi handle outlives every sink (they end with their transfers, on this thread).
        auto transfer = std::make_unique<DownloadTransfer>(
            jobs_[index], statuses_[index], *options_.clock, writers_, buffers_, [this] { Wake(); },
            fileHook_);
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

void DownloadEngine::TendActive() {
    for (Active& active : active_) {
        active.transfer->FlushIfQuiet();
        active.transfer->TryResume();
    }
}

void DownloadEngine::AbortStalled() {
    if (options_.stallTimeoutSeconds <= 0) {
        return;
    }
    const double now = options_.clock->MonotonicSeconds();
    for (size_t i = 0; i < active_.size();) {
        DownloadTransfer& transfer = *active_[i].transfer;
        // A paused transfer waits for the disk, not for the server.
        if (transfer.IsPaused() || now - transfer.LastActivity() <= options_.stallTimeoutSeconds) {
            ++i;
            continue;
        }
        Active stalled = std::move(active_[i]);
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
        curl_multi_remove_handle(Multi(multi_), static_cast<CURL*>(transfer.Easy()));
        const auto outcome = transfer.Abandon(DownloadFailure::Connection, "no data received");
        if (outcome == DownloadTransfer::Outcome::Verifying) {
            verifying_.push_back(std::move(stalled));
            continue;
        }
        Settle(stalled.index, transfer, outcome);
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
        notBefore_[index] = options_.clock->MonotonicSeconds() + RetryDelay(statuses_[index].attempts);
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
    // A cancel keeps every byte that arrived, for the resume; after a disk error there is no room for them.
    const bool keepReceived = failure == DownloadFailure::Cancelled && !diskFailed_.load();
    for (Active& active : active_) {
        curl_multi_remove_handle(Multi(multi_), static_cast<CURL*>(active.transfer->Easy()));
        Finish(active.index, failure, error);
        if (keepReceived) {
            active.transfer->FlushReceived();
        }
    }
    for (const Active& verifying : verifying_) {
        Finish(verifying.index, failure, error);
    }
    if (keepReceived) {
        for (Active& active : active_) {
            active.transfer->WaitWritten();
        }
        for (Active& verifying : verifying_) {
            verifying.transfer->WaitWritten();
        }
    }
    // Stops their sinks (a hash still being completed is given up): nothing is renamed, and the complete
    // but unverified partial files stay for a later batch.
    active_.clear();
    verifying_.clear();
    for (size_t index : waiting_) {
        Finish(index, failure, error);
    }
    waiting_.clear();
}

}  // namespace Platform::Bundles
