/*
 * Speaks the framed protocol with one client over a non-blocking socket. OnReadable collects bytes
 * in in_, cuts them into frames of a four-byte big-endian length and a payload, and passes each
 * payload through HandlePayload, which decrypts it, to HandleCommand. Answers are only appended to
 * out_, by Reply, QueueFrame or SendRaw, and OnWritable sends them later. Start must run first,
 * since it creates the cipher and queues the key frame ahead of any reply. A false result from
 * reading or writing tells the event loop to close the connection, and several commands misbehave
 * on purpose to exercise the client.
 */
#include "dev_session.h"

#include <openssl/rand.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "dev_protocol.h"

namespace DevServer {
namespace {

std::string_view Text(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A decimal argument, or `fallback` when there is none; nothing when it is not a number.
std::optional<uint32_t> NumberArgument(std::string_view text, uint32_t fallback) {
    if (text.empty()) {
        return fallback;
    }
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over, as in "12a", or a number above 4294967295 counts as no number.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The session key: letters and digits from the system's secure random source.
std::string SessionKeyText(int length) {
    static constexpr std::string_view ALPHABET =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<uint8_t> raw(static_cast<size_t>(length));
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
        throw std::runtime_error("RAND_bytes failed");
    }
    std::string key;
    for (uint8_t byte : raw) {
        key.push_back(ALPHABET[byte % ALPHABET.size()]);
    }
    return key;
}

// Caps the random bytes one command can ask for, so a request for 4294967295 does not allocate 4
// GiB.
constexpr uint32_t MAX_GENERATED = 64u * 1024 * 1024;

}  // namespace

DevSession::DevSession(int handle, uint64_t id, SessionContext& context)
    : handle_(handle), id_(id), context_(context) {}

// The session owns the socket. The event loop takes it out of epoll before destroying a watched
// session.
DevSession::~DevSession() {
    ::close(handle_);
}

// Returns false so that a caller can record the reason and give up in one statement.
bool DevSession::Fail(std::string reason) {
    closeReason_ = std::move(reason);
    return false;
}

// Trouble here shows as an exception, from the random source for one, which the accepting loop
// catches before dropping the connection.
bool DevSession::Start() {
    const DevServerOptions& options = context_.options;
    if (options.plaintext) {
        return true;
    }
    const std::string key = SessionKeyText(options.keyLength);
    // Empty when the key length does not suit the cipher. It is set in every key frame mode, so a
    // client that got no key or garbage still has its messages decrypted, and a failure there
    // closes the connection.
    cipher_ = DevSessionCipher::Create(key, options.iv);
    switch (options.keyFrame) {
        case KeyFrameMode::None:
            return true;
        case KeyFrameMode::Garbage:
            QueueFrame(RandomBytes(256));
            return true;
        case KeyFrameMode::Normal:
            // The key pointer is null only in plaintext mode, which has returned above.
            QueueFrame(context_.publicKey->EncryptPkcs1(key));
            return true;
    }
    return true;
}

bool DevSession::OnReadable() {
    std::array<uint8_t, 65536> chunk{};
    // Reads until the socket is empty. A frame may be spread over several reads, so whatever is
    // incomplete stays in in_ for the next one.
    while (!stopReading_) {
        const ssize_t got = recv(handle_, chunk.data(), chunk.size(), 0);
        if (got == 0) {
            return Fail("client closed");
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                break;
            }
            return Fail(std::string("receive failed: ") + std::strerror(errno));
        }
        in_.insert(in_.end(), chunk.begin(), chunk.begin() + got);
        size_t offset = 0;
        while (in_.size() - offset >= 4) {
            // Big-endian: the bytes 00 00 01 02 give 256 + 2 = 258. The casts keep the shifts
            // unsigned.
            const uint32_t length = (static_cast<uint32_t>(in_[offset]) << 24) |
                                    (static_cast<uint32_t>(in_[offset + 1]) << 16) |
                                    (static_cast<uint32_t>(in_[offset + 2]) << 8) | in_[offset + 3];
            // Checked as soon as the header is there, before the payload is collected, so an
            // oversized frame is never buffered whole.
            if (length > context_.options.maxFrame) {
                return Fail("client frame of " + std::to_string(length) + " bytes is over the limit");
            }
            // The loop condition guarantees the four header bytes, so the subtraction cannot wrap.
            // With 10 bytes buffered and a length of 3, the frame takes 7 and the remaining 3 wait
            // for more input.
            if (in_.size() - offset - 4 < length) {
                break;
            }
            // Points into in_, which must not change while the payload is handled; the erase
            // therefore waits until after the inner loop, where it also removes all handled frames
            // in one move.
            const std::span<const uint8_t> payload(in_.data() + offset + 4, length);
            offset += 4 + length;
            if (!HandlePayload(payload)) {
                return false;
            }
            if (stopReading_) {
                break;
            }
        }
        in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    if (out_.size() - outStart_ > MAX_PENDING_OUTPUT) {
        return Fail("client does not read its replies");
    }
    return true;
}

bool DevSession::OnWritable() {
    while (outStart_ < out_.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error result instead of a
        // SIGPIPE, which would by default end the whole server.
        const ssize_t sent = send(handle_, out_.data() + outStart_, out_.size() - outStart_, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                break;
            }
            return Fail(std::string("send failed: ") + std::strerror(errno));
        }
        outStart_ += static_cast<size_t>(sent);
    }
    // outStart_ marks how much of out_ has been sent. The sent part is cut off only when all is
    // gone or it exceeds 1 MiB, because each erase moves the remaining bytes.
    if (outStart_ == out_.size()) {
        out_.clear();
        outStart_ = 0;
    } else if (outStart_ > (1u << 20)) {
        out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(outStart_));
        outStart_ = 0;
    }
    return true;
}

