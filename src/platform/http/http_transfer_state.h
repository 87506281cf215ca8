// What an HttpOperation (main thread) and the transfer thread share about one request (client internal).
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/http/http_request.h"
#include "platform/http/http_response.h"

namespace Platform {

class HttpTransferThread;

struct HttpTransferState {
    HttpRequest request;
    // The address as logs may show it (no query, no credentials).
    std::string urlForLog;
    // Written by the thread that completes the request before `done` is set, read only after it is seen.
    HttpResponse result;
    std::atomic<bool> done{false};
    std::weak_ptr<HttpTransferThread> thread;
};

}  // namespace Platform
