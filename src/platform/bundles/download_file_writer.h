// The partial file of one transfer, written with plain write(2) so that a failed write leaves exactly the
// bytes that reached the disk (a valid prefix to resume from) and reports the system's reason (ENOSPC).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace Platform::Bundles {

class DownloadFileWriter {
  public:
    DownloadFileWriter() = default;
    ~DownloadFileWriter();
    DownloadFileWriter(const DownloadFileWriter&) = delete;
    DownloadFileWriter& operator=(const DownloadFileWriter&) = delete;

    // Opens (creating) the file and cuts it to `keepBytes`, writing from there on. 0 on success, else errno.
    // Opened for reading too, so that the kept prefix can be hashed through the same descriptor.
    int Open(const std::filesystem::path& path, int64_t keepBytes);
    // 0 on success, else errno; bytes written before a failure stay in the file.
    int Write(std::span<const uint8_t> bytes);
    // 0 on success, else errno (a delayed write error can surface here).
    int Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

  private:
    int fd_ = -1;
};

}  // namespace Platform::Bundles
