// One attempt at one file: the libcurl easy handle, the partial file "<name>.part" and the MD5 that runs
// over the bytes as they arrive. A resumed file hashes its existing prefix first, so the digest is ready
// when the last byte lands; a verified file is renamed into place, a file that fails verification is
// deleted. Used by the transfer thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/bundles/download_file_writer.h"
#include "platform/bundles/download_item.h"
#include "platform/bundles/download_item_status.h"
#include "platform/crypto/md5.h"
#include "platform/engine/clock.h"

namespace Platform::Bundles {

struct DownloadJob {
    DownloadItem item;
    std::filesystem::path finalPath;
    std::filesystem::path partPath;
};

class DownloadTransfer {
  public:
    enum class Outcome { Succeeded, Retry, Fail };

    DownloadTransfer(const DownloadJob& job, DownloadItemStatus& status, const IClock& clock);
    ~DownloadTransfer();
    DownloadTransfer(const DownloadTransfer&) = delete;
    DownloadTransfer& operator=(const DownloadTransfer&) = delete;

    // Finds the bytes to resume from and sets the handle up; Fail when the partial file cannot be handled.
    Outcome Begin(double connectTimeoutSeconds, const std::string& extraCaFile);
    void* Easy() const { return easy_; }
    // Judges the finished attempt (libcurl's result code) and verifies the file.
    Outcome End(int curlCode);
    // Gives up on a running attempt (a stall); the partial file stays for the next one.
    Outcome Abandon(DownloadFailure failure, std::string error);
    double LastActivity() const { return lastActivity_; }
    DownloadFailure Failure() const { return failure_; }
    const std::string& Error() const { return error_; }

  private:
    static size_t OnBody(char* data, size_t size, size_t count, void* user);
    static size_t OnHeader(char* data, size_t size, size_t count, void* user);
    static int OnSslContext(void* easy, void* sslContext, void* user);
    bool StartBody();
    int64_t PrepareResume();
    bool HashPrefix(int64_t length);
    Outcome VerifyWholeFile();
    Outcome Verify(int64_t length);
    Outcome Failed(Outcome outcome, DownloadFailure failure, std::string error);
    Outcome DiskFailed(const std::string& what, int error);

    const DownloadJob& job_;
    DownloadItemStatus& status_;
    const IClock& clock_;
    void* easy_ = nullptr;
    std::string extraCaFile_;
    DownloadFileWriter writer_;
    Crypto::Md5 md5_;
    int64_t resumeFrom_ = 0;
    int64_t length_ = 0;
    bool bodyStarted_ = false;
    bool refused_ = false;
    int diskError_ = 0;
    std::string diskWhat_;
    int64_t contentRangeStart_ = -1;
    double lastActivity_ = 0;
    DownloadFailure failure_ = DownloadFailure::None;
    std::string error_;
};

}  // namespace Platform::Bundles
