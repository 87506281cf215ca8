/*
 * Replaces a file by writing a temporary one beside it and renaming that over the target. The
 * order carries the guarantee: all bytes are written, synced and closed before the rename, and the
 * directory is synced after it. Two guard objects close the descriptor and remove the temporary
 * file on every early exit, so each failing step only has to throw.
 */
#include "platform/device/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "base/exceptions.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closing reports the last write errors of some file systems, so callers check it.
    int Close() {
        if (fd_ < 0) {
            return 0;
        }
        const int result = ::close(fd_);
        // Forgotten even when close fails, because the number may already belong to another file
        // by the time the destructor runs.
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

// Removes the temporary file unless the rename took it.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return path_; }
    // An empty path tells the destructor that there is nothing to remove.
    void Release() { path_.clear(); }

  private:
    std::string path_;
};

// The process id separates processes and the counter separates calls within one: process 41
// writing "a.json" uses "a.json.tmp-41-0", then "a.json.tmp-41-1". Sharing the target's directory
// keeps both on one file system, which rename needs.
std::string TemporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

void WriteFully(int fd, std::string_view content) {
    size_t written = 0;
    while (written < content.size()) {
        // A write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers 6
        // from offset 4. An interrupted call is simply repeated.
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw System::IOException(ErrorText(errno));
        }
        written += static_cast<size_t>(n);
    }
}

// So that the rename itself survives a power loss; a failure here loses nothing already written.
void SyncDirectory(const fs::path& directory) {
    FileDescriptor dir(
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) {
        ::fsync(dir.Get());
    }
}

}  // namespace

void AtomicFile::Write(const std::string& path, std::string_view content) {
    const fs::path target(path);
    std::error_code error;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), error);
        if (error) {
            throw System::IOException(target.parent_path().string() + ": " + error.message());
        }
    }
    TemporaryFile temporary(TemporaryName(path));
    // O_EXCL refuses a name that already exists instead of overwriting it. Mode 0600 lets only the
    // owner read the file, and the target takes on that mode through the rename.
    FileDescriptor fd(::open(temporary.Path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.Valid()) {
        const int openError = errno;
        // The name may belong to an existing file that this call did not make, so the guard must
        // not delete it.
        temporary.Release();  // never created
        throw System::IOException(path + ": " + ErrorText(openError));
    }
    WriteFully(fd.Get(), content);
    // Without the sync, a crash after the rename could leave the new name on incomplete data. If
    // fsync fails, close is skipped here and the descriptor's destructor does it.
    if (::fsync(fd.Get()) != 0 || fd.Close() != 0) {
        throw System::IOException(path + ": " + ErrorText(errno));
    }
    if (::rename(temporary.Path().c_str(), path.c_str()) != 0) {
        throw System::IOException(path + ": " + ErrorText(errno));
    }
    temporary.Release();
    SyncDirectory(target.parent_path());
}

}  // namespace Platform
