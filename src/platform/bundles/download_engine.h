// The transfer thread of one download batch: its own libcurl multi handle runs the batch's files, at most
// `maxParallel` at once, retrying a failed file up to `maxRetries` times (resuming its partial file) and
// aborting a transfer that receives nothing for `stallTimeoutSeconds` on the options' clock. Files are
// hashed off this thread (FileHasher); a finished transfer whose hash is not done yet waits in a verifying
// set that holds no transfer slot, and its hasher wakes the thread when the hash is known.
//
// Threading: the owner (the batch, on the main thread) creates, cancels and destroys it; the thread writes
// the per-item statuses, whose counters the owner may read at any time and whose results it reads once
// IsFinished() is true. Cancel() and the destructor return only after the thread and every hasher have
// ended, so no file is touched (nor renamed into place) after them.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/bundles/download_item_status.h"
#include "platform/bundles/download_options.h"
#include "platform/bundles/download_transfer.h"

namespace Platform::Bundles {

class DownloadEngine {
  public:
    // `readHook` is handed to every hasher (tests hold verification with it).
    DownloadEngine(std::vector<DownloadJob> jobs, DownloadOptions options,
                   FileHasher::ReadHook readHook = {});
    ~DownloadEngine();
    DownloadEngine(const DownloadEngine&) = delete;
    DownloadEngine& operator=(const DownloadEngine&) = delete;

    void Cancel();
    bool IsFinished() const { return finished_.load(std::memory_order_acquire); }
    const std::vector<DownloadItemStatus>& Statuses() const { return statuses_; }
    // True once a disk error has stopped the batch.
    bool DiskFailed() const { return diskFailed_.load(std::memory_order_acquire); }

  private:
    struct Active {
        size_t index;
        std::unique_ptr<DownloadTransfer> transfer;
    };

    void Run();
    bool CanStart() const;
    void StartWaiting();
    void CollectFinished();
    void CollectVerified();
    void AbortStalled();
    void Settle(size_t index, DownloadTransfer& transfer, DownloadTransfer::Outcome outcome);
    void Finish(size_t index, DownloadFailure failure, std::string error);
    void StopAll(DownloadFailure failure, const std::string& error);

    std::vector<DownloadJob> jobs_;
    DownloadOptions options_;
    FileHasher::ReadHook readHook_;
    std::string extraCaFile_;
    std::vector<DownloadItemStatus> statuses_;
    void* multi_ = nullptr;  // CURLM, owned; outlives the thread so that a wakeup is always safe
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> diskFailed_{false};
    // Touched by the transfer thread only.
    std::deque<size_t> waiting_;
    std::vector<Active> active_;
    std::vector<Active> verifying_;
    std::thread worker_;
};

}  // namespace Platform::Bundles
