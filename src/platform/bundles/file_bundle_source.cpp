/*
 * Opens a file once, records the size its descriptor reports, and serves reads checked against
 * that size. Open hands the descriptor to the new object, whose destructor closes it. ReadAt
 * changes no member, and failures come out as System::IOException with the path in front.
 */
#include "platform/bundles/file_bundle_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/exceptions.h"

namespace Platform::Bundles {
namespace {

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

}  // namespace

std::shared_ptr<FileBundleSource> FileBundleSource::Open(const std::string& path) {
    // Closes the descriptor on every way out until the source owns it.
    struct Guard {
        int fd;
        ~Guard() {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    } guard{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (guard.fd < 0) {
        throw System::IOException(path + ": cannot open: " + ErrorText(errno));
    }
    struct stat info {};
    // Asking the open descriptor, not the path, ties type and size to the very file that will be
    // read, even if the path is replaced meanwhile.
    if (::fstat(guard.fd, &info) != 0) {
        throw System::IOException(path + ": cannot read its size: " + ErrorText(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        throw System::IOException(path + ": not a regular file");
    }
    auto source =
        std::make_shared<FileBundleSource>(Key{}, path, guard.fd, static_cast<uint64_t>(info.st_size));
    // The source owns the descriptor from here; left set, the guard would close it on return.
    guard.fd = -1;
    return source;
}

FileBundleSource::~FileBundleSource() {
    ::close(fd_);
}

void FileBundleSource::ReadAt(uint64_t offset, std::span<uint8_t> out) const {
    // The subtraction cannot wrap, unlike offset + length: with size 100 and offset 90, 20 bytes
    // fail because 20 > 10.
    if (offset > size_ || out.size() > size_ - offset) {
        throw System::IOException(path_ + ": read of " + std::to_string(out.size()) + " bytes at " +
                                  std::to_string(offset) + " lies outside the file");
    }
    size_t done = 0;
    while (done < out.size()) {
        // pread may return fewer bytes than asked, so each round continues behind what is done.
        const ssize_t n =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw System::IOException(path_ + ": read failed: " + ErrorText(errno));
        }
        if (n == 0) {
            throw System::IOException(path_ + ": the file ended at byte " + std::to_string(offset + done) +
                                      " (it changed since it was opened)");
        }
        done += static_cast<size_t>(n);
    }
}

}  // namespace Platform::Bundles
