// One HTTP exchange of a headless sign-in client with its identity endpoint, from the client's worker
// thread: JSON out, JSON (or the raw text) back, every failure named by a reason code. Tokens and identity
// values travel only where UrlTransport calls protected, never in a URL's query, and never into a log.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/sdk/sdk_worker.h"

namespace Platform {

enum class IdentityFailure {
    None,
    // The deployment names no endpoint for this service.
    NotConfigured,
    // The endpoint is plain http:// to another machine (or not an address at all).
    InsecureEndpoint,
    // No usable exchange: refused, reset, name or TLS failure, or the worker stopped.
    Connection,
    Timeout,
    // The endpoint answered with a non-2xx status.
    Status,
    // The answer was not the JSON object the service speaks.
    Malformed,
};

const char* IdentityFailureName(IdentityFailure failure);

struct IdentityAnswer {
    IdentityFailure failure = IdentityFailure::None;
    long status = 0;
    // The raw body, also on a non-2xx status.
    std::string text;
    // The body as an object, when it parsed as one.
    nlohmann::json body = nlohmann::json::object();
    bool bodyIsObject = false;

    bool Ok() const { return failure == IdentityFailure::None; }
};

class IdentityExchange {
  public:
    IdentityExchange() = delete;

    // Seconds an exchange may take: the setting "identity_timeout_seconds" (default 15, at least 0.1).
    static double TimeoutSeconds();

    // POSTs `body` as JSON to baseUrl + path and reads a JSON object back. `bearer`, when not empty, goes in
    // the Authorization header.
    static IdentityAnswer PostJson(const SdkWorker& worker, const std::string& baseUrl,
                                   const std::string& path, const nlohmann::json& body,
                                   const std::string& bearer = "");
    // Any method; the answer's text is kept whatever it is, and `body` is filled when it is a JSON object.
    static IdentityAnswer Send(const SdkWorker& worker, const std::string& method, const std::string& url,
                               const std::string& body, const std::string& bearer = "");
};

}  // namespace Platform
