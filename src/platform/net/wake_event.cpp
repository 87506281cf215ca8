#include "platform/net/wake_event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <system_error>

#include "base/exceptions.h"

namespace Platform {

WakeEvent::WakeEvent() {
    handle_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (handle_ < 0) {
        throw System::IOException("eventfd: " + std::generic_category().message(errno));
    }
}

WakeEvent::~WakeEvent() {
    if (handle_ >= 0) {
        ::close(handle_);
    }
}

void WakeEvent::Signal() {
    // A signal already on its way wakes the waiter, which then looks at everything that changed before
    // this call.
    if (signalled_.exchange(true)) {
        return;
    }
    const uint64_t one = 1;
    ssize_t rc = 0;
    do {
        rc = ::write(handle_, &one, sizeof(one));
    } while (rc < 0 && errno == EINTR);
    // EAGAIN means the counter is already non-zero: the waiter wakes all the same.
}

void WakeEvent::Drain() {
    uint64_t count = 0;
    ssize_t rc = 0;
    do {
        rc = ::read(handle_, &count, sizeof(count));
    } while (rc < 0 && errno == EINTR);
    // After the read: a signal from now on needs a new write, or the next Wait would miss it. An exchange,
    // so that what the signallers changed before signalling is seen by the waiter after this.
    signalled_.exchange(false);
}

WakeResult WakeEvent::Wait(const TcpSocket* socket, bool read, bool write,
                           std::optional<std::chrono::milliseconds> timeout) {
    pollfd entries[2] = {{handle_, POLLIN, 0}, {-1, 0, 0}};
    nfds_t count = 1;
    if (socket != nullptr && socket->IsOpen() && (read || write)) {
        entries[1] = {socket->Handle(), static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0)), 0};
        count = 2;
    }
    int millis = -1;
    if (timeout) {
        millis = static_cast<int>(std::clamp<long long>(timeout->count(), 0, INT_MAX));
    }
    WakeResult result;
    const int rc = poll(entries, count, millis);
    if (rc <= 0) {
        return result;
    }
    if ((entries[0].revents & POLLIN) != 0) {
        result.woken = true;
        Drain();
    }
    if (count == 2) {
        const short events = entries[1].revents;
        result.socket.readable = (events & (POLLIN | POLLHUP)) != 0;
        result.socket.writable = (events & POLLOUT) != 0;
        result.socket.error = (events & (POLLERR | POLLNVAL)) != 0;
    }
    return result;
}

}  // namespace Platform
