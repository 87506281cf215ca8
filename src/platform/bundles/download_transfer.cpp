#include "platform/bundles/download_transfer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "base/ascii.h"

namespace Platform::Bundles {
namespace {
constexpr long RECEIVE_BUFFER_BYTES = 256 * 1024;

int64_t FileLength(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<int64_t>(size);
}

// The first byte position of "Content-Range: bytes <first>-<last>/<total>"; -1 when it is not one.
int64_t RangeStart(std::string_view value) {
    const size_t at = value.find("bytes ");
    if (at == std::string_view::npos) {
        return -1;
    }
    int64_t first = 0;
    bool digits = false;
    for (size_t i = at + 6; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
        first = first * 10 + (value[i] - '0');
        digits = true;
    }
    return digits ? first : -1;
}

void Remove(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace

DownloadTransfer::DownloadTransfer(const DownloadJob& job, DownloadItemStatus& status, const IClock& clock,
                                   DownloadWriterPool& writers, DownloadBufferPool& buffers,
                                   std::function<void()> wake, DownloadFileSink::Hook fileHook)
    : job_(job),
      status_(status),
      clock_(clock),
      easy_(curl_easy_init()),
      writers_(writers),
      buffers_(buffers),
      wake_(std::move(wake)),
      fileHook_(std::move(fileHook)) {}

DownloadTransfer::~DownloadTransfer() {
    status_.heldBack = false;
    current_.reset();
    if (sink_) {
        sink_->Stop();
    }
    if (easy_ != nullptr) {
        curl_easy_cleanup(static_cast<CURL*>(easy_));
    }
}

int64_t DownloadTransfer::PrepareResume() {
    const int64_t expected = job_.item.expectedSize;
    int64_t partLength = FileLength(job_.partPath);
    if (partLength < 0) {
        // A file under its final name that is asked for again is not known good: shorter than expected (in
        // place by an older run) it is a prefix, and at the full length with a hash to check it is verified
        // from the server's "nothing left" answer instead of being fetched again. Either way it is taken
        // over as the partial file.
        const int64_t finalLength = FileLength(job_.finalPath);
        const bool checkable = finalLength == expected && !job_.item.expectedHash.empty();
        std::error_code error;
        if (expected > 0 && finalLength > 0 && (finalLength < expected || checkable)) {
            if (job_.index != nullptr) {
                job_.index->Remove(job_.item.fileName);
            }
            std::filesystem::rename(job_.finalPath, job_.partPath, error);
            partLength = error ? 0 : finalLength;
        } else {
            partLength = 0;
        }
    }
    if (expected > 0 && partLength > expected) {
        Remove(job_.partPath);
        partLength = 0;
    }
    return partLength;
}

DownloadTransfer::Outcome DownloadTransfer::Begin(double connectTimeoutSeconds,
                                                  const std::string& extraCaFile) {
    if (easy_ == nullptr) {
        return Failed(Outcome::Fail, DownloadFailure::Connection, "curl_easy_init failed");
    }
    resumeFrom_ = PrepareResume();
    status_.bytesOnDisk = resumeFrom_;
    extraCaFile_ = extraCaFile;
    lastActivity_ = clock_.MonotonicSeconds();

    CURL* easy = static_cast<CURL*>(easy_);
    curl_easy_setopt(easy, CURLOPT_URL, job_.item.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &DownloadTransfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &DownloadTransfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // libcurl's 16 KB default costs a read, a write and a poll per 16 KB on the one transfer thread.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, RECEIVE_BUFFER_BYTES);
    // Peers are always verified, like every other HTTP request of the process; an extra anchor only adds.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!extraCaFile_.empty()) {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &DownloadTransfer::OnSslContext);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
        curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::ceil(std::max(connectTimeoutSeconds, 0.001) * 1000.0)));
    // A plain Range header rather than libcurl's resume option: that one turns a 200 answer into an error,
    // where a server that ignores ranges should simply give the whole file again.
    const std::string range = std::to_string(resumeFrom_) + "-";
    if (resumeFrom_ > 0) {
        curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
    }
    return Outcome::Succeeded;
}

size_t DownloadTransfer::OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<DownloadTransfer*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        self.contentRangeStart_ = -1;
    } else if (line.size() > 14 && Ascii::EqualsIgnoringCase(line.substr(0, 14), "content-range:")) {
        self.contentRangeStart_ = RangeStart(line.substr(14));
    }
    return bytes;
}

