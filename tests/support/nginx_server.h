// A real nginx on 127.0.0.1 serving a directory, as the CDN of update tests: its own process on a free port,
// its config, logs and temporary files in a temporary directory of its own, an access log of every request
// (status, Range header, body bytes sent, whether the answer was complete), and optionally a per-connection
// rate limit so that a test can catch a download in the middle.
//
//   TestSupport::NginxServer cdn(releaseDir, {.limitRate = 256 * 1024});
//   ... client fetches cdn.Url("/Android/version.json") ...
//   EXPECT_EQ(cdn.Requests("/Android/" + file).back().status, 206);
//
// nginx is a dependency of the tests (scripts/install-deps.sh): a missing nginx, or one that does not
// answer within a few seconds, throws std::runtime_error with the reason. The destructor stops it
// (SIGTERM, then SIGKILL when it does not end) and reaps it. Files under the root may change while it
// runs; nginx keeps no cache of them. Threading: for the thread that created it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace TestSupport {

struct NginxOptions {
    // 0: a free port. A given port is taken as it is (to restart a server where a client expects it).
    uint16_t port = 0;
    // Bytes per second for each connection's answer; 0: unlimited.
    int64_t limitRate = 0;
};

struct NginxRequest {
    std::string method;
    // Decoded path without the query.
    std::string path;
    std::string query;
    int status = 0;
    // The Range header as sent, empty when there was none.
    std::string range;
    int64_t bodyBytes = 0;
    // False when the connection ended before the whole answer was sent (a client that went away).
    bool completed = false;
};

class NginxServer {
  public:
    explicit NginxServer(std::filesystem::path root, NginxOptions options = {});
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    uint16_t Port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path = "") const;
    // Every request logged so far, in order (nginx logs a request when its answer ends).
    std::vector<NginxRequest> Requests() const;
    std::vector<NginxRequest> Requests(const std::string& path) const;
    // The requests of `path` (of every path when empty) once at least `count` of them are logged, or as
    // many as there are after `limit`. nginx logs a request when its answer has ended, which the client may
    // see first.
    std::vector<NginxRequest> WaitForRequests(
        const std::string& path, size_t count,
        std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    // Stops the server now; the access log stays readable.
    void Stop();

    // The nginx program: $REELSHELL_NGINX, or "nginx" on PATH or in the sbin folders.
    static std::filesystem::path Executable();

  private:
    bool StartOn(uint16_t port, std::string& failure);
    void WriteConfig(uint16_t port) const;
    bool WaitUntilAnswering(std::string& failure);

    std::filesystem::path root_;
    NginxOptions options_;
    TempDir work_;
    uint16_t port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace TestSupport
