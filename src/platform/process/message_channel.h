// One end of a local socket pair that carries whole messages (a sequenced-packet socket): a parent keeps one
// end and hands the other to a child process, which reports through it. Neither side ever blocks: a full
// channel drops the message and says so, and a peer that went away reads as Closed. RAII over the descriptor.
//
// Threading: one thread per end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Platform {

class MessageChannel {
  public:
    // The largest message either side accepts; longer ones are refused by Send and cut by Receive.
    static constexpr size_t MAX_MESSAGE_BYTES = 16 * 1024;

    enum class SendResult { Sent, Full, Closed, TooLong };
    enum class ReceiveResult { Message, Empty, Closed };

    // A connected pair: the first end for this process, the second (blocking mode off too) to hand over.
    // Both ends are closed on exec; a child gets its end through SpawnOptions::passedFd. Nothing, with
    // the reason, when the system has no descriptors left.
    static std::optional<std::pair<MessageChannel, MessageChannel>> CreatePair(std::string& error);
    // Takes over an inherited descriptor; an invalid one gives a channel that reads and writes as Closed.
    static MessageChannel Adopt(int fd);

    MessageChannel() = default;
    ~MessageChannel();
    MessageChannel(MessageChannel&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    MessageChannel& operator=(MessageChannel&& other) noexcept;
    MessageChannel(const MessageChannel&) = delete;
    MessageChannel& operator=(const MessageChannel&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    void Close();

    SendResult Send(std::string_view message) const;
    // The next message into `message` when there is one.
    ReceiveResult Receive(std::string& message) const;

  private:
    explicit MessageChannel(int fd) : fd_(fd) {}

    int fd_ = -1;
};

}  // namespace Platform
