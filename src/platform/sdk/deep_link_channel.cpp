/*
 * Hands links from one process to a running client through a Unix socket in the data directory. On
 * the client's side a Listener thread accepts a connection, checks who is calling, reads one line,
 * queues it and replies; Pump later takes the links out and raises the event on its caller's
 * thread. Send is the other end: it writes one line and reads a one-line reply. The mutex in State
 * guards the launch link, the queue, the count and the listener pointer, and is released before
 * handlers run or a listener is destroyed.
 */
#include "platform/sdk/deep_link_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/sdk/service_log.h"

namespace Platform {
namespace {

constexpr const char* kService = "DeepLinks";
// How long a connection may take to send its link or read the answer.
constexpr int kIoTimeoutMilliseconds = 2000;

// A file descriptor, closed with its owner.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Reset(); }
    // The source is left with -1, so just one owner closes the descriptor.
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        // Without this test a self-assignment would close the descriptor it is meant to keep.
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_ = -1;
};

// A socket address for the path; a path too long for the address goes through the directory's descriptor,
// which must stay open while the address is used.
struct UnixAddress {
    sockaddr_un address{};
    socklen_t length = 0;
    Fd directory;
    bool valid = false;
};

UnixAddress AddressFor(const std::string& dataDir) {
    UnixAddress out;
    out.address.sun_family = AF_UNIX;
    std::string path = DeepLinkChannel::SocketPath(dataDir);
    // Equal length is already too long, because the terminating zero needs a place: with Linux's
    // 108-byte sun_path a path of 107 bytes fits and one of 108 takes the detour.
    if (path.size() >= sizeof(out.address.sun_path)) {
        out.directory = Fd(::open(dataDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!out.directory.Valid()) {
            return out;
        }
        // The /proc entry leads to the open directory, so this short name reaches the same socket
        // file as the long path.
        path = fmt::format("/proc/self/fd/{}/{}", out.directory.Get(), DeepLinkChannel::SocketName);
    }
    std::memcpy(out.address.sun_path, path.c_str(), path.size() + 1);
    // Counts the terminating zero: with sun_path at offset 2, a path of 20 bytes gives 23.
    out.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    out.valid = true;
    return out;
}

void SetTimeouts(int fd) {
    // The listener serves one connection at a time, so a silent peer without a limit would block
    // those behind it. 2000 ms becomes 2 s and 0 µs.
    timeval timeout{};
    timeout.tv_sec = kIoTimeoutMilliseconds / 1000;
    timeout.tv_usec = (kIoTimeoutMilliseconds % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
}

void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // MSG_NOSIGNAL makes a peer that has hung up an ordinary error; otherwise SIGPIPE could
        // end the process. One send may take only part of the text, so the loop goes on with the
        // rest.
        const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            if (sent < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        text.remove_prefix(static_cast<size_t>(sent));
    }
}

// Reads up to the first "\n" (not included), at most `limit` bytes; nothing when more came or the read
// failed before any line ended. A sender that closes without "\n" has sent its line.
std::optional<std::string> ReadLine(int fd, size_t limit, bool& tooLong) {
    std::string line;
    char buffer[512];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // An expired receive timeout also arrives here, and a partly read line is dropped.
        if (got < 0) {
            return std::nullopt;
        }
        // A peer that closes without sending anything yields an empty line, not nullopt, so
        // callers must handle both.
        if (got == 0) {
            return line;
        }
        const std::string_view chunk(buffer, static_cast<size_t>(got));
        const size_t end = chunk.find('\n');
        // Without a newline `end` is npos and the whole chunk is taken; bytes after a newline are
        // discarded.
        line.append(chunk.substr(0, end));
        // Tested after each chunk, so the line never holds more than the limit plus one 512-byte
        // buffer. A line of exactly `limit` bytes passes.
        if (line.size() > limit) {
            tooLong = true;
            return std::nullopt;
        }
        if (end != std::string_view::npos) {
            return line;
        }
    }
}

// What a log line may show of a link: scheme, host and path; queries and fragments may carry tokens.
std::string LinkForLog(std::string_view url) {
    // With neither mark the whole text is kept; "a:b?c=d" is logged as "a:b".
    return std::string(url.substr(0, url.find_first_of("?#")));
}

// Strict check: the leading byte gives the number of continuation bytes, and the decoded value is
// then tested, since a well-shaped sequence can still be ill-formed.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte, so the loop below cannot read past
        // the end. Three-byte text cut to two gives 0 + 2 >= 2 and is refused.
        if (i + extra >= text.size()) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest value that needs this length; anything lower is an overlong form. C0 AF
        // decodes to 0x2F, below 0x80, and is refused.
        const uint32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

class Listener;

struct State {
    std::mutex mutex;
    std::string launchUrl;
    std::deque<std::string> waiting;
    size_t received = 0;
    // Last member, so destroyed first: its thread may still use the mutex and the queue until it
    // is joined.
    std::unique_ptr<Listener> listener;
};

State& S() {
    static State state;
    return state;
}

Event<const std::string&>& ActivatedEvent() {
    static Event<const std::string&> event;
    return event;
}

// What the listener does with one line; the reply to send.
std::string Accept(const std::string& line) {
    std::string url = line;
    // Allows for a sender that ends lines with CRLF; a carriage return left in place would make
    // IsUrl refuse the link.
    if (!url.empty() && url.back() == '\r') {
        url.pop_back();
    }
    if (!DeepLinkChannel::IsUrl(url)) {
        Debug::LogWarning("DeepLinks: refused a link that is not a URL");
        return "error: not a URL";
    }
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        // Bounds the queue while nobody calls Pump. A link refused here is not counted as
        // received.
        if (s.waiting.size() >= DeepLinkChannel::MAX_WAITING) {
            Debug::LogWarning("DeepLinks: refused a link, too many links waiting");
            return "error: too many links waiting";
        }
        s.waiting.push_back(url);
        ++s.received;
    }
    ServiceLog::Write(kService, "received", {{"link", LinkForLog(url)}});
    return "ok";
}

