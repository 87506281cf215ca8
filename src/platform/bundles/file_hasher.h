// The MD5 of a file that its writer is still appending to, computed on a thread of its own a little behind
// the writer, so that the thread receiving the bytes never spends its time hashing them.
//
// The writer reports how many bytes are in the file (Advance) and, once it is complete, its final length
// (Finish); the hashing thread reads what has been reported with pread into one reused buffer, and when the
// final length is hashed it publishes the digest and calls the callback given to Finish. The destructor
// stops the thread (also one held in the read hook) and joins it; nothing is called back after it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <stop_token>
#include <thread>

#include "platform/crypto/md5.h"

namespace Platform::Bundles {

class FileHasher {
  public:
    // Called on the hashing thread before every read; tests hold verification here. A hook that blocks
    // must return once `stop` is requested.
    using ReadHook = std::function<void(std::stop_token stop)>;

    // Starts hashing `path`, whose first `available` bytes are already written.
    FileHasher(std::filesystem::path path, int64_t available, ReadHook readHook = {});
    ~FileHasher();
    FileHasher(const FileHasher&) = delete;
    FileHasher& operator=(const FileHasher&) = delete;

    // The file now holds `available` bytes.
    void Advance(int64_t available);
    // The file is complete at `length` bytes. `onReady` runs on the hashing thread once the result is known.
    void Finish(int64_t length, std::function<void()> onReady);
    bool IsReady() const { return ready_.load(std::memory_order_acquire); }
    // Once ready: 0 and the digest of the whole file, or the errno of the read that failed.
    int Error() const { return error_; }
    const Crypto::Md5::Digest& Digest() const { return digest_; }

  private:
    void Run(std::stop_token stop, const std::filesystem::path& path);
    int HashUpTo(std::stop_token stop, int fd, std::span<uint8_t> buffer, int64_t until);
    void Publish(int error);

    ReadHook readHook_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    // Guarded by mutex_.
    int64_t available_ = 0;
    int64_t length_ = -1;
    int64_t wakeAt_ = 0;
    std::function<void()> onReady_;
    // The hashing thread's own until ready_ is set.
    Crypto::Md5 md5_;
    int64_t hashed_ = 0;
    int error_ = 0;
    Crypto::Md5::Digest digest_{};
    std::atomic<bool> ready_{false};
    // Last, so that it is joined before anything it uses goes away.
    std::jthread worker_;
};

}  // namespace Platform::Bundles
