#include "platform/bundles/download_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Platform::Bundles {

DownloadFileWriter::~DownloadFileWriter() {
    Close();
}

int DownloadFileWriter::Open(const std::filesystem::path& path, int64_t keepBytes) {
    Close();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno;
    }
    // Cut only when the file is longer or shorter than what is kept: on ext4 a truncation to zero marks the
    // file for a flush at close, which would cost every fresh download a disk wait.
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    const bool cut = status.st_size != keepBytes && ::ftruncate(fd, keepBytes) != 0;
    if (cut || ::lseek(fd, keepBytes, SEEK_SET) < 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    fd_ = fd;
    return 0;
}

int DownloadFileWriter::Write(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return ENOSPC;
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return 0;
}

int DownloadFileWriter::Close() {
    if (fd_ < 0) {
        return 0;
    }
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
}

}  // namespace Platform::Bundles
