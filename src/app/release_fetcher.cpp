/*
 * Downloads a batch of URLs by keeping up to IN_FLIGHT operations running and polling them from
 * the calling thread until none is left. Each finished operation is turned into a FetchedFile and
 * stored at its URL's index, so the order of completion does not matter. A failed transfer is
 * recorded in its own entry and the others go on.
 */
#include "app/release_fetcher.h"

#include <chrono>
#include <memory>
#include <thread>

#include "platform/http/http_client.h"

namespace App {
namespace {

constexpr auto POLL_INTERVAL = std::chrono::milliseconds(2);

FetchedFile Outcome(const std::string& url, const Platform::HttpOperation& operation) {
    FetchedFile file;
    file.url = url;
    file.ok = operation.Succeeded();
    file.status = operation.StatusCode();
    if (file.ok) {
        file.body = operation.Text();
    } else {
        file.error =
            operation.StatusCode() > 0 ? "HTTP " + std::to_string(operation.StatusCode()) : operation.Error();
    }
    return file;
}

}  // namespace

FetchedFile ReleaseFetcher::Fetch(const std::string& url) const {
    return FetchAll({url}).front();
}

std::vector<FetchedFile> ReleaseFetcher::FetchAll(const std::vector<std::string>& urls) const {
    std::vector<FetchedFile> files(urls.size());
    std::vector<std::pair<size_t, std::shared_ptr<Platform::HttpOperation>>> running;
    size_t next = 0;
    while (next < urls.size() || !running.empty()) {
        while (next < urls.size() && running.size() < IN_FLIGHT) {
            Platform::HttpRequest request;
            request.url = urls[next];
            request.timeoutSeconds = timeoutSeconds_;
            request.maxResponseBytes = MAX_FILE_BYTES;
            running.emplace_back(next++, Platform::HttpClient::Send(std::move(request)));
        }
        // Erasing finished entries frees slots for the next pass: with 10 URLs, 8 start at once
        // and the ninth waits for the first erase.
        std::erase_if(running, [&](const auto& entry) {
            if (!entry.second->IsDone()) {
                return false;
            }
            files[entry.first] = Outcome(urls[entry.first], *entry.second);
            return true;
        });
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    return files;
}

}  // namespace App
