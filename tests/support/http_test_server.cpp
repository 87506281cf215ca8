/*
 * Runs a small HTTP or HTTPS server on loopback, with one accept thread and one thread per
 * connection, which serves a single request. Serve does the handshake; ServeRequest reads and
 * parses the request, copies the route for its path, logs the request and acts out the route's
 * behaviour. Routes, log and counters are shared under mutex_, and changed_ tells waiting tests
 * that the log or a counter they watch has grown. Sockets are non-blocking and their waits go
 * through poll together with the stop pipe, whose byte is never read, so a single write ends them
 * all and the destructor can join.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "support/test_certificates.h"

namespace TestSupport {
namespace {

// Checked before each read, so while a head is collected the buffer can pass this by up to one 16
// KiB chunk.
constexpr size_t MAX_HEAD_BYTES = 64 * 1024;
constexpr size_t MAX_BODY_BYTES = 32 * 1024 * 1024;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

const char* ReasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 413:
            return "Payload Too Large";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

void SetNonBlocking(int socket) {
    const int flags = fcntl(socket, F_GETFL, 0);
    fcntl(socket, F_SETFL, flags | O_NONBLOCK);
}

struct SslContextFree {
    void operator()(void* context) const { SSL_CTX_free(static_cast<SSL_CTX*>(context)); }
};

std::shared_ptr<void> MakeTlsContext(const TestCertificates& certificates) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr) {
        throw std::runtime_error("HttpTestServer: SSL_CTX_new failed");
    }
    // Ownership is taken before the files are loaded, so the throw below frees the context.
    std::shared_ptr<void> owner(context, SslContextFree{});
    if (SSL_CTX_use_certificate_file(context, certificates.CertificateFile().c_str(), SSL_FILETYPE_PEM) !=
            1 ||
        SSL_CTX_use_PrivateKey_file(context, certificates.KeyFile().c_str(), SSL_FILETYPE_PEM) != 1) {
        throw std::runtime_error("HttpTestServer: loading the test certificate failed");
    }
    return owner;
}

}  // namespace

std::string HttpTestRequest::Path() const {
    return target.substr(0, target.find('?'));
}

// Header names are case-insensitive in HTTP, so both sides are lowered. When a name was sent
// twice, the first value wins.
std::optional<std::string> HttpTestRequest::Header(const std::string& name) const {
    const std::string wanted = Lower(name);
    for (const auto& [key, value] : headers) {
        if (Lower(key) == wanted) {
            return value;
        }
    }
    return std::nullopt;
}

// One accepted socket, plain or TLS, driven non-blocking so that every wait can also be woken by the stop
// pipe.
class HttpTestServer::Connection {
  public:
    // Ready also covers a hang-up while reading, which the following read then sees as the end.
    // Stopped also covers a poll that failed.
    enum class Wait { Ready, PeerClosed, Stopped, TimedOut };

    // Takes over the socket and closes it in the destructor; the stop descriptor is only borrowed.
    // A null context means plain HTTP.
    Connection(int socket, int stopFd, SSL_CTX* tls) : socket_(socket), stopFd_(stopFd) {
        SetNonBlocking(socket_);
        if (tls != nullptr) {
            ssl_ = SSL_new(tls);
            SSL_set_fd(ssl_, socket_);
        }
    }
    ~Connection() {
        if (ssl_ != nullptr) {
            // SSL_free does not close a socket that was given by SSL_set_fd, hence the separate
            // close below.
            SSL_free(ssl_);
        }
        close(socket_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // On a non-blocking socket SSL_accept may need several rounds. A failure that only asks for
    // more input or room is waited out and tried again; any other failure, or a stop, returns
    // false.
    bool Handshake() {
        if (ssl_ == nullptr) {
            return true;
        }
        for (;;) {
            const int result = SSL_accept(ssl_);
            if (result == 1) {
                return true;
            }
            if (!WaitForTls(SSL_get_error(ssl_, result))) {
                // OpenSSL keeps errors in a queue per thread, and SSL_get_error looks at it, so
                // leftovers would distort later results.
                ERR_clear_error();
                return false;
            }
        }
    }

    // Bytes read; 0 when the peer closed; negative on error or stop.
    long Read(char* buffer, size_t size) {
        for (;;) {
            if (ssl_ != nullptr) {
                const int result = SSL_read(ssl_, buffer, static_cast<int>(size));
                if (result > 0) {
                    return result;
                }
                const int error = SSL_get_error(ssl_, result);
                // A proper TLS close and a connection cut off without one both count as the
                // client's end. Some OpenSSL releases report the second as a system call error
                // with errno 0, others as an SSL error with the unexpected-EOF reason.
                if (error == SSL_ERROR_ZERO_RETURN || (error == SSL_ERROR_SYSCALL && errno == 0) ||
                    (error == SSL_ERROR_SSL &&
                     ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING)) {
                    ERR_clear_error();
                    return 0;
                }
                if (!WaitForTls(error)) {
                    ERR_clear_error();
                    // A stop must not look like a client that closed, so 0 is returned only when
                    // peerGone_ says so.
                    return peerGone_ ? 0 : -1;
                }
                continue;
            }
            const ssize_t result = recv(socket_, buffer, size, 0);
            if (result >= 0) {
                return result;
            }
            if (errno == ECONNRESET) {
                return 0;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                return -1;
            }
            if (Poll(POLLIN, -1) != Wait::Ready) {
                return peerGone_ ? 0 : -1;
            }
        }
    }

    bool WriteAll(const char* data, size_t size) {
        while (size > 0) {
            const long written = WriteSome(data, size);
            if (written < 0) {
                return false;
            }
            data += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    // Waits for the peer to close (true) or the server to stop or `limit` to pass (false; limit < 0: none).
    Wait WaitForClose(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        char sink[4096];
        for (;;) {
            int timeout = -1;
            if (limit.count() >= 0) {
                // Recomputed in every round, so that a client which keeps sending cannot stretch
                // the limit.
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) {
                    return Wait::TimedOut;
                }
                timeout = static_cast<int>(left.count());
            }
            const Wait wait = Poll(POLLIN, timeout);
            if (wait != Wait::Ready) {
                return wait;
            }
            // Anything the client still sends is discarded; only the end matters.
            const ssize_t result = recv(socket_, sink, sizeof sink, 0);
            // The read is from the raw socket even under TLS, so records such as a close alert are
            // dropped undecoded and only the end or failure of the TCP connection counts.
            if (result == 0 || (result < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                return Wait::PeerClosed;
            }
        }
    }

    // Ends the sending side in order: first the TLS close alert, then the TCP half-close. The
    // other way round, the alert could no longer be sent.
    void Finish() {
        if (ssl_ != nullptr) {
            SSL_shutdown(ssl_);
        }
        shutdown(socket_, SHUT_WR);
    }

    bool PeerGone() const { return peerGone_; }

  private:
    // Returns how much was accepted, which may be less than size, or -1 when the client is gone,
    // the server stops or the socket fails; peerGone_ tells the first apart.
    long WriteSome(const char* data, size_t size) {
        for (;;) {
            if (ssl_ != nullptr) {
                // SSL_write takes an int, so one call gets at most 1 MiB and WriteAll brings the
                // rest. After a wait the loop repeats the call with the same data and size, as
                // OpenSSL requires by default.
                const int result = SSL_write(ssl_, data, static_cast<int>(std::min<size_t>(size, 1 << 20)));
                if (result > 0) {
                    return result;
                }
                if (!WaitForTls(SSL_get_error(ssl_, result))) {
                    ERR_clear_error();
                    return -1;
                }
                continue;
            }
            const ssize_t result = send(socket_, data, size, MSG_NOSIGNAL);
            if (result >= 0) {
                return result;
            }
            if (errno == EPIPE || errno == ECONNRESET) {
                peerGone_ = true;
                return -1;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                return -1;
            }
            if (Poll(POLLOUT, -1) != Wait::Ready) {
                return -1;
            }
        }
    }

    // The direction to wait for comes from OpenSSL, not from the call in progress: a read may have
    // to send protocol data first, and a write may have to receive some.
    bool WaitForTls(int error) {
        if (error == SSL_ERROR_WANT_READ) {
            return Poll(POLLIN, -1) == Wait::Ready;
        }
        if (error == SSL_ERROR_WANT_WRITE) {
            return Poll(POLLOUT, -1) == Wait::Ready;
        }
        if (error == SSL_ERROR_SYSCALL && (errno == EPIPE || errno == ECONNRESET || errno == 0)) {
            peerGone_ = true;
        }
        return false;
    }

    Wait Poll(short events, int timeoutMs) {
        pollfd fds[2] = {{socket_, events, 0}, {stopFd_, POLLIN, 0}};
        for (;;) {
            const int result = poll(fds, 2, timeoutMs);
            if (result < 0 && errno == EINTR) {
                continue;
            }
            if (result == 0) {
                return Wait::TimedOut;
            }
            // Looked at before the socket, so a stop wins even when the client is ready as well.
            if (result < 0 || fds[1].revents != 0) {
                return Wait::Stopped;
            }
            // A hang-up counts as the end only for writers. For readers it passes as Ready,
            // because data sent before it may still be waiting, and recv then reports the end
            // itself.
            if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0 ||
                ((fds[0].revents & POLLHUP) != 0 && (events & POLLIN) == 0)) {
                peerGone_ = true;
                return Wait::PeerClosed;
            }
            return Wait::Ready;
        }
    }

    int socket_;
    int stopFd_;
    SSL* ssl_ = nullptr;
    // Set where sending, a TLS call or poll finds the connection broken; the end of input that
    // Read reports as 0 need not set it.
    bool peerGone_ = false;
};

HttpTestServer::HttpTestServer(HttpTestServerOptions options) : options_(std::move(options)) {
    // A client that hangs up mid-answer must not kill the test process.
    std::signal(SIGPIPE, SIG_IGN);
    defaultRoute_.response = {
        .status = 404, .headers = {{"Content-Type", "text/plain"}}, .body = "not found"};
    if (options_.tls) {
        // Held in a member so that it outlives this block: the path from CaFile() is still wanted
        // while the server runs.
        certificateDir_ = std::make_unique<TempDir>();
        const TestCertificates certificates(certificateDir_->Path(), options_.certificateHosts);
        caFile_ = certificates.CaFile();
        tlsContext_ = MakeTlsContext(certificates);
    }
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error("HttpTestServer: pipe failed");
    }
    listenSocket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listenSocket_ < 0 ||
        bind(listenSocket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listenSocket_, 128) != 0 ||
        getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Read before the close calls, which may change errno. A throwing constructor runs no
        // destructor, so the descriptors are closed here by hand.
        const std::string reason = std::strerror(errno);
        if (listenSocket_ >= 0) {
            close(listenSocket_);
        }
        close(stopPipe_[0]);
        close(stopPipe_[1]);
        throw std::runtime_error("HttpTestServer: cannot listen on 127.0.0.1: " + reason);
    }
    port_ = ntohs(address.sin_port);
    // If a client gives up between poll and accept4, a blocking accept would wait where the stop
    // pipe cannot reach it.
    SetNonBlocking(listenSocket_);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

// Joins the accept thread first, after which connectionThreads_ can no longer grow, then the
// connections. The flag is set before the byte is written, so a woken thread that asks Stopping()
// gets true and does not count the shutdown as a client's doing.
HttpTestServer::~HttpTestServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(stopPipe_[1], &byte, 1);
    acceptThread_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(connectionThreads_);
    }
    for (auto& thread : threads) {
        thread.join();
    }
    close(listenSocket_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

std::string HttpTestServer::Url(const std::string& pathAndQuery) const {
    if (options_.tls && !options_.certificateHosts.empty()) {
        return Url(pathAndQuery, options_.certificateHosts.front());
    }
    return Url(pathAndQuery, "127.0.0.1");
}

std::string HttpTestServer::Url(const std::string& pathAndQuery, const std::string& host) const {
    const bool ipv6 = host.find(':') != std::string::npos;
    // An IPv6 literal needs brackets, or its colons would run into the port: "::1" becomes
    // "[::1]".
    return std::string(options_.tls ? "https://" : "http://") + (ipv6 ? "[" + host + "]" : host) + ":" +
           std::to_string(port_) + pathAndQuery;
}

std::filesystem::path HttpTestServer::CaFile() const {
    return caFile_;
}

void HttpTestServer::SetResponse(const std::string& path, HttpTestResponse response) {
    std::lock_guard lock(mutex_);
    // Replaces the whole route, so a behaviour set earlier for this path goes back to Respond.
    routes_[path] = Route{HttpTestBehaviour::Respond, std::move(response)};
}

void HttpTestServer::SetBehaviour(const std::string& path, HttpTestBehaviour behaviour) {
    std::lock_guard lock(mutex_);
    // Keeps a response set earlier. For a new path operator[] creates the route, which from then
    // on hides the default one.
    routes_[path].behaviour = behaviour;
}

void HttpTestServer::SetDefaultResponse(HttpTestResponse response) {
    std::lock_guard lock(mutex_);
    defaultRoute_ = Route{HttpTestBehaviour::Respond, std::move(response)};
}

void HttpTestServer::SetDefaultBehaviour(HttpTestBehaviour behaviour) {
    std::lock_guard lock(mutex_);
    defaultRoute_.behaviour = behaviour;
}

std::vector<HttpTestRequest> HttpTestServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t HttpTestServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool HttpTestServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

size_t HttpTestServer::ConnectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

// Covers clients that leave during the request, a delay, NeverAnswer or EndlessBody. One that
// closes once an ordinary answer is being written is not counted.
size_t HttpTestServer::PeerClosedCount() const {
    std::lock_guard lock(mutex_);
    return peerClosed_;
}

bool HttpTestServer::WaitForPeerClosed(size_t count, std::chrono::milliseconds limit) const {
    return WaitFor(peerClosed_, count, limit);
}

size_t HttpTestServer::HandshakeFailureCount() const {
    std::lock_guard lock(mutex_);
    return handshakeFailures_;
}

bool HttpTestServer::WaitForHandshakeFailures(size_t count, std::chrono::milliseconds limit) const {
    return WaitFor(handshakeFailures_, count, limit);
}

// The counter must be a member guarded by mutex_. It comes by reference, so the condition reads
// its present value under the lock after each wake-up. Returns false when the limit passes first.
bool HttpTestServer::WaitFor(const size_t& counter, size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return counter >= count; });
}

void HttpTestServer::Bump(size_t& counter) {
    {
        std::lock_guard lock(mutex_);
        ++counter;
    }
    changed_.notify_all();
}

bool HttpTestServer::Stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

void HttpTestServer::AcceptLoop() {
    pollfd fds[2] = {{listenSocket_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    for (;;) {
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0 || fds[1].revents != 0) {
            return;
        }
        const int client = accept4(listenSocket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        std::lock_guard lock(mutex_);
        if (stopping_) {
            close(client);
            return;
        }
        ++connections_;
        connectionThreads_.emplace_back([this, client] { Serve(client); });
    }
}

// Returns a copy, so that a route the test changes meanwhile does not affect an answer in
// progress.
HttpTestServer::Route HttpTestServer::RouteFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = routes_.find(path);
    return it == routes_.end() ? defaultRoute_ : it->second;
}

void HttpTestServer::Serve(int socket) {
    Connection connection(socket, stopPipe_[0], static_cast<SSL_CTX*>(tlsContext_.get()));
    if (!connection.Handshake()) {
        if (!Stopping()) {
            Bump(handshakeFailures_);
        }
        return;
    }
    ServeRequest(connection);
}

namespace {

// Reads the request head, then its body by Content-Length or chunked coding. Returns false when the
// connection ended or the request is malformed; `peerClosed` tells the two apart.
struct RequestReader {
    // Bytes received but not yet consumed. One read may bring the end of the head and the start of
    // the body together, so each step takes its part off the front and leaves the rest.
    std::string buffer;

    // The read function returns a positive count, 0 for a closed client or a negative value for a
    // stop or error; only 0 sets peerClosed.
    template <typename ReadFn>
    bool Fill(ReadFn& read, bool& peerClosed) {
        char chunk[16 * 1024];
        const long got = read(chunk, sizeof chunk);
        if (got <= 0) {
            peerClosed = got == 0;
            return false;
        }
        buffer.append(chunk, static_cast<size_t>(got));
        return true;
    }

    template <typename ReadFn>
    bool ReadExactly(ReadFn& read, size_t count, std::string& out, bool& peerClosed) {
        while (buffer.size() < count) {
            if (!Fill(read, peerClosed)) {
                return false;
            }
        }
        out.append(buffer, 0, count);
        buffer.erase(0, count);
        return true;
    }

    template <typename ReadFn>
    bool ReadLine(ReadFn& read, std::string& line, bool& peerClosed) {
        size_t end;
        while ((end = buffer.find("\r\n")) == std::string::npos) {
            if (buffer.size() > MAX_HEAD_BYTES || !Fill(read, peerClosed)) {
                return false;
            }
        }
        line = buffer.substr(0, end);
        buffer.erase(0, end + 2);
        return true;
    }

    // Each chunk is a hexadecimal size line, that many bytes and a CRLF; size 0 ends the body.
    // "1a" means 26 bytes, and stoul stops at a semicolon, so chunk extensions are passed over.
    template <typename ReadFn>
    bool ReadChunked(ReadFn& read, std::string& body, bool& peerClosed) {
        for (;;) {
            std::string sizeLine;
            if (!ReadLine(read, sizeLine, peerClosed)) {
                return false;
            }
            size_t size = 0;
            try {
                size = std::stoul(sizeLine, nullptr, 16);
            } catch (const std::exception&) {
                return false;
            }
            if (body.size() + size > MAX_BODY_BYTES) {
                return false;
            }
            std::string crlf;
            if (size == 0) {
                // Trailers are not used by the clients under test: expect the final empty line.
                return ReadLine(read, crlf, peerClosed);
            }
            // The two bytes after the data are consumed but not compared. Left in the buffer, they
            // would be read as an empty size line.
            if (!ReadExactly(read, size, body, peerClosed) || !ReadExactly(read, 2, crlf, peerClosed)) {
                return false;
            }
        }
    }
};

// Expects the head without the empty line that ends it. Returns false for a request line without
// two spaces or a header line without a colon, which ServeRequest answers with 400.
bool ParseHead(const std::string& head, HttpTestRequest& request) {
    const size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t firstSpace = requestLine.find(' ');
    const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) {
        return false;
    }
    request.method = requestLine.substr(0, firstSpace);
    // For "POST /a?x=1 HTTP/1.1" the spaces are at 4 and 11, so 6 characters from index 5 give
    // "/a?x=1".
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    size_t position = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (position < head.size()) {
        size_t end = head.find("\r\n", position);
        // The last header has no CRLF of its own, since the caller cut it off together with the
        // empty line.
        if (end == std::string::npos) {
            end = head.size();
        }
        const std::string line = head.substr(position, end - position);
        position = end + 2;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            return false;
        }
        request.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }
    return true;
}

}  // namespace

void HttpTestServer::ServeRequest(Connection& connection) {
    auto read = [&connection](char* buffer, size_t size) { return connection.Read(buffer, size); };
    RequestReader reader;
    bool peerClosed = false;
    size_t headEnd;
    while ((headEnd = reader.buffer.find("\r\n\r\n")) == std::string::npos) {
        if (reader.buffer.size() > MAX_HEAD_BYTES || !reader.Fill(read, peerClosed)) {
            // peerClosed stays false when the head is too long or the read failed, so only a
            // client that hung up is counted.
            if (peerClosed && !Stopping()) {
                Bump(peerClosed_);
            }
            return;
        }
    }
    HttpTestRequest request;
    const bool parsed = ParseHead(reader.buffer.substr(0, headEnd), request);
    reader.buffer.erase(0, headEnd + 4);
    if (!parsed) {
        const std::string answer =
            "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        connection.WriteAll(answer.data(), answer.size());
        connection.Finish();
        return;
    }
    // Clients that send this header may hold the body back until they see the interim answer, so
    // it has to go out before the body is read.
    if (Lower(request.Header("Expect").value_or("")) == "100-continue") {
        const std::string goOn = "HTTP/1.1 100 Continue\r\n\r\n";
        connection.WriteAll(goOn.data(), goOn.size());
    }
    bool bodyRead = true;
    // Chunked coding is looked at first and wins over Content-Length, as in HTTP/1.1. With neither
    // header the body stays empty.
    if (Lower(request.Header("Transfer-Encoding").value_or("")) == "chunked") {
        bodyRead = reader.ReadChunked(read, request.body, peerClosed);
    } else if (const auto length = request.Header("Content-Length")) {
        size_t size = 0;
        try {
            size = std::stoul(*length);
        } catch (const std::exception&) {
            bodyRead = false;
        }
        // The size is checked before waiting for the body. A value such as "-1" becomes a huge
        // number in stoul and fails this check too.
        bodyRead =
            bodyRead && size <= MAX_BODY_BYTES && reader.ReadExactly(read, size, request.body, peerClosed);
    }
    if (!bodyRead) {
        if (peerClosed && !Stopping()) {
            Bump(peerClosed_);
        }
        return;
    }
    // Chosen before the request is logged, so a test woken by WaitForRequests may set a new route
    // without changing this answer. It also needs the path before the request is moved away below.
    const Route route = RouteFor(request.Path());
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    changed_.notify_all();

    auto countIfPeerClosed = [this](Connection::Wait wait) {
        if (wait == Connection::Wait::PeerClosed) {
            Bump(peerClosed_);
        }
    };
    switch (route.behaviour) {
        case HttpTestBehaviour::NeverAnswer:
            countIfPeerClosed(connection.WaitForClose(std::chrono::milliseconds(-1)));
            return;
        case HttpTestBehaviour::CloseWithoutAnswer:
            return;
        case HttpTestBehaviour::EndlessBody: {
            const std::string head =
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
            const std::string filler(64 * 1024, 'x');
            if (!connection.WriteAll(head.data(), head.size())) {
                return;
            }
            // The head names no length, so the body lasts until the connection ends. The loop
            // stops when a write fails, for instance because the client left or the stop pipe
            // fired.
            while (connection.WriteAll(filler.data(), filler.size())) {
            }
            if (connection.PeerGone() && !Stopping()) {
                Bump(peerClosed_);
            }
            return;
        }
        case HttpTestBehaviour::Respond:
            break;
    }
    const HttpTestResponse& response = route.response;
    if (response.delay.count() > 0) {
        // The delay is spent watching the connection, so a client that gives up meanwhile is
        // counted at once. TimedOut is the wanted result here: the delay has passed and the client
        // is still there.
        const Connection::Wait wait = connection.WaitForClose(response.delay);
        if (wait != Connection::Wait::TimedOut) {
            countIfPeerClosed(wait);
            return;
        }
    }
    std::string answer =
        "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        answer += name + ": " + value + "\r\n";
    }
    // Both headers are added to each answer built here, so a route's own headers should leave them
    // out.
    answer += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    answer += response.body;
    if (connection.WriteAll(answer.data(), answer.size())) {
        connection.Finish();
    }
}

}  // namespace TestSupport
