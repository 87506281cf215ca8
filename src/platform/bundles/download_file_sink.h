// One attempt's partial file, written on the batch's writer threads: the transfer thread pushes the chunks
// it receives, and a writer thread opens the file (cut to the kept prefix), hashes that prefix, then writes
// and hashes each chunk in order and, once told the attempt is over, closes the file and publishes the
// digest. At most one writer thread works on a sink at a time; a write failure (a full disk) is kept as the
// sink's error, and nothing after it reaches the file, so what is on disk stays a prefix to resume from.
//
// Threading: the transfer thread calls everything public; the writer threads run the queued work. Stop
// (also from the owner's destructor) returns only when no writer thread works on the file any more, and
// nothing is written, hashed or called back after it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "platform/bundles/download_buffer_pool.h"
#include "platform/bundles/download_file_writer.h"
#include "platform/bundles/download_writer_pool.h"
#include "platform/bundles/file_hasher.h"

namespace Platform::Bundles {

class DownloadFileSink : public std::enable_shared_from_this<DownloadFileSink> {
    struct Key {};

  public:
    enum class Step {
        // Before each chunk is written.
        Write,
        // Once a hashed file is complete, before its digest is published.
        Publish,
    };
    // Called on a writer thread before each step; tests hold the disk or the verification here. A hook
    // that blocks must return once `stop` is requested.
    using Hook = std::function<void(Step step, std::stop_token stop)>;

    struct Target {
        std::filesystem::path path;
        // Bytes of the existing file that stay (and are hashed first); the rest is cut.
        int64_t keepBytes = 0;
        bool hash = false;
    };

    // Schedules the opening of the file at once. `bytesOnDisk` follows the file's length; `onDone` runs
    // on the writer thread when the sink is done (after Finish).
    static std::shared_ptr<DownloadFileSink> Start(DownloadWriterPool& pool, Target target,
                                                   std::atomic<int64_t>& bytesOnDisk,
                                                   std::function<void()> onDone, Hook hook = {});
    // For Start only (a sink lives in a shared_ptr that its queued work holds too).
    DownloadFileSink(Key key, DownloadWriterPool& pool, Target target, std::atomic<int64_t>& bytesOnDisk,
                     std::function<void()> onDone, Hook hook);
    ~DownloadFileSink();
    DownloadFileSink(const DownloadFileSink&) = delete;
    DownloadFileSink& operator=(const DownloadFileSink&) = delete;

    void Push(DownloadBufferPool::Buffer chunk);
    // Chunks pushed and not yet written.
    size_t Queued() const { return queued_.load(std::memory_order_acquire); }
    // No more chunks: the file is closed after the last one and, when `verify` (and the sink hashes), its
    // digest computed.
    void Finish(bool verify);
    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    // The errno of the first failure, 0 while none; readable at any time.
    int Error() const { return error_.load(std::memory_order_acquire); }
    // What failed, once Error() is not 0.
    const std::string& ErrorWhat() const { return errorWhat_; }
    // Once done: the file's length, and after a verifying Finish of a hashing sink without error, its MD5.
    int64_t Length() const { return length_; }
    const Crypto::Md5::Digest& Digest() const { return digest_; }
    // Waits until every chunk pushed so far is in the file (or the sink stopped). A cancel uses it, so
    // that all that arrived stays for the resume.
    void WaitWritten();
    // Drops what is not written yet and waits for the writer thread to leave the file.
    void Stop();

  private:
    void ScheduleLocked(std::unique_lock<std::mutex>& lock);
    void Drain();
    void Open();
    void Write(const std::vector<uint8_t>& bytes);
    void Complete(bool verify);
    void Fail(const char* what, int error);

    DownloadWriterPool& pool_;
    const Target target_;
    std::atomic<int64_t>& bytesOnDisk_;
    std::function<void()> onDone_;
    Hook hook_;
    std::stop_source stop_;

    std::mutex mutex_;
    std::condition_variable idle_;
    // Guarded by mutex_.
    std::deque<DownloadBufferPool::Buffer> queue_;
    bool scheduled_ = false;
    bool running_ = false;
    bool opened_ = false;
    bool writing_ = false;
    bool finishing_ = false;
    bool verify_ = false;
    bool completed_ = false;
    bool stopped_ = false;

    std::atomic<size_t> queued_{0};
    std::atomic<int> error_{0};
    std::atomic<bool> done_{false};
    // The writer threads' own (one at a time, handed over under mutex_); read by others after done_ or
    // error_.
    DownloadFileWriter writer_;
    std::optional<FileHasher> hasher_;
    int64_t written_ = 0;
    int64_t length_ = 0;
    std::string errorWhat_;
    Crypto::Md5::Digest digest_{};
};

}  // namespace Platform::Bundles
