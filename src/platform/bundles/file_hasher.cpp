/*
 * Feeds file contents and memory chunks into one running MD5 and reports failures as errno values
 * instead of exceptions. AddPrefix reads from the start of a descriptor and passes each block to
 * Add, and Final ends the digest. Md5HexOf runs that whole sequence over a file it opens itself.
 * Order matters: a prefix has to go in before the chunks that follow it.
 */
#include "platform/bundles/file_hasher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <vector>

namespace Platform::Bundles {
namespace {

// Large enough that a read and an MD5 update cost little per byte, small enough to stay in the cache.
constexpr int64_t READ_BYTES = 256 * 1024;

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

int FileHasher::AddPrefix(int fd, int64_t length, std::stop_token stop) {
    if (length <= 0) {
        return 0;
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min(length, READ_BYTES)));
    // A stop ends the loop with result 0, just like a full prefix, so a caller that passes a token
    // must check it before trusting the digest.
    for (int64_t done = 0; done < length && !stop.stop_requested();) {
        // A prefix of 600 KiB is read as 256, 256 and 88 KiB; pread leaves the descriptor's own
        // file position alone.
        const auto want = static_cast<size_t>(std::min<int64_t>(length - done, READ_BYTES));
        const ssize_t got = ::pread(fd, buffer.data(), want, done);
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
        if (const int error = Add(std::span(buffer.data(), static_cast<size_t>(got))); error != 0) {
            return error;
        }
        done += got;
    }
    return 0;
}

int FileHasher::Add(std::span<const uint8_t> bytes) {
    try {
        md5_.Update(bytes);
    } catch (const std::exception&) {
        return EIO;
    }
    return 0;
}

int FileHasher::Final(Crypto::Md5::Digest& digest) {
    try {
        digest = md5_.Final();
    } catch (const std::exception&) {
        return EIO;
    }
    return 0;
}

std::optional<std::string> FileHasher::Md5HexOf(const std::filesystem::path& path) {
    const ReadOnlyFile file(path);
    struct stat info {};
    // The size is taken once, so bytes appended later are not hashed.
    if (file.Fd() < 0 || ::fstat(file.Fd(), &info) != 0) {
        return std::nullopt;
    }
    // Constructing the hasher and allocating the read buffer can both throw; callers get nullopt
    // instead.
    try {
        FileHasher hasher;
        Crypto::Md5::Digest digest{};
        if (hasher.AddPrefix(file.Fd(), info.st_size) != 0 || hasher.Final(digest) != 0) {
            return std::nullopt;
        }
        return Crypto::Md5::ToHex(digest);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace Platform::Bundles
