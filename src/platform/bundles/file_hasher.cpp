#include "platform/bundles/file_hasher.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <limits>
#include <vector>

namespace Platform::Bundles {
namespace {

// Large enough that a read and an MD5 update cost little per byte, small enough to stay close behind.
constexpr int64_t CHUNK_BYTES = 256 * 1024;
constexpr int64_t NEVER = std::numeric_limits<int64_t>::max();

class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

FileHasher::FileHasher(std::filesystem::path path, int64_t available, ReadHook readHook)
    : readHook_(std::move(readHook)),
      available_(available),
      worker_([this, path = std::move(path)](std::stop_token stop) { Run(stop, path); }) {}

FileHasher::~FileHasher() {
    // The stop request wakes a wait on changed_ (it is given the token); the jthread then joins.
    worker_.request_stop();
}

void FileHasher::Advance(int64_t available) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        available_ = available;
        if (available_ >= wakeAt_) {
            // One notification per wait: the thread sets wakeAt_ again before it waits again.
            wakeAt_ = NEVER;
            wake = true;
        }
    }
    if (wake) {
        changed_.notify_one();
    }
}

void FileHasher::Finish(int64_t length, std::function<void()> onReady) {
    {
        std::lock_guard lock(mutex_);
        onReady_ = std::move(onReady);
        available_ = length;
        length_ = length;
    }
    changed_.notify_one();
}

void FileHasher::Run(std::stop_token stop, const std::filesystem::path& path) {
    const ReadOnlyFile file(path);
    int error = file.Fd() < 0 ? errno : 0;
    std::vector<uint8_t> buffer(static_cast<size_t>(CHUNK_BYTES));
    std::function<void()> onReady;
    for (bool last = false; !last;) {
        int64_t until = 0;
        {
            std::unique_lock lock(mutex_);
            // Small writes are gathered into whole chunks; after a failed read only the end matters.
            wakeAt_ = error != 0 ? NEVER : hashed_ + CHUNK_BYTES;
            const bool woken =
                changed_.wait(lock, stop, [&] { return length_ >= 0 || available_ >= wakeAt_; });
            if (!woken) {
                return;
            }
            until = available_;
            last = length_ >= 0;
            if (last) {
                onReady = std::move(onReady_);
            }
        }
        if (error == 0) {
            error = HashUpTo(stop, file.Fd(), buffer, until);
        }
        if (stop.stop_requested()) {
            return;
        }
    }
    Publish(error);
    if (onReady) {
        onReady();
    }
}

void FileHasher::Publish(int error) {
    if (error == 0) {
        try {
            digest_ = md5_.Final();
        } catch (const std::exception&) {
            error = EIO;
        }
    }
    error_ = error;
    ready_.store(true, std::memory_order_release);
}

int FileHasher::HashUpTo(std::stop_token stop, int fd, std::span<uint8_t> buffer, int64_t until) {
    while (hashed_ < until && !stop.stop_requested()) {
        if (readHook_) {
            readHook_(stop);
            if (stop.stop_requested()) {
                break;
            }
        }
        const auto want = static_cast<size_t>(std::min(until - hashed_, CHUNK_BYTES));
        const ssize_t got = ::pread(fd, buffer.data(), want, hashed_);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return errno;
        }
        if (got == 0) {
            // The file is shorter than its writer said: someone else cut it.
            return EIO;
        }
        try {
            md5_.Update(std::span(buffer.data(), static_cast<size_t>(got)));
        } catch (const std::exception&) {
            return EIO;
        }
        hashed_ += got;
    }
    return 0;
}

}  // namespace Platform::Bundles
