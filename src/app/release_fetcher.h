// Fetches a published release's files over HTTP for `reelshell check-release`, outside any frame loop:
// several at a time on the HTTP client's transfer thread, waiting for them here.
//
// Threading: the calling thread; it sleeps while the transfers run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace App {

struct FetchedFile {
    std::string url;
    bool ok = false;
    long status = 0;
    std::string body;
    // Why it failed: the HTTP status or the transfer's error.
    std::string error;
    bool NotFound() const { return status == 404; }
};

class ReleaseFetcher {
  public:
    static constexpr size_t IN_FLIGHT = 8;
    // Bundles can be large; the checker holds only IN_FLIGHT of them at once.
    static constexpr size_t MAX_FILE_BYTES = size_t{1} << 30;

    explicit ReleaseFetcher(double timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {}

    FetchedFile Fetch(const std::string& url) const;
    // In the order of `urls`.
    std::vector<FetchedFile> FetchAll(const std::vector<std::string>& urls) const;

  private:
    double timeoutSeconds_;
};

}  // namespace App
