/*
 * Asks statvfs about a directory's file system and turns its block counts into bytes; a failed
 * query throws with the directory and the system's reason.
 */
#include "platform/device/disk_space.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <system_error>

#include "base/exceptions.h"

namespace Platform {
namespace {

struct statvfs Query(const std::string& directory) {
    if (directory.empty()) {
        throw System::IOException("no data directory");
    }
    struct statvfs info {};
    if (statvfs(directory.c_str(), &info) != 0) {
        throw System::IOException(directory + ": " + std::generic_category().message(errno));
    }
    return info;
}

// The counts are in units of f_frsize, not f_bsize. Both factors are widened before multiplying:
// 1000 blocks of 4096 give 4096000 bytes.
int64_t Bytes(fsblkcnt_t blocks, unsigned long fragmentSize) {
    return static_cast<int64_t>(blocks) * static_cast<int64_t>(fragmentSize);
}

}  // namespace

int64_t DiskSpace::Available(const std::string& directory) {
    const struct statvfs info = Query(directory);
    return Bytes(info.f_bavail, info.f_frsize);
}

int64_t DiskSpace::Total(const std::string& directory) {
    const struct statvfs info = Query(directory);
    return Bytes(info.f_blocks, info.f_frsize);
}

}  // namespace Platform
