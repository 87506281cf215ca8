// Fire-and-forget JSON posts to outside services (the analytics collector among them), with an optional
// authorization token and immediate retries. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/routine.h"
#include "platform/http/http_request.h"

namespace Framework::Network {

class WebRequest {
  public:
    WebRequest() = delete;

    // Posts `content` to `url` once on the game host's routine runner and forgets the outcome. An empty
    // URL does nothing. Logs "HttpPost: " and the URL without its query.
    static void HttpPost(const std::string& url, const std::string& token, const std::string& content);

    // Tries the post up to 1 + retryCount times, the next attempt at once after a failure (a negative count
    // still makes one attempt). On the first success the callback (when set) receives the response body;
    // when every attempt failed it receives nullptr. Each attempt has the HTTP client's default time-out
    // (HttpRequest::DEFAULT_TIMEOUT_SECONDS). Stopping the routine, or destroying its owner, cancels the
    // request in flight and calls nothing.
    static Platform::Routine HttpPostRoutine(std::string url, std::string token, std::string content,
                                             int retryCount,
                                             std::function<void(const std::string* body)> callback);

    // The request one attempt sends: POST, "Content-Type: application/json", "Authorization" = the token
    // unchanged when it is not empty, and the standard certificate check.
    static Platform::HttpRequest MakePostRequest(const std::string& url, const std::string& token,
                                                 const std::string& content);
};

}  // namespace Framework::Network
