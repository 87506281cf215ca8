// The caller's handle on one HTTP request in flight: poll IsDone() once per frame, then read the result.
// Dropping the last reference (or calling Cancel) aborts the transfer; once that returns, nothing of the
// request runs any more, the certificate handler included.
//
//   auto request = HttpClient::Send(std::move(description));
//   co_await request->UntilDone();
//   if (request->Succeeded()) { Use(request->Text()); }
//
// Threading: use a handle from one thread at a time (the main thread, as a rule); the transfer itself runs
// on the client's transfer thread.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/routine.h"
#include "platform/http/http_response.h"
#include "platform/http/http_transfer_state.h"

namespace Platform {

class HttpOperation {
  public:
    // Only HttpClient makes handles.
    class Key {
        friend class HttpClient;
        Key() = default;
    };
    HttpOperation(Key, std::shared_ptr<HttpTransferState> state) : state_(std::move(state)) {}
    ~HttpOperation();
    HttpOperation(const HttpOperation&) = delete;
    HttpOperation& operator=(const HttpOperation&) = delete;

    bool IsDone() const { return state_->done.load(std::memory_order_acquire); }
    // The whole outcome; throws System::InvalidOperationException before IsDone().
    const HttpResponse& Result() const;

    bool Succeeded() const { return Result().Succeeded(); }
    HttpFailure Failure() const { return Result().failure; }
    const std::string& Error() const { return Result().error; }
    long StatusCode() const { return Result().statusCode; }
    const HttpHeaders& ResponseHeaders() const { return Result().headers; }
    std::optional<std::string> GetResponseHeader(std::string_view name) const {
        return Result().headers.Get(name);
    }
    const std::string& Text() const { return Result().body; }

    // Aborts the transfer when it has not finished; it then ends as HttpFailure::Cancelled. Blocks only
    // until the transfer thread has let go of the request, which it does at once.
    void Cancel();

    // A routine wait that ends in the first frame after the request finished.
    WaitUntil UntilDone() const;
    // Blocks the calling thread (never the main thread: it has UntilDone) until the request finished or
    // `limit` passed; true when it finished.
    bool Wait(std::chrono::milliseconds limit) const;

    const std::string& UrlForLog() const { return state_->urlForLog; }

  private:
    std::shared_ptr<HttpTransferState> state_;
};

}  // namespace Platform
