// What to send: the description a caller fills in and hands to HttpClient::Send.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/http/certificate_handler.h"
#include "platform/http/http_headers.h"

namespace Platform {

struct HttpRequest {
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 30;
    static constexpr double DEFAULT_CONNECT_TIMEOUT_SECONDS = 10;
    static constexpr size_t DEFAULT_MAX_RESPONSE_BYTES = size_t{64} * 1024 * 1024;

    // "GET", "POST", "HEAD" or any other token ("PUT", "DELETE" ...).
    std::string method = "GET";
    // An http:// or https:// address; other schemes are refused.
    std::string url;
    // Sent as given. Nothing is added but Host, Content-Length and an empty Expect (no 100-continue wait);
    // a body without a Content-Type field goes without one.
    HttpHeaders headers;
    // The raw request body. Sent for every method except a GET or HEAD with an empty body.
    std::string body;
    // The whole transfer must finish within this; 0 means no limit.
    double timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;
    // Limit for establishing the connection (TCP and TLS); 0 means the default.
    double connectTimeoutSeconds = 0;
    // Answers whose body grows past this fail with HttpFailure::DataProcessing.
    size_t maxResponseBytes = DEFAULT_MAX_RESPONSE_BYTES;
    // Consulted after the standard verification of an https:// server; see CertificateHandler.
    std::shared_ptr<CertificateHandler> certificateHandler;
    // A PEM file of CA certificates trusted IN ADDITION to the system store, e.g. a test CA. Empty: the
    // deployment setting "http_extra_ca_file" when set. Verification itself can never be turned off.
    std::string extraCaFile;
};

}  // namespace Platform
