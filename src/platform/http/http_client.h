// The process's HTTP client: sends requests on one transfer thread (libcurl's multi interface) and hands
// back a handle that the main thread polls once per frame.
//
//   HttpRequest get;
//   get.url = root + "/Android/version.json?t=" + stamp;
//   get.timeoutSeconds = 10;
//   get.certificateHandler = std::make_shared<GameCertificateHandler>();
//   auto request = HttpClient::Send(std::move(get));
//   co_await request->UntilDone();
//   request->GetResponseHeader("src_country");   // names ignore case
//
// Rules every request follows:
// - The transfer thread starts with the first Send and stops at Shutdown or at process exit; requests still
//   running then end as HttpFailure::Cancelled.
// - TLS peers are always verified against the system's CA store with their host name; a request or the
//   deployment setting "http_extra_ca_file" may only ADD a trust anchor (a PEM file), e.g. for a test CA.
// - Redirects are not followed: a 3xx answer is a Protocol failure whose status and Location are readable.
// - A non-2xx answer is a Protocol failure; status, headers and body are still there.
// - A body larger than the request's maxResponseBytes (64 MiB by default) is refused as DataProcessing.
// - A request that cannot be sent (bad address or scheme, a header with a line break) ends at once as a
//   Connection failure with the reason in Error().
// - The client logs nothing itself; whoever logs an address uses UrlForLog, never the full URL, since
//   tokens travel in queries.
// All members are safe from any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/http/http_operation.h"
#include "platform/http/http_request.h"

namespace Platform {

class HttpClient {
  public:
    HttpClient() = delete;

    static std::shared_ptr<HttpOperation> Send(HttpRequest request);
    // A GET with the default limits.
    static std::shared_ptr<HttpOperation> Get(std::string url,
                                              double timeoutSeconds = HttpRequest::DEFAULT_TIMEOUT_SECONDS,
                                              std::shared_ptr<CertificateHandler> certificateHandler = {});

    // Stops the transfer thread (cancelling what runs); the next Send starts a new one.
    static void Shutdown();
    static bool IsRunning();
    // Requests sent and not finished yet.
    static size_t ActiveCount();

    // The address without its query, fragment and user credentials: the only form of a URL fit for a log.
    static std::string UrlForLog(std::string_view url);
};

}  // namespace Platform
