// A real HTTP/1.1 server on 127.0.0.1 and a free port, for tests of HTTP clients: per-path canned answers,
// connections that never answer or close at once, optional TLS with a throw-away CA, and a record of every
// request received.
//
//   TestSupport::HttpTestServer server;                       // plain HTTP; HttpTestServer({.tls = true})
//   for TLS server.SetResponse("/collect", {.status = 200, .headers = {{"X-Id", "7"}}, .body = "ok"});
//   server.SetBehaviour("/hang", TestSupport::HttpTestBehaviour::NeverAnswer);
//   ... client posts to server.Url("/collect?x=1") ...
//   ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(5)));
//   EXPECT_EQ(server.Requests()[0].Header("content-type"), "application/json");
//
// Threading: one accept thread and one thread per connection; every public member is safe from any thread.
// Each connection serves one request and is then closed by the server ("Connection: close"), so a client
// never sees a half-reused connection. The destructor stops accepting, wakes and closes every connection
// (held ones included) and joins all threads; it never waits for a client.
//
// Routes are matched on the path without its query; a path without a route gets the default response
// (404 with body "not found" unless SetDefaultResponse changed it). Requests are recorded as soon as their
// head and body have been read, before the answer is chosen, in every behaviour.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace TestSupport {

struct HttpTestResponse {
    int status = 200;
    // Sent as given, in order. Content-Length and Connection are added by the server.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Time the server waits (interruptibly) after reading the request, before it answers.
    std::chrono::milliseconds delay{0};
};

enum class HttpTestBehaviour {
    // Answer with the route's response.
    Respond,
    // Read the request, then hold the connection open without a byte of answer until the client closes it
    // (counted by PeerClosedCount) or the server stops.
    NeverAnswer,
    // Read the request, then close the connection without answering.
    CloseWithoutAnswer,
    // Answer 200 without a Content-Length and send body bytes ("x" repeated) until the client closes.
    EndlessBody,
};

struct HttpTestRequest {
    std::string method;
    // The request target as sent: the path with its query.
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The target without its query.
    std::string Path() const;
    // The first header of that name, ignoring case; nothing when absent.
    std::optional<std::string> Header(const std::string& name) const;
};

struct HttpTestServerOptions {
    bool tls = false;
    // Names (DNS or IP addresses) the TLS certificate is issued for. A client reaching the server by another
    // name must refuse it.
    std::vector<std::string> certificateHosts{"localhost"};
};

class HttpTestServer {
  public:
    explicit HttpTestServer(HttpTestServerOptions options = {});
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    uint16_t Port() const { return port_; }
    bool IsTls() const { return options_.tls; }
    // "http://127.0.0.1:<port>" + pathAndQuery; with TLS "https://<host>:<port>" where host defaults to the
    // first certificate host, so that the name matches.
    std::string Url(const std::string& pathAndQuery = "/") const;
    std::string Url(const std::string& pathAndQuery, const std::string& host) const;
    // The CA that signed the TLS certificate (PEM); add it as extra trust to accept the server. Empty
    // without TLS.
    std::filesystem::path CaFile() const;

    void SetResponse(const std::string& path, HttpTestResponse response);
    void SetBehaviour(const std::string& path, HttpTestBehaviour behaviour);
    void SetDefaultResponse(HttpTestResponse response);
    void SetDefaultBehaviour(HttpTestBehaviour behaviour);

    std::vector<HttpTestRequest> Requests() const;
    size_t RequestCount() const;
    // Waits on a condition (never a fixed sleep) until at least `count` requests were recorded; false when
    // `limit` passed first.
    bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;

    // Connections accepted so far (a refused TLS handshake counts too).
    size_t ConnectionCount() const;
    // Connections that the client closed while the server was still reading the request, holding it
    // (NeverAnswer), delaying or streaming an endless body.
    size_t PeerClosedCount() const;
    bool WaitForPeerClosed(size_t count, std::chrono::milliseconds limit) const;
    // Connections whose TLS handshake failed (the client refused the certificate).
    size_t HandshakeFailureCount() const;
    bool WaitForHandshakeFailures(size_t count, std::chrono::milliseconds limit) const;

  private:
    class Connection;
    struct Route {
        HttpTestBehaviour behaviour = HttpTestBehaviour::Respond;
        HttpTestResponse response;
    };

    void AcceptLoop();
    void Serve(int socket);
    void ServeRequest(Connection& connection);
    Route RouteFor(const std::string& path) const;
    bool WaitFor(const size_t& counter, size_t count, std::chrono::milliseconds limit) const;
    void Bump(size_t& counter);
    bool Stopping() const;

    HttpTestServerOptions options_;
    std::unique_ptr<TempDir> certificateDir_;
    std::filesystem::path caFile_;
    std::shared_ptr<void> tlsContext_;  // SSL_CTX, shared by the connection threads
    int listenSocket_ = -1;
    // Written once to wake every poll() of the server when it stops.
    int stopPipe_[2] = {-1, -1};
    uint16_t port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, Route> routes_;
    Route defaultRoute_;
    std::vector<HttpTestRequest> requests_;
    size_t connections_ = 0;
    size_t peerClosed_ = 0;
    size_t handshakeFailures_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> connectionThreads_;
    std::thread acceptThread_;
};

}  // namespace TestSupport