bool DevSession::HandlePayload(std::span<const uint8_t> payload) {
    if (context_.options.plaintext) {
        return HandleCommand(payload);
    }
    // Without a cipher the payload is dropped, but the connection stays open.
    if (!cipher_) {
        return true;  // a session whose key the client cannot have: nothing it sends can be read
    }
    std::optional<std::vector<uint8_t>> request = cipher_->Decrypt(payload);
    if (!request) {
        return Fail("a client message does not decrypt");
    }
    return HandleCommand(*request);
}

bool DevSession::HandleCommand(std::span<const uint8_t> request) {
    // Must come before request[0] is read, as there is no command byte; the answer is an empty
    // body too.
    if (request.empty()) {
        Reply(request);
        return true;
    }
    ++context_.stats.messagesIn;
    const std::string_view argument = Text(request.subspan(1));
    switch (static_cast<Command>(request[0])) {
        case Command::Echo:
            Reply(request);
            return true;
        case Command::Ping: {
            ++context_.stats.pings;
            const uint8_t pong = static_cast<uint8_t>(Command::Ping);
            Reply(std::span<const uint8_t>(&pong, 1));
            return true;
        }
        case Command::Spin: {
            // Counted and drawn even while the session is quiet; only the reply is dropped.
            ++context_.stats.spins;
            const std::optional<uint32_t> bet = NumberArgument(argument, 1);
            std::array<int, 5> reels{};
            std::uniform_int_distribution<int> symbol(0, 9);
            for (int& reel : reels) {
                reel = symbol(context_.random);
            }
            // The count already includes this spin, so with winEvery 3 the spins 3, 6 and 9 win.
            // The reels are overwritten after the draw, so winEvery does not shift the random
            // sequence.
            if (context_.options.winEvery > 0 && context_.stats.spins % context_.options.winEvery == 0) {
                reels[1] = reels[0];
                reels[2] = reels[0];
            }
            // Counts equal symbols from the left: 7,7,7,2,7 is a run of 3, and a bet of 5 then
            // wins 15. A bet that is not a number counts as 1.
            size_t run = 1;
            while (run < reels.size() && reels[run] == reels[0]) {
                ++run;
            }
            const uint64_t win = run >= 3 ? static_cast<uint64_t>(bet.value_or(1)) * run : 0;
            std::string result(1, static_cast<char>(SPIN_RESULT));
            result += "{\"reels\":[";
            for (size_t i = 0; i < reels.size(); ++i) {
                result += (i ? "," : "") + std::to_string(reels[i]);
            }
            result +=
                "],\"bet\":" + std::to_string(bet.value_or(1)) + ",\"win\":" + std::to_string(win) + "}";
            Reply(Bytes(result));
            return true;
        }
        case Command::Quiet: {
            // Acknowledged first, so a client knows from when on the server is silent.
            const uint8_t ack = static_cast<uint8_t>(Command::Quiet);
            Reply(std::span<const uint8_t>(&ack, 1));
            if (argument.empty()) {
                quietForever_ = true;
                return true;
            }
            // "500" means half a second of silence; a bad number means none. A later command
            // replaces the time set by an earlier one.
            const std::optional<uint32_t> ms = NumberArgument(argument, 0);
            quietUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms.value_or(0));
            return true;
        }
        case Command::CloseNow:
            // The loop closes without another write, so replies still queued are lost.
            return Fail("close command");
        case Command::GarbageFrame: {
            // A missing or bad count gives 33 bytes, which is no multiple of the 16-byte AES block
            // and so cannot decrypt.
            const uint32_t count = std::min(NumberArgument(argument, 33).value_or(33), MAX_GENERATED);
            // QueueFrame does not look at the quiet state itself, so it is checked here.
            if (!Quiet()) {
                QueueFrame(RandomBytes(count));
            }
            return true;
        }
        case Command::BadPadding:
            if (cipher_ && !Quiet()) {
                QueueFrame(cipher_->BadPaddingBlock());
            }
            return true;
        case Command::RawBytes: {
            const uint32_t count = std::min(NumberArgument(argument, 64).value_or(64), MAX_GENERATED);
            // Goes out without a length header, so the client takes the first four random bytes
            // for one.
            SendRaw(RandomBytes(count));
            return true;
        }
        case Command::TruncatedFrame: {
            // "100,10" announces 100 bytes and sends 10, leaving the client waiting for 90.
            // Without a comma only the header is sent.
            const size_t comma = argument.find(',');
            const std::optional<uint32_t> announced = NumberArgument(argument.substr(0, comma), 0);
            const std::optional<uint32_t> sent =
                comma == std::string_view::npos ? 0 : NumberArgument(argument.substr(comma + 1), 0);
            if (!announced || !sent) {
                const uint8_t unknown[] = {UNKNOWN_COMMAND, request[0]};
                Reply(unknown);
                return true;
            }
            std::vector<uint8_t> bytes = RandomBytes(std::min(*sent, MAX_GENERATED));
            const uint8_t header[] = {
                static_cast<uint8_t>(*announced >> 24), static_cast<uint8_t>(*announced >> 16),
                static_cast<uint8_t>(*announced >> 8), static_cast<uint8_t>(*announced)};
            bytes.insert(bytes.begin(), std::begin(header), std::end(header));
            SendRaw(bytes);
            quietForever_ = true;  // the rest of the frame never comes
            return true;
        }
        case Command::StopReading: {
            // The acknowledgement must be queued before the flags are set, since Reply drops
            // everything once the session is quiet.
            const uint8_t ack = static_cast<uint8_t>(Command::StopReading);
            Reply(std::span<const uint8_t>(&ack, 1));
            stopReading_ = true;
            quietForever_ = true;
            return true;
        }
    }
    // Reached only by a byte that matches no case, which is sent back behind the error code.
    const uint8_t unknown[] = {UNKNOWN_COMMAND, request[0]};
    Reply(unknown);
    return true;
}

