// A batch of files to download into one directory, as the update and on-demand downloads use it: add
// content items, Send, then poll once per frame until done. Files arrive as "<name>.part" and are renamed
// to "<name>" once their length and MD5 check out; a partial file left by an earlier batch (or process) is
// resumed with a range request.
//
//   DownloadBatch batch(bundlesDir, {.clock = engineClock});
//   batch.AddContent({.url = root + "/" + file, .fileName = file, .expectedHash = hash, .expectedSize =
//   size}); batch.Completed.Add([&] { ... });               // raised once, on the main thread, from Poll
//   batch.Send();
//   auto done = batch.UntilDone();                  // a routine waits on a named awaiter
//   co_await done;
//   if (batch.GetResult() == DownloadBatch::Result::DiskError) { ... }
//
// Threading: every member is for the main thread. Each sent batch runs its own transfer thread and a few
// writer threads (one DownloadEngine); Poll reads its counters and raises Completed. Cancel and the
// destructor stop the threads before they return, and no event is raised after Cancel.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/bundles/download_item.h"
#include "platform/bundles/download_options.h"
#include "platform/engine/event.h"
#include "platform/engine/routine.h"

namespace Platform::Bundles {

class DownloadEngine;

class DownloadBatch {
  public:
    enum class Result {
        Pending,
        Success,
        // At least one file failed its attempts (transfer or verification).
        DownloadError,
        // Writing a file failed; the batch stopped at once.
        DiskError,
        Cancelled,
    };

    explicit DownloadBatch(std::filesystem::path directory, DownloadOptions options = {});
    ~DownloadBatch();
    DownloadBatch(const DownloadBatch&) = delete;
    DownloadBatch& operator=(const DownloadBatch&) = delete;

    // False (with a logged error) for a name that is not a plain file name, a name already in the batch,
    // a name ending ".part", a negative size, or a batch already sent.
    bool AddContent(DownloadItem item);
    // Starts the transfers; a batch without items is done (and successful) at once.
    void Send();
    // Once per frame: takes up the transfer thread's counters and, when the batch has just finished,
    // raises Completed.
    void Poll();
    // A wait for routines that polls the batch each frame until it is done.
    WaitUntil UntilDone();
    // Stops every transfer (partial files stay for a later resume); the batch is done as Cancelled.
    void Cancel();

    bool IsSent() const { return engine_ != nullptr || sent_; }
    bool IsDone() const { return result_ != Result::Pending; }
    Result GetResult() const { return result_; }
    bool Succeeded() const { return result_ == Result::Success; }

    // Body bytes received by this batch, over all attempts; grows whenever data arrives, so a watchdog
    // can compare it from frame to frame.
    int64_t DownloadedBytes() const { return downloadedBytes_; }
    // Sum of the expected sizes, less the bytes of partial files that will be resumed (known at AddContent).
    int64_t PlannedSize() const { return plannedSize_; }
    // 0..1, never moving back (a restarted file does not pull it down); 1 once the batch has succeeded.
    double Progress() const { return progress_; }
    // Clock time of the last Poll that saw DownloadedBytes grow (Send's time before any byte).
    double LastProgressSeconds() const { return lastProgressSeconds_; }

    size_t Count() const { return items_.size(); }
    const DownloadItem& Item(size_t index) const { return items_[index]; }
    // Per item, meaningful once the batch is done.
    DownloadFailure ItemFailure(size_t index) const;
    int ItemAttempts(size_t index) const;

    // Raised once when the batch finishes by itself (never after Cancel).
    Event<> Completed;

  private:
    void TakeCounters();
    void Conclude();

    std::filesystem::path directory_;
    DownloadOptions options_;
    std::vector<DownloadItem> items_;
    std::unordered_set<std::string> names_;
    std::vector<int64_t> startBytes_;
    std::unique_ptr<DownloadEngine> engine_;
    bool sent_ = false;
    bool completedRaised_ = false;
    Result result_ = Result::Pending;
    int64_t plannedSize_ = 0;
    int64_t downloadedBytes_ = 0;
    double progress_ = 0;
    double lastProgressSeconds_ = 0;
};

const char* DownloadBatchResultName(DownloadBatch::Result result);

}  // namespace Platform::Bundles
