/*
 * Wraps one end of a Unix socket pair that keeps message boundaries, so one Send matches one
 * Receive. Each object owns its descriptor, and -1 marks a closed or moved-from channel, on which
 * both calls answer Closed.
 */
#include "platform/process/message_channel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {

std::optional<std::pair<MessageChannel, MessageChannel>> MessageChannel::CreatePair(std::string& error) {
    int fds[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        error = std::string("cannot make a report socket: ") + std::strerror(errno);
        return std::nullopt;
    }
    return std::make_pair(MessageChannel(fds[0]), MessageChannel(fds[1]));
}

MessageChannel MessageChannel::Adopt(int fd) {
    // F_GETFD serves as a cheap test that the number names an open descriptor.
    if (fd < 0 || fcntl(fd, F_GETFD) < 0) {
        return MessageChannel();
    }
    // An inherited descriptor had to survive exec to get here; the flag keeps it from passing on
    // to programs this process starts.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    return MessageChannel(fd);
}

MessageChannel::~MessageChannel() {
    Close();
}

MessageChannel& MessageChannel::operator=(MessageChannel&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far has to be closed first, or it would leak when overwritten.
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void MessageChannel::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

MessageChannel::SendResult MessageChannel::Send(std::string_view message) const {
    if (fd_ < 0) {
        return SendResult::Closed;
    }
    if (message.size() > MAX_MESSAGE_BYTES) {
        return SendResult::TooLong;
    }
    ssize_t sent = -1;
    do {
        // MSG_NOSIGNAL turns a vanished peer into an error return; otherwise SIGPIPE would end the
        // process by default.
        sent = send(fd_, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent >= 0) {
        return SendResult::Sent;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) {
        return SendResult::Full;
    }
    return SendResult::Closed;
}

MessageChannel::ReceiveResult MessageChannel::Receive(std::string& message) const {
    if (fd_ < 0) {
        return ReceiveResult::Closed;
    }
    // Room for the largest message is needed up front, since a sequenced-packet socket discards
    // whatever does not fit.
    message.resize(MAX_MESSAGE_BYTES);
    ssize_t received = -1;
    do {
        received = recv(fd_, message.data(), message.size(), MSG_DONTWAIT);
    } while (received < 0 && errno == EINTR);
    if (received > 0) {
        message.resize(static_cast<size_t>(received));
        return ReceiveResult::Message;
    }
    message.clear();
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return ReceiveResult::Empty;
    }
    // 0: the peer closed its end (an empty message cannot be told from it, and none is ever sent).
    return ReceiveResult::Closed;
}

}  // namespace Platform
