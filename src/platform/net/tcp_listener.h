// A listening TCP socket (POSIX), owned: the accepting side for the dev game server and for tests that
// play a server on loopback. Accepted sockets are non-blocking. Used by one thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/net/net_address.h"
#include "platform/net/tcp_socket.h"

namespace Platform {

class TcpListener {
  public:
    TcpListener() = default;

    // Binds `address`:`port` (0 picks a free port) with address reuse and listens with `backlog`.
    // Throws System::IOException with the reason.
    static TcpListener Listen(const NetAddress& address, uint16_t port, int backlog);

    // Waits at most `timeout` (zero: not at all) for a connection.
    std::optional<TcpSocket> Accept(std::chrono::milliseconds timeout);

    uint16_t Port() const { return socket_.LocalPort(); }
    int Handle() const { return socket_.Handle(); }
    bool IsOpen() const { return socket_.IsOpen(); }
    void Close() { socket_.Close(); }

  private:
    TcpSocket socket_;
};

}  // namespace Platform
