#include "platform/net/tcp_listener.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "base/exceptions.h"

namespace Platform {
namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw System::IOException(what + ": " + std::generic_category().message(errno));
}

}  // namespace

TcpListener TcpListener::Listen(const NetAddress& address, uint16_t port, int backlog) {
    TcpListener listener;
    listener.socket_ = TcpSocket::Create(address.Family());
    const int handle = listener.socket_.Handle();
    const int reuse = 1;
    // Has to precede bind to count for it; it lets a restarted server take a port whose old
    // connections are still in TIME_WAIT.
    setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    socklen_t length = 0;
    const sockaddr_storage local = address.WithPort(port, length);
    if (bind(handle, reinterpret_cast<const sockaddr*>(&local), length) != 0) {
        Fail("bind " + address.ToString() + ":" + std::to_string(port));
    }
    if (listen(handle, backlog) != 0) {
        // The exception unwinds `listener`, whose socket closes the handle.
        Fail("listen");
    }
    return listener;
}

std::optional<TcpSocket> TcpListener::Accept(std::chrono::milliseconds timeout) {
    if (!socket_.IsOpen()) {
        return std::nullopt;
    }
    if (timeout.count() > 0) {
        pollfd entry{socket_.Handle(), POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(timeout.count())) <= 0) {
            return std::nullopt;
        }
    }
    // On Linux accepted sockets do not inherit the listener's non-blocking mode, so it is
    // requested here.
    const int handle = accept4(socket_.Handle(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (handle < 0) {
        return std::nullopt;
    }
    return TcpSocket(handle);
}

}  // namespace Platform
