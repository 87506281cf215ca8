/*
 * Accepts loopback clients and drives their sessions from a single epoll loop. The constructor
 * opens the listener and the epoll set, Run waits for events and passes them on, and AcceptAll
 * turns a new connection into a session that sessions_ owns, keyed by its socket handle. Handle
 * lets a session read and write, then derives its epoll interest again from what it still wants,
 * or closes it. The sessions share the options, key, random source and statistics through context_
 * without locks, since they all run on the thread that called Run.
 */
#include "dev_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace DevServer {
namespace {

// Reads errno, so it must be called straight after the system call that failed.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// With a given seed the reels and garbage bytes repeat for the same order of requests; the session
// keys come from another source and do not follow it.
std::mt19937 MakeRandom(const std::optional<uint32_t>& seed) {
    if (seed) {
        return std::mt19937(*seed);
    }
    std::random_device device;
    return std::mt19937(device());
}

}  // namespace

// context_ refers to the members listed before it, so they must be declared, and thus built,
// first. In plaintext mode no key file is read and the key pointer is null.
DevServer::DevServer(DevServerOptions options)
    : options_(std::move(options)),
      publicKey_(options_.plaintext
                     ? std::nullopt
                     : std::optional(DevRsaPublicKey::FromPemFile(options_.clientPublicKeyFile))),
      random_(MakeRandom(options_.seed)),
      context_{options_, publicKey_ ? &*publicKey_ : nullptr, random_, stats_} {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        Fail("socket");
    }
    const int reuse = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options_.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        Fail("bind 127.0.0.1:" + std::to_string(options_.port));
    }
    if (listen(listener_, SOMAXCONN) != 0) {
        Fail("listen");
    }
    // With port 0 the system picks a free port, and only getsockname tells which one.
    socklen_t length = sizeof(address);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) {
        Fail("epoll_create1");
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener_;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &event) != 0) {
        Fail("epoll_ctl");
    }
}

DevServer::~DevServer() {
    sessions_.clear();
    if (epoll_ >= 0) {
        ::close(epoll_);
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

void DevServer::WriteStats(std::chrono::steady_clock::time_point startedAt) const {
    if (!options_.statsFile.empty()) {
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - startedAt;
        stats_.Write(options_.statsFile, seconds.count());
    }
}

void DevServer::Run(const volatile std::sig_atomic_t& stop) {
    std::array<epoll_event, 256> events{};
    const auto startedAt = std::chrono::steady_clock::now();
    auto statsDue = startedAt;
    while (stop == 0) {
        if (const auto now = std::chrono::steady_clock::now(); now >= statsDue) {
            WriteStats(startedAt);
            // Counted from now and not from the last due time, so a long pass is not followed by a
            // burst of writes.
            statsDue = now + std::chrono::seconds(1);
        }
        // A bounded wait, so that a stop request is noticed without a wake-up of its own.
        const int count = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 200);
        if (count < 0) {
            // A signal cuts the wait short; going round again checks stop.
            if (errno == EINTR) {
                continue;
            }
            Fail("epoll_wait");
        }
        for (int i = 0; i < count; ++i) {
            if (events[i].data.fd == listener_) {
                AcceptAll();
            } else {
                Handle(events[i].data.fd, events[i].events);
            }
        }
    }
    WriteStats(startedAt);
}

// Accepts until accept4 fails. The listener is level-triggered, so a connection left waiting after
// an early return is reported again by the next epoll_wait.
void DevServer::AcceptAll() {
    while (true) {
        const int handle = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (handle < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                std::fprintf(stderr, "devserver: accept failed: %s\n", std::strerror(errno));
            }
            return;
        }
        if (options_.acceptClose) {
            ::close(handle);
            continue;
        }
        const int noDelay = 1;
        setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
        auto session = std::make_unique<DevSession>(handle, nextId_++, context_);
        bool started = false;
        try {
            started = session->Start();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "devserver: connection %llu: %s\n",
                         static_cast<unsigned long long>(session->Id()), e.what());
        }
        // Leaving the scope destroys the session, which closes the socket; it was not yet counted
        // or watched.
        if (!started) {
            continue;
        }
        if (options_.verbose) {
            std::fprintf(stderr, "devserver: connection %llu accepted\n",
                         static_cast<unsigned long long>(session->Id()));
        }
        DevSession& added = *session;
        sessions_[handle] = std::move(session);
        stats_.Accepted();
        Watch(added, true);
        // Tries to send the key frame now instead of waiting for the loop to report the socket
        // writable.
        if (added.WantsWrite() && !added.OnWritable()) {
            CloseSession(handle);
        }
    }
}

void DevServer::Watch(DevSession& session, bool add) {
    epoll_event event{};
    // EPOLLOUT is asked for only while output is pending, since an idle socket is nearly always
    // writable and would wake the loop without end.
    event.events = (session.WantsRead() ? EPOLLIN : 0u) | (session.WantsWrite() ? EPOLLOUT : 0u);
    event.data.fd = session.Handle();
    epoll_ctl(epoll_, add ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, session.Handle(), &event);
}

void DevServer::Handle(int handle, uint32_t events) {
    const auto found = sessions_.find(handle);
    if (found == sessions_.end()) {
        return;
    }
    DevSession& session = *found->second;
    bool keep = true;
    // A hangup also goes through OnReadable, so that commands received before it are still handled
    // and recv reports the end. A session that has stopped reading would never see that end, so
    // there the hangup itself closes it.
    if ((events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0 && session.WantsRead()) {
        keep = session.OnReadable();
    } else if ((events & (EPOLLHUP | EPOLLERR)) != 0) {
        keep = false;
    }
    if (keep && session.WantsWrite()) {
        keep = session.OnWritable();
    }
    if (!keep) {
        CloseSession(handle);
        return;
    }
    Watch(session, false);
}

void DevServer::CloseSession(int handle) {
    const auto found = sessions_.find(handle);
    if (found == sessions_.end()) {
        return;
    }
    if (options_.verbose) {
        std::fprintf(stderr, "devserver: connection %llu closed: %s\n",
                     static_cast<unsigned long long>(found->second->Id()),
                     found->second->CloseReason().empty() ? "-" : found->second->CloseReason().c_str());
    }
    // Must come before the erase, which destroys the session and closes the handle.
    epoll_ctl(epoll_, EPOLL_CTL_DEL, handle, nullptr);
    sessions_.erase(found);
    stats_.Closed();
}

}  // namespace DevServer
