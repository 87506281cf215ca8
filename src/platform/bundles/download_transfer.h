// One attempt at one file: the libcurl easy handle and, once the answer's body starts, the sink that writes
// the partial file "<name>.part" on the writer threads. Received bytes are gathered into pooled chunks and
// handed to the sink; when no chunk is free, or the file already has enough waiting for the disk, the
// transfer pauses until the engine resumes it. A finished attempt whose file is still being written (and
// hashed) is Verifying until its sink is done; then CompleteVerification renames a good file into place,
// deletes a bad one, or gives the attempt's own verdict (a retry keeps its prefix). Used by the transfer
// thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/bundles/bundle_index.h"
#include "platform/bundles/download_buffer_pool.h"
#include "platform/bundles/download_file_sink.h"
#include "platform/bundles/download_item.h"
#include "platform/bundles/download_item_status.h"
#include "platform/bundles/download_writer_pool.h"
#include "platform/engine/clock.h"

namespace Platform::Bundles {

struct DownloadJob {
    DownloadItem item;
    std::filesystem::path finalPath;
    std::filesystem::path partPath;
    // The download directory's index, when the batch keeps one.
    BundleIndex* index = nullptr;
};

class DownloadTransfer {
  public:
    enum class Outcome { Succeeded, Retry, Fail, Verifying };

    // Bytes gathered before a chunk goes to the writer threads: few writes and hash updates per file,
    // little memory per chunk.
    static constexpr size_t CHUNK_BYTES = 256 * 1024;
    // Chunks of one file waiting for the disk before its transfer pauses, so that one fast file cannot
    // take every pooled chunk.
    static constexpr size_t MAX_QUEUED_CHUNKS = 8;

    // The pools outlive the transfer; `wake` is called on a writer thread when the file is done.
    DownloadTransfer(const DownloadJob& job, DownloadItemStatus& status, const IClock& clock,
                     DownloadWriterPool& writers, DownloadBufferPool& buffers, std::function<void()> wake,
                     DownloadFileSink::Hook fileHook = {});
    ~DownloadTransfer();
    DownloadTransfer(const DownloadTransfer&) = delete;
    DownloadTransfer& operator=(const DownloadTransfer&) = delete;

    // Finds the bytes to resume from and sets the handle up; Fail when the partial file cannot be handled.
    Outcome Begin(double connectTimeoutSeconds, const std::string& extraCaFile);
    void* Easy() const { return easy_; }
    // Judges the finished attempt (libcurl's result code); Verifying while its file is being completed.
    Outcome End(int curlCode);
    // Verifying only: true once the file is closed and, when it has a hash, hashed (`wake` has been or is
    // being called).
    bool IsVerified() const { return sink_ && sink_->IsDone(); }
    // Once IsVerified: a disk error, the attempt's own failure, or the checked file renamed into place
    // (or deleted).
    Outcome CompleteVerification();
    // Gives up on a running attempt (a stall); the partial file stays for the next one, which waits
    // (Verifying) until what was received is on disk.
    Outcome Abandon(DownloadFailure failure, std::string error);
    // For a cancel: hands what was received to the file (no check follows), then waits until it is written,
    // so that a later batch resumes from all of it. Bytes libcurl keeps for a paused transfer are not ours.
    void FlushReceived();
    void WaitWritten();
    // Hands a partly filled chunk to the file when nothing arrived since the last look: bytes of a quiet
    // transfer (a slow or stalled server) reach the disk without waiting for the chunk to fill.
    void FlushIfQuiet();
    // Paused for want of a free chunk (or for its own file's queue); not stalled, only held back.
    bool IsPaused() const { return paused_; }
    // Continues a paused transfer when a chunk can be had (or its file has failed); true when it did.
    bool TryResume();
    double LastActivity() const { return lastActivity_; }
    DownloadFailure Failure() const { return failure_; }
    const std::string& Error() const { return error_; }

  private:
    static size_t OnBody(char* data, size_t size, size_t count, void* user);
    static size_t OnHeader(char* data, size_t size, size_t count, void* user);
    static int OnSslContext(void* easy, void* sslContext, void* user);
    bool StartBody();
    bool Reserve();
    void FlushChunk();
    int64_t PrepareResume();
    Outcome VerifyWholeFile();
    Outcome AfterFile(Outcome verdict);
    Outcome Accept(int64_t length);
    Outcome Reject(std::string problem);
    Outcome Failed(Outcome outcome, DownloadFailure failure, std::string error);
    Outcome DiskFailed(const std::string& what, int error);

    const DownloadJob& job_;
    DownloadItemStatus& status_;
    const IClock& clock_;
    void* easy_ = nullptr;
    std::string extraCaFile_;
    DownloadWriterPool& writers_;
    DownloadBufferPool& buffers_;
    std::function<void()> wake_;
    DownloadFileSink::Hook fileHook_;
    // From the first body byte on; stopped (and waited for) when the transfer goes.
    std::shared_ptr<DownloadFileSink> sink_;
    // The chunk being filled, not yet the sink's.
    std::optional<DownloadBufferPool::Buffer> current_;
    // What the attempt came to, applied once its file is done (Succeeded: check the file).
    Outcome verdict_ = Outcome::Succeeded;
    int64_t resumeFrom_ = 0;
    bool bodyStarted_ = false;
    bool refused_ = false;
    bool paused_ = false;
    bool receivedSinceLook_ = false;
    int64_t contentRangeStart_ = -1;
    double lastActivity_ = 0;
    DownloadFailure failure_ = DownloadFailure::None;
    std::string error_;
};

}  // namespace Platform::Bundles
