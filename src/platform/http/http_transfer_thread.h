// The one thread that runs every HTTP transfer of the process on a libcurl multi handle (client internal;
// callers use HttpClient). Requests are handed over under a mutex and the thread is woken through
// curl_multi_wakeup, so a new request or a cancellation is taken up at once, not at the next poll time-out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/http/http_transfer_state.h"

struct x509_store_ctx_st;

namespace Platform {

class HttpTransferThread : public std::enable_shared_from_this<HttpTransferThread> {
  public:
    static std::shared_ptr<HttpTransferThread> Start();
    // Stops the thread; every request not yet finished ends as cancelled.
    ~HttpTransferThread();
    HttpTransferThread(const HttpTransferThread&) = delete;
    HttpTransferThread& operator=(const HttpTransferThread&) = delete;

    void Submit(const std::shared_ptr<HttpTransferState>& state);
    // Returns once the request is done, either because it had finished or because the thread let it go.
    void Cancel(const std::shared_ptr<HttpTransferState>& state);
    // Waits until the request is done or `limit` passed; true when done.
    bool WaitDone(const HttpTransferState& state, std::chrono::milliseconds limit);
    // Requests handed over and not yet finished.
    size_t ActiveCount() const;

    struct Transfer;
    // The TLS verification hook of every https:// transfer: OpenSSL's verdict on chain and host name, then
    // the request's certificate handler, which can only refuse.
    static int VerifyCallback(int preverifyOk, x509_store_ctx_st* context);

  private:
    HttpTransferThread();
    void Run();
    void TakeHandOvers();
    void Begin(const std::shared_ptr<HttpTransferState>& state);
    void Abort(HttpTransferState* state);
    void CollectFinished();
    void AbortAll();
    static void Complete(HttpTransferState& state, HttpResponse response);
    void Finish(HttpTransferState& state, HttpResponse response);

    void* multi_ = nullptr;  // CURLM, owned; lives as long as this object so that waking it is always safe
    mutable std::mutex mutex_;
    std::condition_variable settled_;
    std::vector<std::shared_ptr<HttpTransferState>> pending_;
    std::vector<std::shared_ptr<HttpTransferState>> cancels_;
    size_t inFlight_ = 0;
    bool stopping_ = false;
    // Touched by the transfer thread only.
    std::map<HttpTransferState*, std::unique_ptr<Transfer>> active_;
    std::thread worker_;
};

}  // namespace Platform
