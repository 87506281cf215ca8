/*
 * Collects a script's HTTP request, hands it to HttpClient and reads the answer back. The setters
 * fill request_ until SendWebRequest copies it into a transfer, whose handle operation_ then marks
 * the request as sent: CheckNotSent refuses changes once it is set, and the readers consult it
 * only when IsDone is true. No callback reports the end, so a caller polls. StaticType and
 * DescribeType list the members and result values for the script binding.
 */
#include "platform/engine/web_request.h"

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/type_builder.h"
#include "platform/http/http_client.h"

namespace Platform {
namespace {

// Either character alone counts, so a lone \n is refused just as \r\n is.
bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// Three failures share ConnectionError, so a time-out or a cancelled transfer cannot be told from
// a lost connection by the result alone.
WebRequest::Result ResultOf(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::None:
            return WebRequest::Result::Success;
        case HttpFailure::Protocol:
            return WebRequest::Result::ProtocolError;
        case HttpFailure::DataProcessing:
            return WebRequest::Result::DataProcessingError;
        case HttpFailure::Connection:
        case HttpFailure::Timeout:
        case HttpFailure::Cancelled:
            return WebRequest::Result::ConnectionError;
    }
    // Reached only by a value that no case names; it still reads as a failure, not as success.
    return WebRequest::Result::ConnectionError;
}

}  // namespace

WebRequest::WebRequest(std::string url, std::string method) {
    request_.url = std::move(url);
    request_.method = std::move(method);
    // The engine's requests wait as long as the server takes unless a time-out is set.
    request_.timeoutSeconds = 0;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>(std::move(url), "GET");
}

// The content type passes through SetRequestHeader, so one with a line break throws
// System::ArgumentException and no request is returned. Nothing is sent yet.
std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto request = std::make_shared<WebRequest>(std::move(url), "POST");
    request->SetRequestBody(std::move(body));
    request->SetRequestHeader("Content-Type", contentType);
    return request;
}

// The range is checked before the state, so -1 throws ArgumentOutOfRangeException even on a
// request already sent. The value waits in timeoutSeconds_ and reaches the transfer in
// SendWebRequest.
void WebRequest::SetTimeout(int seconds) {
    if (seconds < 0) {
        throw System::ArgumentOutOfRangeException(
            fmt::format("timeout must not be negative, got {}", seconds));
    }
    CheckNotSent("timeout");
    timeoutSeconds_ = seconds;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    CheckNotSent("header");
    // An empty value is allowed; only the name must hold something.
    if (name.empty() || HasLineBreak(name) || HasLineBreak(value)) {
        throw System::ArgumentException(
            "a header name must not be empty, and no header may hold a line break");
    }
    request_.headers.Set(name, value);
}

void WebRequest::SetRequestBody(std::string body) {
    CheckNotSent("body");
    request_.body = std::move(body);
}

void WebRequest::SendWebRequest() {
    if (operation_ != nullptr) {
        throw System::InvalidOperationException(
            "the request has been sent already; make a new one to send again");
    }
    // A copy goes out, so Url and Method still answer after sending.
    HttpRequest request = request_;
    request.timeoutSeconds = timeoutSeconds_;
    // If Send throws, operation_ stays null and the request still counts as unsent.
    operation_ = HttpClient::Send(std::move(request));
}

// A request never sent reads as InProgress too, since IsDone is false for both. Past that check
// operation_ cannot be null.
WebRequest::Result WebRequest::GetResult() const {
    if (!IsDone()) {
        return Result::InProgress;
    }
    return ResultOf(operation_->Failure());
}

int64_t WebRequest::ResponseCode() const {
    return IsDone() ? operation_->StatusCode() : 0;
}

std::string WebRequest::Error() const {
    return IsDone() ? operation_->Error() : std::string();
}

std::string WebRequest::Text() const {
    return IsDone() ? operation_->Text() : std::string();
}

// Copies the body on each call. Both iterators must come from one string, hence the local: two
// calls of Text would give iterators into different temporaries.
std::vector<uint8_t> WebRequest::Data() const {
    const std::string text = Text();
    return {text.begin(), text.end()};
}

std::optional<std::string> WebRequest::GetResponseHeader(const std::string& name) const {
    if (!IsDone()) {
        return std::nullopt;
    }
    return operation_->GetResponseHeader(name);
}

// operation_ is kept, so an aborted request still counts as sent and cannot be sent again; one not
// yet sent is left as it was.
void WebRequest::Abort() {
    if (operation_ != nullptr) {
        operation_->Cancel();
    }
}

void WebRequest::CheckNotSent(const char* what) const {
    if (operation_ != nullptr) {
        throw System::InvalidOperationException(
            fmt::format("the request's {} cannot change once it is sent", what));
    }
}

// The numbers repeat those of the enum in the header and must change with them.
const TypeInfo& DescribeType(std::type_identity<WebRequest::Result>) {
    static const TypeInfo type =
        DescribeEnum<WebRequest::Result>("Engine.Networking.WebRequest.Result", {{"InProgress", 0},
                                                                                 {"Success", 1},
                                                                                 {"ConnectionError", 2},
                                                                                 {"ProtocolError", 3},
                                                                                 {"DataProcessingError", 4}});
    return type;
}

const TypeInfo& WebRequest::StaticType() {
    using W = WebRequest;
    static const TypeInfo type = TypeBuilder<W>("Engine.Networking.WebRequest")
                                     .Constructor([](std::string url, std::string method) {
                                         return std::make_shared<W>(std::move(url), std::move(method));
                                     })
                                     .Defaults({std::string("GET")})
                                     .Property("url", &W::Url)
                                     .Property("method", &W::Method)
                                     .Property("timeout", &W::Timeout, &W::SetTimeout)
                                     .Property("isDone", &W::IsDone)
                                     .Property("result", &W::GetResult)
                                     .Property("responseCode", &W::ResponseCode)
                                     .Property("error", &W::Error)
                                     .Property("text", &W::Text)
                                     .Property("data", &W::Data)
                                     .StaticMethod("Get", &W::Get)
                                     .StaticMethod("Post", &W::Post)
                                     .Defaults({std::string("application/x-www-form-urlencoded")})
                                     .Method("SetRequestHeader", &W::SetRequestHeader)
                                     .Method("SetRequestBody", &W::SetRequestBody)
                                     .Method("SendWebRequest", &W::SendWebRequest)
                                     .Method("GetResponseHeader",
                                             [](const W& w, std::string name) -> Value {
                                                 // An absent header becomes the empty Value, which
                                                 // differs from the empty string of a header present
                                                 // without text.
                                                 std::optional<std::string> header =
                                                     w.GetResponseHeader(name);
                                                 return header ? Value(std::move(*header)) : Value();
                                             })
                                     .Method("Abort", &W::Abort)
                                     .Method("Dispose", &W::Abort)
                                     .Build();
    return type;
}

}  // namespace Platform
