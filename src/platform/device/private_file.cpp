/*
 * Creates or opens a file, brings its mode to 0600 through the open descriptor, and only then lets
 * Prepare close it or Append write to it.
 */
#include "platform/device/private_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

constexpr mode_t USER_ONLY = S_IRUSR | S_IWUSR;

// An open descriptor with the file's mode made 0600, or -1.
int OpenPrivate(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, USER_ONLY);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    // The mode passed to open counts only for a new file, so the real mode is checked here: a file
    // at 0644 is changed, one already at 0600 is not.
    if (::fstat(fd, &info) != 0 || ((info.st_mode & 0777) != USER_ONLY && ::fchmod(fd, USER_ONLY) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool PrivateFile::Prepare(const std::string& path) {
    const int fd = OpenPrivate(path, O_RDWR);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool PrivateFile::Append(const std::string& path, std::string_view text) {
    const int fd = OpenPrivate(path, O_WRONLY | O_APPEND);
    if (fd < 0) {
        return false;
    }
    bool complete = true;
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            complete = false;
            break;
        }
        // write may take only a part: of 10 bytes with 4 written, the loop goes on with 6.
        text.remove_prefix(static_cast<size_t>(written));
    }
    return ::close(fd) == 0 && complete;
}

}  // namespace Platform