class Listener {
  public:
    Listener(Fd socket, std::string path, ino_t inode)
        : socket_(std::move(socket)), path_(std::move(path)), inode_(inode) {
        // Run waits in poll without a timeout; the pipe is how the destructor wakes it.
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) == 0) {
            stopRead_ = Fd(pipeFds[0]);
            stopWrite_ = Fd(pipeFds[1]);
        }
        // Started last, because Run reads the socket and the pipe from its first step on.
        thread_ = std::thread([this] { Run(); });
    }

    ~Listener() {
        if (stopWrite_.Valid()) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(stopWrite_.Get(), &byte, 1);
        }
        if (thread_.joinable()) {
            // Run notices the stop only between connections, so the join can wait for the one
            // being served.
            thread_.join();
        }
        // Only our own socket: a later client may have replaced it after a failed start of ours.
        struct stat info {};
        if (::lstat(path_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_ino == inode_) {
            ::unlink(path_.c_str());
        }
    }

  private:
    void Run() {
        for (;;) {
            pollfd fds[2] = {{socket_.Get(), POLLIN, 0}, {stopRead_.Get(), POLLIN, 0}};
            // Without a stop pipe only the first entry is polled, and fds[1].revents keeps its
            // initial 0 for the test below.
            const int ready = ::poll(fds, stopRead_.Valid() ? 2 : 1, -1);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            // The stop is tested before the socket, so no further connection is accepted once it
            // was asked for.
            if (ready < 0 || (fds[1].revents & POLLIN) != 0) {
                return;
            }
            if ((fds[0].revents & POLLIN) != 0) {
                // A failed accept gives an invalid Fd, which Serve ignores. Otherwise Serve owns
                // the connection and closes it on return.
                Serve(Fd(::accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC)));
            }
        }
    }

    static void Serve(Fd connection) {
        if (!connection.Valid()) {
            return;
        }
        SetTimeouts(connection.Get());
        ucred peer{};
        socklen_t size = sizeof(peer);
        // The socket file's mode does not hold back root; comparing user ids does, when the client
        // runs as another user.
        if (::getsockopt(connection.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::getuid()) {
            Debug::LogWarning("DeepLinks: refused a connection from another user");
            WriteAll(connection.Get(), "error: not allowed\n");
            return;
        }
        bool tooLong = false;
        const auto line = ReadLine(connection.Get(), DeepLinkChannel::MAX_URL_BYTES, tooLong);
        std::string reply;
        // ReadLine also returns nothing for a line that is too long, so the flag has to be tested
        // first.
        if (tooLong) {
            Debug::LogWarning("DeepLinks: refused a link longer than 4096 bytes");
            reply = "error: too long";
        } else if (!line) {
            reply = "error: nothing received";
        } else {
            reply = Accept(*line);
        }
        WriteAll(connection.Get(), reply + "\n");
    }

    Fd socket_;
    std::string path_;
    ino_t inode_;
    Fd stopRead_;
    Fd stopWrite_;
    std::thread thread_;
};

