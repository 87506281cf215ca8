/*
 * Keeps the process's current transfer thread and passes requests to it. Send wraps a request in a
 * shared HttpTransferState, gives the caller an HttpOperation on it and submits the same state to
 * the thread, which is started when there is none. `mutex` guards the thread pointer; submitting
 * and stopping happen after it is released.
 */
#include "platform/http/http_client.h"

#include <mutex>

#include <curl/curl.h>
#include <openssl/ssl.h>

#include "platform/http/http_transfer_thread.h"

namespace Platform {
namespace {

// Owns the transfer thread; its destruction at process exit stops the thread cleanly. OpenSSL and libcurl
// are set up inside the constructor so that their own exit handlers run after this destructor, never while
// the thread still uses them.
struct ClientThread {
    std::mutex mutex;
    std::shared_ptr<HttpTransferThread> thread;

    ClientThread() {
        OPENSSL_init_ssl(0, nullptr);
        curl_global_init(CURL_GLOBAL_DEFAULT);
    }
    ~ClientThread() {
        std::shared_ptr<HttpTransferThread> stopping;
        {
            std::lock_guard lock(mutex);
            stopping.swap(thread);
        }
        // Joins the worker when this is the last reference; libcurl's global cleanup must come
        // after, when no handle is in use.
        stopping.reset();
        curl_global_cleanup();
    }
};

ClientThread& Client() {
    static ClientThread client;
    return client;
}

std::shared_ptr<HttpTransferThread> RunningThread() {
    auto& client = Client();
    std::lock_guard lock(client.mutex);
    if (!client.thread) {
        client.thread = HttpTransferThread::Start();
    }
    // The returned reference keeps the thread alive through the caller's Submit even if Shutdown
    // takes the pointer meanwhile.
    return client.thread;
}

}  // namespace

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request) {
    auto state = std::make_shared<HttpTransferState>();
    // Taken first, because the next line moves the address away.
    state->urlForLog = UrlForLog(request.url);
    state->request = std::move(request);
    auto operation = std::make_shared<HttpOperation>(HttpOperation::Key{}, state);
    RunningThread()->Submit(state);
    return operation;
}

std::shared_ptr<HttpOperation> HttpClient::Get(std::string url, double timeoutSeconds,
                                               std::shared_ptr<CertificateHandler> certificateHandler) {
    HttpRequest request;
    request.url = std::move(url);
    request.timeoutSeconds = timeoutSeconds;
    request.certificateHandler = std::move(certificateHandler);
    return Send(std::move(request));
}

void HttpClient::Shutdown() {
    // Declared outside the lock's scope so that the join happens with the mutex free; a
    // certificate handler calling HttpClient could otherwise block it forever.
    std::shared_ptr<HttpTransferThread> stopping;
    {
        auto& client = Client();
        std::lock_guard lock(client.mutex);
        stopping.swap(client.thread);
    }
}

bool HttpClient::IsRunning() {
    auto& client = Client();
    std::lock_guard lock(client.mutex);
    return client.thread != nullptr;
}

size_t HttpClient::ActiveCount() {
    std::shared_ptr<HttpTransferThread> thread;
    {
        auto& client = Client();
        std::lock_guard lock(client.mutex);
        thread = client.thread;
    }
    return thread ? thread->ActiveCount() : 0;
}

std::string HttpClient::UrlForLog(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    const size_t schemeEnd = url.find("://");
    const size_t authorityStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    const size_t authorityEnd = url.find('/', authorityStart);
    const std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);
    const size_t at = authority.rfind('@');
    if (at == std::string_view::npos) {
        return std::string(url);
    }
    return std::string(url.substr(0, authorityStart)) + std::string(url.substr(authorityStart + at + 1));
}

}  // namespace Platform
