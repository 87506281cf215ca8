// A script's HTTP request in the engine's shape ("Engine.Networking.WebRequest"): made by Get or Post (or
// the constructor), given headers and a time-out, sent once, then polled once per frame until IsDone; the
// answer's status, headers and body stay readable afterwards. It goes through HttpClient, so the client's
// rules hold: peers are always verified, redirects are not followed, a non-2xx answer is a protocol error.
// Dropping the last reference aborts a transfer still running. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/http/http_operation.h"
#include "platform/http/http_request.h"

namespace Platform {

class TypeInfo;

class WebRequest {
  public:
    // The outcome, with the engine's numeric values.
    enum class Result : int {
        InProgress = 0,
        Success = 1,
        ConnectionError = 2,
        ProtocolError = 3,
        DataProcessingError = 4,
    };

    WebRequest(std::string url, std::string method);

    static const TypeInfo& StaticType();

    static std::shared_ptr<WebRequest> Get(std::string url);
    // The body as given, with its Content-Type header.
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);

    const std::string& Url() const { return request_.url; }
    const std::string& Method() const { return request_.method; }
    // Whole seconds for the whole transfer; 0 means no limit. Negative throws
    // System::ArgumentOutOfRangeException.
    int Timeout() const { return timeoutSeconds_; }
    void SetTimeout(int seconds);
    // Before sending only (System::InvalidOperationException after). A name that is empty or a name or
    // value with a line break throws System::ArgumentException: it would smuggle extra header lines.
    void SetRequestHeader(const std::string& name, const std::string& value);
    void SetRequestBody(std::string body);

    // Starts the transfer; a request is sent once (System::InvalidOperationException the second time).
    void SendWebRequest();
    bool IsSent() const { return operation_ != nullptr; }
    bool IsDone() const { return operation_ != nullptr && operation_->IsDone(); }
    Result GetResult() const;
    // 0 until a status line arrived.
    int64_t ResponseCode() const;
    // Why the request failed; empty while running and on success.
    std::string Error() const;
    // The body received; empty until done.
    std::string Text() const;
    std::vector<uint8_t> Data() const;
    // The first response header of that name (ignoring case); nothing when absent or not done.
    std::optional<std::string> GetResponseHeader(const std::string& name) const;
    // Ends a running transfer as a connection error; harmless when done or never sent.
    void Abort();

  private:
    void CheckNotSent(const char* what) const;
    HttpRequest request_;
    int timeoutSeconds_ = 0;
    std::shared_ptr<HttpOperation> operation_;
};

const TypeInfo& DescribeType(std::type_identity<WebRequest::Result>);

}  // namespace Platform
