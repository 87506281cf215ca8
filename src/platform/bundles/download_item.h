// One content item of a download batch: where a file comes from, the plain file name it is stored under in
// the batch's download directory, and what it must be once complete. Also the ways an item can end.
#pragma once

#include <cstdint>
#include <string>

namespace Platform::Bundles {

struct DownloadItem {
    std::string url;
    // A plain file name (no directory part); the batch joins it to its download directory.
    std::string fileName;
    // Lower-case hexadecimal MD5 of the whole file; empty when the file carries no hash.
    std::string expectedHash;
    // Length in bytes; 0 when unknown (then the length is not checked and nothing is planned for it).
    int64_t expectedSize = 0;
    // The bytes of it already on disk, as the caller found them (a plan that looked at every file); negative:
    // the batch looks. Only the planned size counts on it; the transfer looks again before it resumes.
    int64_t bytesOnDisk = -1;
};

enum class DownloadFailure {
    None,
    // The server answered, but not with the file (404, 500, a redirect, a bad Content-Range).
    Http,
    // No usable answer: refused, reset, truncated, stalled past the stall limit.
    Connection,
    // The file arrived but its length or MD5 is wrong; the file has been deleted.
    Verification,
    // Writing the file failed (a full disk, a file-size limit, a read-only directory).
    Disk,
    Cancelled,
};

const char* DownloadFailureName(DownloadFailure failure);

}  // namespace Platform::Bundles
