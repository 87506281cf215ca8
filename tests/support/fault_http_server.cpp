/*
 * Accepts loopback connections on one thread and gives each its own thread, which reads and
 * records a request, waits while answers are held, builds an answer from the stored files and
 * faults, and sends it with the chosen misbehaviour. One mutex guards the maps, the request log,
 * the counters and the flags; one condition variable wakes those waiting for requests, answers,
 * release or shutdown. The polls also watch a pipe: its single byte is written at shutdown and
 * never read, so the pipe stays readable for every thread that polls it.
 */
#include "support/fault_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <stdexcept>
#include <utility>

namespace TestSupport {
namespace {

// Tested before each read, so a head can still grow to 16383 + 4096 = 20479 bytes.
constexpr size_t MAX_HEAD_BYTES = 16 * 1024;

std::string Lower(std::string text) {
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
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

bool SendAll(int socket, const char* data, size_t size) {
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the client into an error return; otherwise SIGPIPE would end the test process.
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

// The first byte of "bytes=N-"; nothing for any other form (which is then ignored, as servers may).
std::optional<size_t> RangeStart(const std::string& range) {
    // The shortest accepted form, such as "bytes=0-", has 8 characters, so stoull below never gets
    // an empty number. "bytes=5-9" fails the last-character test.
    if (!range.starts_with("bytes=") || !range.ends_with("-") || range.size() < 8) {
        return std::nullopt;
    }
    // Drops the 6 characters of "bytes=" and the final dash: "bytes=1000-" has 11 characters, so 4
    // remain, "1000".
    const std::string digits = range.substr(6, range.size() - 7);
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return std::nullopt;
    }
    return static_cast<size_t>(std::stoull(digits));
}

}  // namespace

// What Choose hands to Send. The fault is a copy, so sending needs no lock, and its kind is None
// when head and body already express the whole outcome.
struct FaultHttpServer::Answer {
    std::string head;
    std::string body;
    Fault fault;
};

FaultHttpServer::FaultHttpServer() {
    if (::pipe(stopPipe_) != 0) {
        throw std::runtime_error("FaultHttpServer: pipe failed");
    }
    listenSocket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, which lets the system pick a free one; getsockname then reads back which
    // it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listenSocket_ < 0 || ::bind(listenSocket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listenSocket_, 128) != 0 ||
        ::getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("FaultHttpServer: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // Started last, because the loop polls the listening socket and the pipe at once.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

FaultHttpServer::~FaultHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    const char wake = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(stopPipe_[1], &wake, 1);
    // The accept thread goes first: after it has ended, nothing can add to connectionThreads_.
    acceptThread_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        // The threads are moved out under the lock but joined without it, since Serve needs the
        // mutex to finish.
        threads.swap(connectionThreads_);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ::close(listenSocket_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

std::string FaultHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void FaultHttpServer::SetFile(const std::string& path, std::string content) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(content);
}

void FaultHttpServer::SetFault(const std::string& path, Fault fault) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier fault of the path together with what was left of its count.
    faults_[path] = std::move(fault);
}

void FaultHttpServer::Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
}

void FaultHttpServer::Release() {
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

std::vector<FaultRequest> FaultHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<FaultRequest> FaultHttpServer::Requests(const std::string& path) const {
    std::vector<FaultRequest> matching;
    // Filters a copy taken by the other overload, which locks the mutex itself; locking it here as
    // well would deadlock.
    for (const FaultRequest& request : Requests()) {
        if (request.path == path) {
            matching.push_back(request);
        }
    }
    return matching;
}

size_t FaultHttpServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool FaultHttpServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

bool FaultHttpServer::WaitForAnswers(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return answered_ >= count; });
}

size_t FaultHttpServer::PeakConcurrent() const {
    std::lock_guard lock(mutex_);
    return peak_;
}

bool FaultHttpServer::Stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

void FaultHttpServer::AcceptLoop() {
    while (true) {
        pollfd fds[2] = {{listenSocket_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0) {
            return;
        }
        const int socket = ::accept4(listenSocket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            continue;
        }
        // Covers both the test of stopping_ and the insertion, so no connection thread starts once
        // the flag is set.
        std::lock_guard lock(mutex_);
        if (stopping_) {
            ::close(socket);
            return;
        }
        // Finished threads stay in the vector until the destructor joins them.
        connectionThreads_.emplace_back([this, socket] { Serve(socket); });
    }
}

// True when the server is stopping or the client has closed (or sent more), after at most timeoutMs
// (negative: no limit).
bool FaultHttpServer::WaitStopOrPeer(int socket, int timeoutMs) const {
    pollfd fds[2] = {{socket, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    // poll returns 0 only on a timeout, so a poll error also counts as true; callers that must
    // tell shutdown from input ask Stopping.
    return ::poll(fds, 2, timeoutMs) != 0;
}

void FaultHttpServer::Serve(int socket) {
    std::string head;
    char buffer[4096];
    // Searches everything received so far, so a blank line split between two reads is still found.
    // The 5 seconds apply to each wait, not to the whole head.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < MAX_HEAD_BYTES) {
        if (!WaitStopOrPeer(socket, 5000) || Stopping()) {
            ::close(socket);
            return;
        }
        const ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
        if (got <= 0) {
            ::close(socket);
            return;
        }
        head.append(buffer, static_cast<size_t>(got));
    }
    const size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t firstSpace = requestLine.find(' ');
    const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    // For "GET /a.u?x=1 HTTP/1.1" the spaces are at 3 and 12, so 8 characters are taken; the next
    // line cuts them to "/a.u", the key for files, faults and the log.
    std::string path = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    path = path.substr(0, path.find('?'));
    std::string range;
    size_t at = lineEnd + 2;
    while (at < head.size()) {
        const size_t end = head.find("\r\n", at);
        const std::string line = head.substr(at, end - at);
        at = end + 2;
        const size_t colon = line.find(':');
        // Header names are compared in lower case as HTTP ignores their case; if Range is
        // repeated, the last one wins.
        if (colon != std::string::npos && Lower(line.substr(0, colon)) == "range") {
            range = Trim(line.substr(colon + 1));
        }
        if (line.empty()) {
            break;
        }
    }
    {
        std::unique_lock lock(mutex_);
        // Recorded and counted before the wait below, so a test can hold answers, see the requests
        // arrive, and find the held ones in the peak.
        requests_.push_back(FaultRequest{path, range});
        peak_ = std::max(peak_, ++active_);
        changed_.notify_all();
        changed_.wait(lock, [&] { return !held_ || stopping_; });
    }
    bool answering = true;
    // An answer stops counting as concurrent before its last byte leaves: the client cannot see the end of
    // it, and start its next request, any earlier. Counted after that byte, a connection the client is
    // already done with would overlap the next one whenever this thread is slow to be scheduled.
    const auto leave = [&] {
        // Send calls this on some paths and Serve calls it again for the rest. The exchange lets
        // only the first call count; a second decrement could wrap the unsigned active_ below
        // zero.
        if (std::exchange(answering, false)) {
            std::lock_guard lock(mutex_);
            --active_;
        }
    };
    if (!Stopping()) {
        Send(socket, Choose(path, range), leave);
    }
    leave();
    ::close(socket);
    {
        std::lock_guard lock(mutex_);
        // Raised after the close, for every recorded request, including those a fault cut short;
        // connections dropped while their head was being read are not counted.
        ++answered_;
    }
    changed_.notify_all();
}

FaultHttpServer::Answer FaultHttpServer::Choose(const std::string& path, const std::string& range) {
    Answer answer;
    // Held from lookup to decrement, so two simultaneous requests cannot both take the last use of
    // a fault. With times = 1 the first request copies the fault and leaves 0, and the second is
    // served normally.
    std::lock_guard lock(mutex_);
    auto fault = faults_.find(path);
    if (fault != faults_.end() && fault->second.times != 0) {
        answer.fault = fault->second;
        if (fault->second.times > 0) {
            --fault->second.times;
        }
    }
    auto file = files_.find(path);
    // A missing file wins over any fault: the answer is a whole 404, though the fault's count has
    // already gone down.
    if (answer.fault.kind == FaultKind::Status || file == files_.end()) {
        const int status = file == files_.end() ? 404 : answer.fault.status;
        answer.body = file == files_.end() ? "<html>not found</html>" : answer.fault.body;
        answer.head = "HTTP/1.1 " + std::to_string(status) + " Fault\r\nContent-Type: text/html\r\n";
        answer.fault.kind = FaultKind::None;
    } else {
        const std::string& content = file->second;
        std::optional<size_t> start =
            answer.fault.kind == FaultKind::IgnoreRange ? std::nullopt : RangeStart(range);
        if (answer.fault.kind == FaultKind::WrongRangeStart) {
            // Capped at the last byte: with 10 bytes of content, an offset of 50 becomes 9. Empty
            // content gives 0, which leads to the 416 below.
            start = std::min(answer.fault.bytes, content.size() - std::min<size_t>(content.size(), 1));
        }
        const std::string size = std::to_string(content.size());
        if (start && *start >= content.size()) {
            answer.head = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + size + "\r\n";
        } else if (start) {
            // For a 1000-byte file and "bytes=400-" this is 600 bytes, announced as "bytes
            // 400-999/1000".
            answer.body = content.substr(*start);
            answer.head = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(*start) +
                          "-" + std::to_string(content.size() - 1) + "/" + size + "\r\n";
        } else {
            answer.body = content;
            answer.head = "HTTP/1.1 200 OK\r\n";
        }
    }
    if (answer.fault.kind == FaultKind::WrongBytes) {
        std::transform(answer.body.begin(), answer.body.end(), answer.body.begin(),
                       [](char c) { return static_cast<char>(~c); });
    }
    // Taken from the full body before Send cuts anything, so a stalled, reset or truncated answer
    // still announces the length it fails to deliver.
    answer.head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
    return answer;
}

void FaultHttpServer::Send(int socket, const Answer& answer, const std::function<void()>& leave) {
    const Fault& fault = answer.fault;
    const std::string& body = answer.body;
    const bool whole = fault.kind == FaultKind::None || fault.kind == FaultKind::WrongBytes ||
                       fault.kind == FaultKind::IgnoreRange || fault.kind == FaultKind::WrongRangeStart;
    if (whole) {
        // Head and body in one piece, so that the last byte can be held back until the answer has left.
        const std::string all = answer.head + body;
        if (SendAll(socket, all.data(), all.size() - 1)) {
            leave();
            SendAll(socket, all.data() + all.size() - 1, 1);
        }
        return;
    }
    if (!SendAll(socket, answer.head.data(), answer.head.size())) {
        return;
    }
    // An offset beyond the body sends all of it, and the fault then follows its last byte.
    const size_t cut = std::min(fault.bytes, body.size());
    switch (fault.kind) {
        case FaultKind::StallAfter:
            if (SendAll(socket, body.data(), cut)) {
                // Hold until the client gives up (or the server stops); any input counts as giving up.
                WaitStopOrPeer(socket, -1);
            }
            return;
        case FaultKind::ResetAfter: {
            SendAll(socket, body.data(), cut);
            // Lingering for zero seconds makes the close in Serve send a reset and discard unsent
            // data, instead of ending the connection in order.
            const linger reset{1, 0};
            ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
            return;
        }
        case FaultKind::TruncateAfter:
            SendAll(socket, body.data(), cut);
            return;
        case FaultKind::SlowDrip:
            // Needs dripBytes of at least 1, or the position never advances. Ten bytes at 4 a time
            // go out as 4, 4 and 2, with leave called before the last piece.
            for (size_t at = 0; at < body.size(); at += fault.dripBytes) {
                const size_t piece = std::min(fault.dripBytes, body.size() - at);
                if (at + piece == body.size()) {
                    leave();
                }
                if (!SendAll(socket, body.data() + at, piece)) {
                    return;
                }
                // Serves as the pause between pieces: a timeout means carry on, while client
                // input, a close or shutdown ends the answer.
                if (WaitStopOrPeer(socket, static_cast<int>(fault.dripInterval.count()))) {
                    return;
                }
            }
            return;
        default:
            return;
    }
}

}  // namespace TestSupport
