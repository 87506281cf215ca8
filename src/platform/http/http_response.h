// The outcome of one HTTP transfer: status, headers, body and, when it did not succeed, why.
#pragma once

#include <span>
#include <string>

#include "platform/http/http_headers.h"

namespace Platform {

enum class HttpFailure {
    None,
    // No usable exchange: name resolution, connect, TLS (including a refused certificate), send or receive.
    Connection,
    // The server answered, but not with a 2xx status (the status and body are still there), or its answer
    // broke HTTP.
    Protocol,
    // The request's time-out passed.
    Timeout,
    // The request was disposed or the client shut down before it finished.
    Cancelled,
    // The answer could not be taken in, e.g. it was larger than the request's limit.
    DataProcessing,
};

struct HttpResponse {
    // 0 when no status line arrived.
    long statusCode = 0;
    HttpHeaders headers;
    // The raw body bytes (also on a non-2xx answer); text callers read it as UTF-8.
    std::string body;
    HttpFailure failure = HttpFailure::None;
    // A short reason for people; empty on success. Never holds the request's query.
    std::string error;

    bool Succeeded() const { return failure == HttpFailure::None; }
    std::span<const uint8_t> Bytes() const {
        return {reinterpret_cast<const uint8_t*>(body.data()), body.size()};
    }
};

}  // namespace Platform
