/*
 * Builds JSON POST requests and sends them from a coroutine that tries again at once after a
 * failure. The fire-and-forget entry hands that coroutine to the game manager with no retries and
 * no callback, so its outcome is dropped. Each attempt builds a fresh request, certificate handler
 * included.
 */
#include "network/web_request.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "boot/my_game_manager.h"
#include "network/game_certificate_handler.h"
#include "platform/http/http_client.h"
#include "util/logger.h"

namespace Framework::Network {

void WebRequest::HttpPost(const std::string& url, const std::string& token, const std::string& content) {
    if (url.empty()) {
        return;
    }
    Logger::Log("HttpPost: " + Platform::HttpClient::UrlForLog(url));
    Core::MyGameManager::RunRoutine(HttpPostRoutine(url, token, content, 0, nullptr));
}

Platform::HttpRequest WebRequest::MakePostRequest(const std::string& url, const std::string& token,
                                                  const std::string& content) {
    Platform::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = content;
    request.certificateHandler = std::make_shared<GameCertificateHandler>();
    request.headers.Set("Content-Type", "application/json");
    if (!token.empty()) {
        request.headers.Set("Authorization", token);
    }
    return request;
}

// The strings and the callback are taken by value because the coroutine outlives the call that
// starts it; references could dangle after the first suspension.
Platform::Routine WebRequest::HttpPostRoutine(std::string url, std::string token, std::string content,
                                              int retryCount,
                                              std::function<void(const std::string* body)> callback) {
    // A retryCount of 2 gives 3 attempts; -3 is raised to 0 and gives 1.
    const int attempts = std::max(retryCount, 0) + 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // Held only by this frame: abandoning the routine destroys it, which aborts the transfer.
        std::shared_ptr<Platform::HttpOperation> request =
            Platform::HttpClient::Send(MakePostRequest(url, token, content));
        auto done = request->UntilDone();  // a named awaiter: see the note in routine.h
        co_await done;
        if (request->Succeeded()) {
            const std::string body = request->Text();
            // The body is already held in a local, so the operation can be let go before the
            // callback runs.
            request.reset();
            if (callback) {
                // The pointer is to a local of this frame, so a callback that needs the body later
                // must copy it.
                callback(&body);
            }
            co_return;
        }
    }
    if (callback) {
        callback(nullptr);
    }
}

}  // namespace Framework::Network
