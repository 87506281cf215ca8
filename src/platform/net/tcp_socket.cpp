#include "platform/net/tcp_socket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include <cerrno>
#include <system_error>
#include <utility>

#include "base/exceptions.h"

namespace Platform {

bool SocketIoResult::WouldBlock() const {
    return count < 0 && (error == EAGAIN || error == EWOULDBLOCK);
}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    // Without this check a self-move would close the very handle it is meant to keep.
    if (this != &other) {
        Close();
        handle_ = other.Release();
    }
    return *this;
}

TcpSocket TcpSocket::Create(AddressFamily family) {
    const int domain = family == AddressFamily::InterNetworkV6 ? AF_INET6 : AF_INET;
    const int handle = socket(domain, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (handle < 0) {
        throw System::IOException("socket: " + std::generic_category().message(errno));
    }
    return TcpSocket(handle);
}

ConnectProgress TcpSocket::BeginConnect(const NetAddress& address, uint16_t port, int& error) {
    socklen_t length = 0;
    const sockaddr_storage target = address.WithPort(port, length);
    int rc = 0;
    do {
        rc = connect(handle_, reinterpret_cast<const sockaddr*>(&target), length);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        error = 0;
        return ConnectProgress::Connected;
    }
    error = errno;
    // EINPROGRESS is the normal reply of a non-blocking connect that needs the network; the
    // outcome is then collected by WaitConnect.
    return error == EINPROGRESS ? ConnectProgress::Pending : ConnectProgress::Failed;
}

ConnectProgress TcpSocket::WaitConnect(std::chrono::milliseconds slice, int& error) {
    pollfd entry{handle_, POLLOUT, 0};
    const int rc = poll(&entry, 1, static_cast<int>(slice.count()));
    if (rc < 0) {
        error = errno;
        // A signal only cut the wait short, so the caller may simply wait again.
        return error == EINTR ? ConnectProgress::Pending : ConnectProgress::Failed;
    }
    if (rc == 0) {
        // The slice ran out; `error` is left as the caller passed it.
        return ConnectProgress::Pending;
    }
    // Poll wakes for a refused connection as well as for a successful one; only SO_ERROR tells
    // them apart, and reading it also clears it.
    int pending = 0;
    socklen_t size = sizeof(pending);
    if (getsockopt(handle_, SOL_SOCKET, SO_ERROR, &pending, &size) != 0) {
        error = errno;
        return ConnectProgress::Failed;
    }
    error = pending;
    return pending == 0 ? ConnectProgress::Connected : ConnectProgress::Failed;
}

bool TcpSocket::SetNonBlocking(bool nonBlocking) {
    const int flags = fcntl(handle_, F_GETFL, 0);
    if (flags < 0) {
        return false;
    }
    // Only the one bit changes, so the other status flags survive.
    const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(handle_, F_SETFL, wanted) == 0;
}

bool TcpSocket::SetIntOption(int level, int name, int value) {
    return setsockopt(handle_, level, name, &value, sizeof(value)) == 0;
}

bool TcpSocket::SetTimeOption(int name, std::chrono::milliseconds timeout) {
    timeval value{};
    // Split into whole seconds and remaining microseconds: 1500 ms becomes 1 s and 500000 us. Zero
    // in both fields means no time limit. The limit matters only in blocking mode, where an
    // expired one surfaces as EAGAIN and thus as WouldBlock.
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    return setsockopt(handle_, SOL_SOCKET, name, &value, sizeof(value)) == 0;
}

bool TcpSocket::SetReceiveTimeout(std::chrono::milliseconds timeout) {
    return SetTimeOption(SO_RCVTIMEO, timeout);
}

bool TcpSocket::SetSendTimeout(std::chrono::milliseconds timeout) {
    return SetTimeOption(SO_SNDTIMEO, timeout);
}

bool TcpSocket::SetKeepAlive(bool enabled) {
    return SetIntOption(SOL_SOCKET, SO_KEEPALIVE, enabled ? 1 : 0);
}

bool TcpSocket::SetNoDelay(bool enabled) {
    // TCP_NODELAY switches off Nagle's algorithm, so small writes go out without waiting for
    // earlier ones to be acknowledged.
    return SetIntOption(IPPROTO_TCP, TCP_NODELAY, enabled ? 1 : 0);
}

bool TcpSocket::SetReceiveBufferSize(int bytes) {
    return SetIntOption(SOL_SOCKET, SO_RCVBUF, bytes);
}

SocketIoResult TcpSocket::Receive(uint8_t* data, size_t size) {
    ssize_t rc = 0;
    do {
        rc = recv(handle_, data, size, 0);
    } while (rc < 0 && errno == EINTR);
    return rc < 0 ? SocketIoResult{-1, errno} : SocketIoResult{static_cast<long>(rc), 0};
}

SocketIoResult TcpSocket::Send(const uint8_t* data, size_t size) {
    ssize_t rc = 0;
    do {
        // With MSG_NOSIGNAL a closed connection yields EPIPE instead of a signal that would end
        // the process by default. The count may be smaller than `size`, in which case the caller
        // has to send the rest.
        rc = send(handle_, data, size, MSG_NOSIGNAL);
    } while (rc < 0 && errno == EINTR);
    return rc < 0 ? SocketIoResult{-1, errno} : SocketIoResult{static_cast<long>(rc), 0};
}

SocketIoResult TcpSocket::SendGather(std::span<const std::span<const uint8_t>> pieces) {
    std::array<iovec, MAX_GATHER> vectors{};
    const size_t count = std::min(pieces.size(), MAX_GATHER);
    for (size_t i = 0; i < count; ++i) {
        // sendmsg only reads through these pointers.
        vectors[i].iov_base = const_cast<uint8_t*>(pieces[i].data());
        vectors[i].iov_len = pieces[i].size();
    }
    msghdr message{};
    message.msg_iov = vectors.data();
    message.msg_iovlen = count;
    ssize_t rc = 0;
    do {
        rc = sendmsg(handle_, &message, MSG_NOSIGNAL);
    } while (rc < 0 && errno == EINTR);
    return rc < 0 ? SocketIoResult{-1, errno} : SocketIoResult{static_cast<long>(rc), 0};
}

int TcpSocket::Available() const {
    int count = 0;
    if (ioctl(handle_, FIONREAD, &count) != 0) {
        return -1;
    }
    return count;
}

SocketReadiness TcpSocket::Poll(bool read, bool write, std::chrono::microseconds timeout) const {
    SocketReadiness result;
    if (handle_ < 0) {
        result.error = true;
        return result;
    }
    pollfd entry{handle_, static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0)), 0};
    // poll counts in milliseconds; round a short wait up so that it still yields the processor.
    const auto millis = (timeout.count() + 999) / 1000;
    // For example 1 us waits 1 ms and 1001 us wait 2 ms, while 0 stays 0 and only checks the
    // current state.
    const int rc = poll(&entry, 1, static_cast<int>(millis));
    if (rc < 0) {
        // An interrupted wait looks like a timeout: nothing ready and no error.
        result.error = errno != EINTR;
        return result;
    }
    // A hang-up counts as readable so that the caller goes on to receive and finds the end of the
    // stream.
    result.readable = (entry.revents & (POLLIN | POLLHUP)) != 0;
    result.writable = (entry.revents & POLLOUT) != 0;
    // The system reports these two even when neither reading nor writing was asked for.
    result.error = (entry.revents & (POLLERR | POLLNVAL)) != 0;
    return result;
}

void TcpSocket::SetResetOnClose() {
    // Lingering switched on with a time of zero seconds; this only stores the setting, and the
    // reset happens at Close.
    linger value{1, 0};
    setsockopt(handle_, SOL_SOCKET, SO_LINGER, &value, sizeof(value));
}

uint16_t TcpSocket::LocalPort() const {
    sockaddr_storage local{};
    socklen_t length = sizeof(local);
    // Asks the system rather than remembering a number, so a socket bound to port 0 reports the
    // port it was really given.
    if (getsockname(handle_, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return 0;
    }
    if (local.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port);
    }
    return ntohs(reinterpret_cast<const sockaddr_in*>(&local)->sin_port);
}

void TcpSocket::Close() {
    if (handle_ >= 0) {
        ::close(std::exchange(handle_, -1));
    }
}

int TcpSocket::Release() {
    return std::exchange(handle_, -1);
}

}  // namespace Platform