enum class Existing { None, Stale, Live, NotASocket };

// Decides whether Open may remove what lies at the path. Doubtful cases count as Live, so that a
// socket which may still be in use is not deleted.
Existing Probe(const std::string& dataDir) {
    const std::string path = DeepLinkChannel::SocketPath(dataDir);
    struct stat info {};
    // lstat does not follow symbolic links, so a link at this path is reported as NotASocket,
    // whatever it points to.
    if (::lstat(path.c_str(), &info) != 0) {
        return Existing::None;
    }
    if (!S_ISSOCK(info.st_mode)) {
        return Existing::NotASocket;
    }
    UnixAddress address = AddressFor(dataDir);
    Fd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!address.valid || !probe.Valid()) {
        return Existing::Live;
    }
    // A running client sees this probe as a connection that sends nothing and logs it as a refused
    // link.
    if (::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0) {
        return Existing::Live;
    }
    // A socket file that nobody listens on any more refuses the connection; other errors, such as
    // a denied permission, prove nothing and count as Live.
    return errno == ECONNREFUSED ? Existing::Stale : Existing::Live;
}

std::unique_ptr<Listener> Open(const std::string& dataDir) {
    const std::string path = DeepLinkChannel::SocketPath(dataDir);
    switch (Probe(dataDir)) {
        case Existing::Live:
            Debug::LogError("DeepLinks: another running client listens on " + path + "; links go there");
            return nullptr;
        case Existing::NotASocket:
            Debug::LogError("DeepLinks: " + path +
                            " exists and is not a socket; deep links are not received");
            return nullptr;
        case Existing::Stale:
            ::unlink(path.c_str());
            break;
        case Existing::None:
            break;
    }
    UnixAddress address = AddressFor(dataDir);
    Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // bind creates the socket file, so failures after this point have to remove it again.
    if (!address.valid || !socket.Valid() ||
        ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) != 0) {
        Debug::LogError(fmt::format("DeepLinks: cannot create {}: {}", path, std::strerror(errno)));
        return nullptr;
    }
    // Before listen(), so there is no moment in which another user could connect.
    struct stat info {};
    // lstat supplies the inode by which the Listener later recognises its own file before removing
    // it.
    if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::lstat(path.c_str(), &info) != 0 ||
        ::listen(socket.Get(), 16) != 0) {
        Debug::LogError(fmt::format("DeepLinks: cannot listen on {}: {}", path, std::strerror(errno)));
        ::unlink(path.c_str());
        return nullptr;
    }
    ServiceLog::Write(kService, "listen", {{"socket", path}});
    return std::make_unique<Listener>(std::move(socket), path, info.st_ino);
}

DeepLinkChannel::SendOutcome Outcome(DeepLinkChannel::SendResult result, std::string message) {
    return DeepLinkChannel::SendOutcome{result, std::move(message)};
}

}  // namespace

void DeepLinkChannel::SetLaunchUrl(std::string url) {
    std::lock_guard lock(S().mutex);
    S().launchUrl = std::move(url);
}

std::string DeepLinkChannel::LaunchUrl() {
    std::lock_guard lock(S().mutex);
    // Returned as a copy, since a reference would be read after the lock is gone.
    return S().launchUrl;
}

std::string DeepLinkChannel::SocketPath(const std::string& dataDir) {
    return dataDir + "/" + SocketName;
}

bool DeepLinkChannel::Listen(const std::string& dataDir) {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        // An existing listener counts as success, whatever directory it was opened for.
        if (s.listener) {
            return true;
        }
    }
    // Runs without the lock, since probing and binding are system calls that Pump and the listener
    // thread should not wait for.
    auto listener = Open(dataDir);
    if (!listener) {
        return false;
    }
    std::lock_guard lock(s.mutex);
    // Tested again because another thread may have stored a listener meanwhile. The spare one is
    // destroyed after the lock, which was declared later, so its thread can be joined without the
    // mutex being held.
    if (!s.listener) {
        s.listener = std::move(listener);
    }
    return true;
}