bool DevSession::Quiet() const {
    // quietUntil_ starts at the clock's epoch, so a new session is not quiet. quietForever_ is
    // never cleared.
    return quietForever_ || std::chrono::steady_clock::now() < quietUntil_;
}

void DevSession::Reply(std::span<const uint8_t> body) {
    if (Quiet()) {
        return;
    }
    if (context_.options.plaintext) {
        QueueFrame(body);
        return;
    }
    if (cipher_) {
        QueueFrame(cipher_->Encrypt(body));
    }
}

void DevSession::SendRaw(std::span<const uint8_t> bytes) {
    if (!Quiet()) {
        out_.insert(out_.end(), bytes.begin(), bytes.end());
    }
}

// Ignores the quiet state and does not encrypt; callers see to both. Bytes sent through SendRaw
// are not counted as messages.
void DevSession::QueueFrame(std::span<const uint8_t> payload) {
    ++context_.stats.messagesOut;
    const auto length = static_cast<uint32_t>(payload.size());
    const uint8_t header[] = {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                              static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    out_.insert(out_.end(), std::begin(header), std::end(header));
    out_.insert(out_.end(), payload.begin(), payload.end());
}

// Uses the server's shared generator, so drawing bytes here also changes which reels later spins
// show.
std::vector<uint8_t> DevSession::RandomBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    // An int distribution, because the standard does not define one for uint8_t.
    std::uniform_int_distribution<int> byte(0, 255);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(byte(context_.random));
    }
    return bytes;
}

}  // namespace DevServer
