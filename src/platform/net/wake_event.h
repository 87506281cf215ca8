// The wake-up descriptor of a connection's worker: the worker blocks on its socket and on this event at
// once, and any other thread signals the event to end that wait early (a send, a stop, the pause switch).
// Signal is safe from any thread at any time; Wait belongs to the one thread that owns the wait.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>

#include "platform/net/tcp_socket.h"

namespace Platform {

struct WakeResult {
    SocketReadiness socket;
    bool woken = false;  // the event was signalled (and is reset again)
};

class WakeEvent {
  public:
    // Throws System::IOException when the system refuses one.
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    // Ends the current or the next Wait at once; several signals before a Wait count as one, and only
    // the first of them makes a system call.
    void Signal();
    // Waits until `socket` (when given and open) is ready for one of the asked operations, the event is
    // signalled, or `timeout` passes (none: no limit). Interrupted waits return as a time-out.
    WakeResult Wait(const TcpSocket* socket, bool read, bool write,
                    std::optional<std::chrono::milliseconds> timeout);

  private:
    void Drain();

    int handle_ = -1;
    // Set by the first Signal after a Wait consumed the last one: later signals have nothing to add.
    std::atomic<bool> signalled_{false};
};

}  // namespace Platform