void DeepLinkChannel::StopListening() {
    std::unique_ptr<Listener> stopping;
    {
        std::lock_guard lock(S().mutex);
        // Only swapped out under the lock and destroyed after it: the destructor joins a thread
        // that may be waiting for this mutex in Accept, and holding it would deadlock.
        stopping.swap(S().listener);
    }
}

bool DeepLinkChannel::IsListening() {
    std::lock_guard lock(S().mutex);
    return S().listener != nullptr;
}

// Takes one link per round and releases the lock before the handlers run, so a handler may call
// back into this class. It goes on until the queue is empty, so links that arrive during a handler
// are delivered in the same call.
void DeepLinkChannel::Pump() {
    for (;;) {
        std::string url;
        {
            std::lock_guard lock(S().mutex);
            if (S().waiting.empty()) {
                return;
            }
            url = std::move(S().waiting.front());
            S().waiting.pop_front();
        }
        ServiceLog::Write(kService, "deepLinkActivated", {{"link", LinkForLog(url)}});
        ActivatedEvent().Invoke(url);
    }
}

Event<const std::string&>& DeepLinkChannel::Activated() {
    return ActivatedEvent();
}

size_t DeepLinkChannel::ReceivedCount() {
    std::lock_guard lock(S().mutex);
    return S().received;
}

bool DeepLinkChannel::IsUrl(std::string_view text) {
    if (text.empty() || text.size() > MAX_URL_BYTES || !IsValidUtf8(text)) {
        return false;
    }
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Refuses the space and ASCII control characters, line ends included, which would break
        // the one-line protocol. Bytes from 0x80 up pass, as they were checked as UTF-8 above.
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    const size_t colon = text.find(':');
    // Needs a scheme before the first colon and at least one byte after it: "a:b" passes, ":b" and
    // "a:" do not.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) {
        return false;
    }
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    // After its first letter a scheme may hold letters, digits, plus, minus and dot: "my-app:x"
    // passes, "my_app:x" does not.
    for (size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

DeepLinkChannel::SendOutcome DeepLinkChannel::Send(const std::string& dataDir, const std::string& url,
                                                   std::chrono::milliseconds timeout) {
    UnixAddress address = AddressFor(dataDir);
    Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!address.valid || !socket.Valid()) {
        return Outcome(SendResult::Failed, std::strerror(errno));
    }
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) != 0) {
        // Copied at once, since later library calls may overwrite errno.
        const int error = errno;
        // ENOENT means there is no socket file, ECONNREFUSED one whose listener is gone; either
        // way no client is running.
        const bool nobody = error == ENOENT || error == ECONNREFUSED;
        return Outcome(nobody ? SendResult::NoClient : SendResult::Failed,
                       nobody ? "no running client uses " + dataDir : std::string(std::strerror(error)));
    }
    // 2500 ms becomes 2 s and 500000 µs. The limit holds for each single send or receive, not for
    // the whole exchange, and a zero timeout means waiting without limit.
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    limit.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    ::setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    ::setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    // The link is not checked here; the listener judges it and its reply says why. Closing the
    // write side afterwards marks the end of the request and leaves the read side open for that
    // reply.
    WriteAll(socket.Get(), url + "\n");
    ::shutdown(socket.Get(), SHUT_WR);
    bool tooLong = false;
    const auto reply = ReadLine(socket.Get(), 1024, tooLong);
    if (!reply || reply->empty()) {
        return Outcome(SendResult::Failed, "the client did not answer");
    }
    if (*reply == "ok") {
        return Outcome(SendResult::Delivered, "ok");
    }
    if (reply->starts_with("error: ")) {
        // The prefix "error: " is 7 bytes long, so "error: not a URL" gives the message "not a
        // URL".
        return Outcome(SendResult::Refused, reply->substr(7));
    }
    return Outcome(SendResult::Failed, "unexpected answer");
}

void DeepLinkChannel::ResetForTests() {
    // Has to come before the lock below, as it takes the same non-recursive mutex itself. Once it
    // returns, no listener thread is left to refill the queue.
    StopListening();
    ActivatedEvent().Clear();
    std::lock_guard lock(S().mutex);
    S().launchUrl.clear();
    S().waiting.clear();
    S().received = 0;
}

}  // namespace Platform
