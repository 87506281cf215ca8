// A plain HTTP/1.1 file server on 127.0.0.1 and a free port that misbehaves on request, byte by byte, for
// tests of the download engine: honours "Range: bytes=N-" (206, or 416 past the end) unless told to ignore
// it, and can stall after N bytes, reset the connection (RST) after N bytes, end the body early, send wrong
// bytes, answer a range from another offset than the one asked, answer an error status with a body, drip the
// body slowly, or hold every answer until released.
//
//   TestSupport::FaultHttpServer server;
//   server.SetFile("/a.u", bytes);
//   server.SetFault("/a.u", {.kind = TestSupport::FaultKind::ResetAfter, .bytes = 1000, .times = 1});
//   ... download server.Url("/a.u") ...
//   EXPECT_EQ(server.Requests("/a.u")[1].range, "bytes=1000-");
//
// Threading: one accept thread and one thread per connection; every public member is safe from any thread.
// Each connection serves one request ("Connection: close"). The destructor wakes every waiting connection
// and joins all threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

enum class FaultKind {
    None,
    // Send the head and `bytes` body bytes, then send nothing more until the client gives up.
    StallAfter,
    // Send `bytes` body bytes, then abort the connection with a reset (SO_LINGER 0).
    ResetAfter,
    // Announce the full length, send `bytes` body bytes, then close normally.
    TruncateAfter,
    // Send the right length of wrong bytes (every byte inverted).
    WrongBytes,
    // Answer `status` with `body` instead of the file.
    Status,
    // Answer 200 with the whole file even when a range was asked for.
    IgnoreRange,
    // Send the body `dripBytes` at a time, `dripInterval` apart.
    SlowDrip,
    // Answer 206 with the file from byte `bytes` on (and a Content-Range that says so), whatever range was
    // asked for, or none.
    WrongRangeStart,
};

struct Fault {
    FaultKind kind = FaultKind::None;
    size_t bytes = 0;
    int status = 500;
    std::string body;
    size_t dripBytes = 1;
    std::chrono::milliseconds dripInterval{5};
    // The fault applies to this many further requests of its path, then the file is served normally;
    // negative: to every request.
    int times = -1;
};

struct FaultRequest {
    std::string path;
    // The Range header as sent, empty when there was none.
    std::string range;
};

class FaultHttpServer {
  public:
    FaultHttpServer();
    ~FaultHttpServer();
    FaultHttpServer(const FaultHttpServer&) = delete;
    FaultHttpServer& operator=(const FaultHttpServer&) = delete;

    uint16_t Port() const { return port_; }
    std::string Url(const std::string& path) const;

    void SetFile(const std::string& path, std::string content);
    void SetFault(const std::string& path, Fault fault);
    // While held, every request is read and recorded and then waits, unanswered, until Release.
    void Hold();
    void Release();

    std::vector<FaultRequest> Requests() const;
    std::vector<FaultRequest> Requests(const std::string& path) const;
    size_t RequestCount() const;
    // Waits on a condition (never a fixed sleep); false when `limit` passed first.
    bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;
    // Waits until `count` answers have been sent whole and their connections closed.
    bool WaitForAnswers(size_t count, std::chrono::milliseconds limit) const;
    // Largest number of requests that were being answered (or held) at the same time. An answer counts
    // from its request until just before its last byte is sent (or the connection ends without it), so
    // that the next request of a client that waits for each answer never overlaps it.
    size_t PeakConcurrent() const;

  private:
    struct Answer;
    void AcceptLoop();
    void Serve(int socket);
    Answer Choose(const std::string& path, const std::string& range);
    // `leave` is called once the answer stops counting as concurrent (see PeakConcurrent).
    void Send(int socket, const Answer& answer, const std::function<void()>& leave);
    bool WaitStopOrPeer(int socket, int timeoutMs) const;
    bool Stopping() const;

    int listenSocket_ = -1;
    int stopPipe_[2] = {-1, -1};
    uint16_t port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, std::string> files_;
    std::map<std::string, Fault> faults_;
    std::vector<FaultRequest> requests_;
    size_t active_ = 0;
    size_t answered_ = 0;
    size_t peak_ = 0;
    bool held_ = false;
    bool stopping_ = false;
    std::vector<std::thread> connectionThreads_;
    std::thread acceptThread_;
};

}  // namespace TestSupport
