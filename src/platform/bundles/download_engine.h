// The transfer thread of one download batch: its own libcurl multi handle runs the batch's files, at most
// `maxParallel` at once, retrying a failed file up to `maxRetries` times after a growing wait (resuming its
// partial file) and aborting a transfer that receives nothing for `stallTimeoutSeconds` on the options'
// clock. The thread
// only receives: a few writer threads write the files and hash them as they write (DownloadFileSink), fed
// pooled chunks whose fixed number bounds the memory in flight; a transfer that finds no free chunk
// pauses until one comes back. A finished transfer whose file is not complete yet waits in a verifying set
// that holds no transfer slot, and its sink wakes the thread when the file is done.
//
// Threading: the owner (the batch, on the main thread) creates, cancels and destroys it; the transfer and
// writer threads write the per-item statuses, whose counters the owner may read at any time and whose
// results it reads once IsFinished() is true. Cancel() and the destructor first let the writer threads
// write out every byte that arrived (a later batch resumes from it; no hash is completed, nothing renamed),
// and return only after the transfer thread and every writer thread have ended, so no file is touched
// after them.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/bundles/download_buffer_pool.h"
#include "platform/bundles/download_file_sink.h"
#include "platform/bundles/download_item_status.h"
#include "platform/bundles/download_options.h"
#include "platform/bundles/download_transfer.h"
#include "platform/bundles/download_writer_pool.h"

namespace Platform::Bundles {

class DownloadEngine {
  public:
    // Chunks in flight for the whole batch (8 MiB at 256 KiB): received bytes not yet written never take
    // more, and enough for every transfer to keep a few queued while the writers catch up.
    static constexpr size_t CHUNK_COUNT = 32;

    // `fileHook` is handed to every file's sink (tests hold verification with it).
    DownloadEngine(std::vector<DownloadJob> jobs, DownloadOptions options,
                   DownloadFileSink::Hook fileHook = {});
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
    bool HasFreeSlot() const;
    // The position in `waiting_` of the first file whose retry wait is over.
    std::optional<size_t> NextDue() const;
    bool CanStart() const;
    // The wait before the next attempt of a file that has made `attempts` so far.
    double RetryDelay(int attempts);
    void StartWaiting();
    void CollectFinished();
    void CollectVerified();
    // Flushes the chunks of quiet transfers and resumes paused ones that can go on.
    void TendActive();
    void AbortStalled();
    void Wake();
    void Settle(size_t index, DownloadTransfer& transfer, DownloadTransfer::Outcome outcome);
    void Finish(size_t index, DownloadFailure failure, std::string error);
    void StopAll(DownloadFailure failure, const std::string& error);

    std::vector<DownloadJob> jobs_;
    DownloadOptions options_;
    DownloadFileSink::Hook fileHook_;
    std::string extraCaFile_;
    std::vector<DownloadItemStatus> statuses_;
    void* multi_ = nullptr;  // CURLM, owned; outlives every thread so that a wakeup is always safe
    // Before the transfers that use them: the pools go after every transfer (and its sink) has gone.
    DownloadBufferPool buffers_;
    DownloadWriterPool writers_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> diskFailed_{false};
    // Touched by the transfer thread only.
    std::deque<size_t> waiting_;
    // Per file: the clock time before which it is not tried again.
    std::vector<double> notBefore_;
    std::mt19937 random_{std::random_device{}()};
    std::vector<Active> active_;
    std::vector<Active> verifying_;
    std::thread worker_;
};

}  // namespace Platform::Bundles