// Decides at the first body byte what the answer is: the whole file, the requested rest, or something
// that must not reach the file at all.
bool DownloadTransfer::StartBody() {
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status);
    int64_t keep = 0;
    if (status == 206 && resumeFrom_ > 0 && contentRangeStart_ == resumeFrom_) {
        keep = resumeFrom_;
    } else if (status != 200) {
        refused_ = true;
        return false;
    }
    resumeFrom_ = keep;
    bodyStarted_ = true;
    // The sink cuts the file to what is kept before it hashes or writes anything, so no byte of an answer
    // since replaced is hashed.
    sink_ = DownloadFileSink::Start(writers_, {job_.partPath, keep, !job_.item.expectedHash.empty()},
                                    status_.bytesOnDisk, wake_, fileHook_);
    return true;
}

// A chunk to receive into: the one being filled, or a fresh one unless the file has enough waiting for the
// disk or every chunk is out. A refusal leaves a request to be woken by the next chunk that comes back.
bool DownloadTransfer::Reserve() {
    if (current_) {
        return true;
    }
    if (sink_->Queued() >= MAX_QUEUED_CHUNKS) {
        buffers_.WakeOnReturn(true);
        // Looked at again after the request: a chunk written in between is seen here or wakes the thread.
        if (sink_->Queued() >= MAX_QUEUED_CHUNKS) {
            return false;
        }
    }
    current_ = buffers_.TryAcquire();
    return current_.has_value();
}

void DownloadTransfer::FlushChunk() {
    if (current_ && !current_->Bytes().empty()) {
        sink_->Push(std::move(*current_));
    }
    current_.reset();
}

size_t DownloadTransfer::OnBody(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<DownloadTransfer*>(user);
    const size_t bytes = size * count;
    if (!self.bodyStarted_ && !self.StartBody()) {
        return CURL_WRITEFUNC_ERROR;
    }
    // The file has failed (a full disk): the answer is given up at once.
    if (self.sink_->Error() != 0) {
        return CURL_WRITEFUNC_ERROR;
    }
    if (bytes == 0) {
        return 0;
    }
    if (!self.Reserve()) {
        // libcurl keeps these bytes and hands them over again once resumed.
        self.paused_ = true;
        self.status_.heldBack = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    std::vector<uint8_t>& chunk = self.current_->Bytes();
    chunk.insert(chunk.end(), reinterpret_cast<const uint8_t*>(data),
                 reinterpret_cast<const uint8_t*>(data) + bytes);
    if (chunk.size() >= CHUNK_BYTES) {
        self.FlushChunk();
    }
    self.status_.receivedBytes += static_cast<int64_t>(bytes);
    self.receivedSinceLook_ = true;
    self.lastActivity_ = self.clock_.MonotonicSeconds();
    return bytes;
}

void DownloadTransfer::FlushIfQuiet() {
    if (!receivedSinceLook_) {
        FlushChunk();
    }
    receivedSinceLook_ = false;
}

void DownloadTransfer::FlushReceived() {
    FlushChunk();
    if (sink_) {
        sink_->Finish(false);
    }
}

void DownloadTransfer::WaitWritten() {
    if (sink_) {
        sink_->WaitWritten();
    }
}

bool DownloadTransfer::TryResume() {
    if (!paused_) {
        return false;
    }
    if (sink_->Error() == 0 && !Reserve()) {
        return false;
    }
    paused_ = false;
    status_.heldBack = false;
    // Held back is not stalled: the stall limit counts from here.
    lastActivity_ = clock_.MonotonicSeconds();
    // May hand over the kept bytes at once, through OnBody, which may pause again.
    curl_easy_pause(static_cast<CURL*>(easy_), CURLPAUSE_CONT);
    return true;
}

int DownloadTransfer::OnSslContext(void* /*easy*/, void* sslContext, void* user) {
    auto& self = *static_cast<DownloadTransfer*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (X509_STORE_load_file(store, self.extraCaFile_.c_str()) != 1) {
        ERR_clear_error();
        return CURLE_SSL_CACERT_BADFILE;
    }
    return CURLE_OK;
}

DownloadTransfer::Outcome DownloadTransfer::End(int curlCode) {
    FlushChunk();
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status);
    if (status == 416 && resumeFrom_ > 0 && (refused_ || curlCode == CURLE_OK)) {
        // Nothing left to send from our offset: the partial file may already be the whole file.
        return VerifyWholeFile();
    }
    if (refused_ || (curlCode == CURLE_OK && status != 200 && status != 206)) {
        return AfterFile(
            Failed(Outcome::Retry, DownloadFailure::Http, "HTTP status " + std::to_string(status)));
    }
    if (curlCode != CURLE_OK) {
        // A write refused because the file failed is reported as that disk error once the file is done.
        return AfterFile(
            Failed(Outcome::Retry, DownloadFailure::Connection, curl_easy_strerror(CURLcode(curlCode))));
    }
    if (!bodyStarted_ && !StartBody()) {
        // An empty answer that is not a plain 200 (an empty 206 does not continue our file).
        return Failed(Outcome::Retry, DownloadFailure::Http, "HTTP status " + std::to_string(status));
    }
    return AfterFile(Outcome::Succeeded);
}

