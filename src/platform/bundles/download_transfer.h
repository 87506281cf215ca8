// One attempt at one file: the libcurl easy handle, the partial file "<name>.part" and, for a file with an
// expected hash, the FileHasher that follows the writer on its own thread (from byte 0, so a resumed file's
// existing prefix is hashed there too). A finished attempt whose hash is still being completed is Verifying
// until the hasher calls `wake`; then CompleteVerification renames a good file into place and deletes a bad
// one. Used by the transfer thread only (the hasher calls `wake` from its own).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/bundles/download_file_writer.h"
#include "platform/bundles/download_item.h"
#include "platform/bundles/download_item_status.h"
#include "platform/bundles/file_hasher.h"
#include "platform/engine/clock.h"

namespace Platform::Bundles {

struct DownloadJob {
    DownloadItem item;
    std::filesystem::path finalPath;
    std::filesystem::path partPath;
};

class DownloadTransfer {
  public:
    enum class Outcome { Succeeded, Retry, Fail, Verifying };

    DownloadTransfer(const DownloadJob& job, DownloadItemStatus& status, const IClock& clock,
                     std::function<void()> wake, FileHasher::ReadHook readHook = {});
    ~DownloadTransfer();
    DownloadTransfer(const DownloadTransfer&) = delete;
    DownloadTransfer& operator=(const DownloadTransfer&) = delete;

    // Finds the bytes to resume from and sets the handle up; Fail when the partial file cannot be handled.
    Outcome Begin(double connectTimeoutSeconds, const std::string& extraCaFile);
    void* Easy() const { return easy_; }
    // Judges the finished attempt (libcurl's result code) and checks the file, or leaves it Verifying.
    Outcome End(int curlCode);
    // Verifying only: true once the hash is known (`wake` has been or is being called).
    bool IsVerified() const { return hasher_ && hasher_->IsReady(); }
    // Once IsVerified: compares the hash, renames the file into place or deletes it.
    Outcome CompleteVerification();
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
    Outcome VerifyWholeFile();
    Outcome Verify(int64_t length);
    Outcome Accept(int64_t length);
    Outcome Reject(std::string problem);
    Outcome Failed(Outcome outcome, DownloadFailure failure, std::string error);
    Outcome DiskFailed(const std::string& what, int error);

    const DownloadJob& job_;
    DownloadItemStatus& status_;
    const IClock& clock_;
    void* easy_ = nullptr;
    std::string extraCaFile_;
    std::function<void()> wake_;
    FileHasher::ReadHook readHook_;
    DownloadFileWriter writer_;
    // Only for a file with an expected hash; its thread ends when the transfer goes.
    std::unique_ptr<FileHasher> hasher_;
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
