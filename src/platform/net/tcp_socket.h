// One TCP stream socket (POSIX), owned: closed when the object goes. Connects without blocking and with a
// caller-driven time limit, polls for readiness, receives and sends without ever raising SIGPIPE.
// Not shared between threads: one thread uses a socket at a time.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/net/net_address.h"

namespace Platform {

// Outcome of one receive or send: `count` bytes moved (0 on a receive: the peer closed), or -1 with
// the errno value in `error`.
struct SocketIoResult {
    long count = 0;
    int error = 0;

    // The socket has no room (send) or no data (receive) now; not a failure.
    bool WouldBlock() const;
    bool Failed() const { return count < 0 && !WouldBlock(); }
};

struct SocketReadiness {
    bool readable = false;  // data, end of stream or a pending error to read
    bool writable = false;
    bool error = false;  // a pending socket error
};

enum class ConnectProgress { Connected, Pending, Failed };

class TcpSocket {
  public:
    TcpSocket() = default;
    // Takes ownership of an open socket handle.
    explicit TcpSocket(int handle) : handle_(handle) {}
    ~TcpSocket() { Close(); }
    TcpSocket(TcpSocket&& other) noexcept : handle_(other.Release()) {}
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // A new non-blocking stream socket of that family. Throws System::IOException when the system
    // refuses one.
    static TcpSocket Create(AddressFamily family);

    // Starts connecting; `error` gets the errno value on failure.
    ConnectProgress BeginConnect(const NetAddress& address, uint16_t port, int& error);
    // Waits at most `slice` for a pending connect to complete.
    ConnectProgress WaitConnect(std::chrono::milliseconds slice, int& error);

    bool SetNonBlocking(bool nonBlocking);
    bool SetReceiveTimeout(std::chrono::milliseconds timeout);
    bool SetSendTimeout(std::chrono::milliseconds timeout);
    bool SetKeepAlive(bool enabled);
    bool SetNoDelay(bool enabled);
    // The kernel's receive buffer size; tests shrink it to make a peer's stalled reader block sends quickly.
    bool SetReceiveBufferSize(int bytes);

    SocketIoResult Receive(uint8_t* data, size_t size);
    SocketIoResult Send(const uint8_t* data, size_t size);
    // Sends the pieces in order with one system call, as far as the kernel takes them; pieces beyond
    // MAX_GATHER wait for the next call.
    SocketIoResult SendGather(std::span<const std::span<const uint8_t>> pieces);
    static constexpr size_t MAX_GATHER = 64;
    // Bytes that a receive would return now; -1 when the socket cannot say.
    int Available() const;
    // Waits at most `timeout` until the socket is ready for one of the asked operations. A closed socket
    // or a failed wait reports an error.
    SocketReadiness Poll(bool read, bool write, std::chrono::microseconds timeout) const;
    // Discards unsent data and resets the connection on close instead of the orderly end.
    void SetResetOnClose();

    uint16_t LocalPort() const;
    void Close();
    int Release();
    bool IsOpen() const { return handle_ >= 0; }
    int Handle() const { return handle_; }

  private:
    bool SetIntOption(int level, int name, int value);
    bool SetTimeOption(int name, std::chrono::milliseconds timeout);

    int handle_ = -1;
};

}  // namespace Platform