DownloadTransfer::Outcome DownloadTransfer::VerifyWholeFile() {
    const int64_t length = FileLength(job_.partPath);
    if (length < 0) {
        return DiskFailed("reading the partial file", EIO);
    }
    const DownloadItem& item = job_.item;
    if (item.expectedSize > 0 && length != item.expectedSize) {
        return Reject("length " + std::to_string(length) + ", expected " + std::to_string(item.expectedSize));
    }
    if (item.expectedHash.empty()) {
        return Accept(length);
    }
    // Kept whole (nothing is cut) and read back for its hash on a writer thread.
    sink_ = DownloadFileSink::Start(writers_, {job_.partPath, length, true}, status_.bytesOnDisk, wake_,
                                    fileHook_);
    return AfterFile(Outcome::Succeeded);
}

// Every byte received goes to the disk before the attempt counts: a retry resumes from the whole prefix,
// and a file is checked only once complete.
DownloadTransfer::Outcome DownloadTransfer::AfterFile(Outcome verdict) {
    if (!sink_) {
        return verdict;
    }
    verdict_ = verdict;
    sink_->Finish(verdict == Outcome::Succeeded && !job_.item.expectedHash.empty());
    return Outcome::Verifying;
}

DownloadTransfer::Outcome DownloadTransfer::CompleteVerification() {
    if (const int error = sink_->Error(); error != 0) {
        return DiskFailed(sink_->ErrorWhat(), error);
    }
    if (verdict_ != Outcome::Succeeded) {
        return verdict_;
    }
    const DownloadItem& item = job_.item;
    const int64_t length = sink_->Length();
    if (item.expectedSize > 0 && length != item.expectedSize) {
        return Reject("length " + std::to_string(length) + ", expected " + std::to_string(item.expectedSize));
    }
    if (!item.expectedHash.empty()) {
        const std::string actual = Crypto::Md5::ToHex(sink_->Digest());
        const std::string expected = Ascii::ToLower(item.expectedHash);
        if (actual != expected) {
            return Reject("MD5 " + actual + ", expected " + expected);
        }
    }
    return Accept(length);
}

DownloadTransfer::Outcome DownloadTransfer::Reject(std::string problem) {
    // A wrong file must not stay: a later plan would see the right length and skip it for good.
    Remove(job_.partPath);
    status_.bytesOnDisk = 0;
    return Failed(Outcome::Retry, DownloadFailure::Verification, std::move(problem));
}

DownloadTransfer::Outcome DownloadTransfer::Accept(int64_t length) {
    std::error_code error;
    std::filesystem::rename(job_.partPath, job_.finalPath, error);
    if (error) {
        return DiskFailed("moving the file into place", error.value());
    }
    if (job_.index != nullptr) {
        job_.index->Add(job_.item.fileName, length);
    }
    status_.bytesOnDisk = length;
    return Outcome::Succeeded;
}

DownloadTransfer::Outcome DownloadTransfer::Abandon(DownloadFailure failure, std::string error) {
    FlushChunk();
    return AfterFile(Failed(Outcome::Retry, failure, std::move(error)));
}

DownloadTransfer::Outcome DownloadTransfer::Failed(Outcome outcome, DownloadFailure failure,
                                                   std::string error) {
    failure_ = failure;
    error_ = std::move(error);
    return outcome;
}

DownloadTransfer::Outcome DownloadTransfer::DiskFailed(const std::string& what, int error) {
    return Failed(Outcome::Fail, DownloadFailure::Disk, what + ": " + std::strerror(error));
}

}  // namespace Platform::Bundles
