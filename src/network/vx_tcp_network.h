// The game-server connection: frames on the TCP stream (4-byte big-endian length, payload), a send queue
// and a receive queue between the main thread and the worker, the per-frame hand-over of received
// messages, the session-key step and payload encryption (SocketCrypto), and the heartbeat that declares
// a silent server dead.
//
// Threading: as VxNetworkBase. The main thread fills the send queue and empties the receive queue; the
// worker does the opposite. A large frame with nothing queued before it is written by the main thread
// itself, and only what the kernel does not take waits for the worker. mMutex serialises every write to
// the socket (the send step, those of the main thread) with the heartbeat parameters, the pause flag, the
// manual stop and the closing of the socket. A message too large to encrypt within a frame's slice is
// copied by the main thread and encrypted by the worker; mSealLock keeps every later message behind it.
// mSealLock and mMutex are never held together; the queues' and the array recycler's locks come last.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "network/message_queue.h"
#include "network/socket_crypto.h"
#include "network/vx_network_base.h"

namespace Framework::Network {

class VxTcpNetwork : public VxNetworkBase {
  public:
    static constexpr int DEFAULT_TICK_COUNT = 6;
    static constexpr int DEFAULT_TICK_TIME_MS = 3000;
    // Bodies above this are encrypted on the worker: about a fifth of a millisecond of AES on a desktop
    // core and a few milliseconds on a phone without AES instructions, beyond which the frame would pay.
    static constexpr size_t LARGE_SEND_BYTES = 256 * 1024;
    // Frames the worker keeps encrypted ahead of the socket, so that it writes one while sealing the next.
    static constexpr size_t SEAL_AHEAD = 2;
    // Wire frames from this size on are worth a system call of their own: the main thread writes them
    // itself when nothing waits before them. Smaller ones are left to the worker, which writes all that
    // have gathered in one call.
    static constexpr size_t DIRECT_SEND_BYTES = 4096;

    VxTcpNetwork(int maxBytesOnceSent, int maxReceiveBuffer,
                 std::shared_ptr<const Platform::IClock> clock = nullptr);
    ~VxTcpNetwork() override;

    void Dispose() override;
    // `msgObj` is a complete frame: 4 header bytes, then the message. Encrypted and re-framed (the first
    // 4 bytes never reach the wire) or, in the plaintext variant, queued as it is.
    void SendMessage(std::span<const uint8_t> msgObj) override;
    // The heartbeat frame, in the same form; turned into its wire form when a connection becomes usable.
    // An encrypted connection needs it: Connect is refused without it.
    void SetTickMsgCopy(std::span<const uint8_t> msgObj) override;
    void SetTickParam(int countDown, int tickIntervalTime) override;
    void SetGamePaused(bool paused) override;
    void StartAllThread() override;
    void StopAllThread() override;
    void DoClose() override;
    bool KeepAlive() override;
    // The worker ends after its current pass and raises OnClosed (0, "thread end").
    void CloseByManul();

    // Properties.
    MessageQueue& MSendMsgQueue() { return mSendMsgQueue; }
    int GTickConut() const;
    int GTickTime() const;
    // Each as SetTickParam with the other value kept: the worker's next deadline follows at once.
    void SetGTickConut(int countDown);
    void SetGTickTime(int tickIntervalTime);
    int MTickTime() const { return mTickTime.load(); }
    int MCurrentOffset() const { return mCurrentOffset.load(); }
    int64_t MCurrentTime() const { return mCurrentTime.load(); }
    // The payload cipher of this connection.
    const SocketCrypto& Crypto() const { return mCrypto; }

  protected:
    // An encrypted connection without a heartbeat frame could never be declared usable nor dead.
    void CheckConnectable() const override;
    void DoConnect() override;
    void OnConnected() override;
    void OnMsgRead(StreamBuffer& buffer, int& bufferCurLen) override;
    int OnMsgWrite() override;
    void OnThreadEnd(int code) override;
    bool WantsWrite() override;
    std::optional<int64_t> NextKeepAliveDeadline() const override;
    int64_t PendingFrameBytes(const StreamBuffer& buffer, int bufferCurLen) const override;

    // The per-message hooks, switched as the connection comes up and is keyed. Received payloads are
    // views into the receive buffer, theirs to change.
    void OnMessageReceived(std::span<uint8_t> data);
    void OnMessageSend(std::span<const uint8_t> data);
    // Received-payload hook until the key has arrived: the key step.
    void OnFirstMsgReceived(std::span<uint8_t> data);
    // Received-payload hook afterwards: decrypted in place, then queued as a fresh array.
    void DecryptToReceiveMsgQueue(std::span<uint8_t> data);
    // Send hook while encryption is on.
    void EncryptToSendMsgQueue(std::span<const uint8_t> data);
    std::vector<uint8_t> EncryptWithHeadLength(std::span<const uint8_t> originBytes);
    // Queues one heartbeat frame.
    void SendKeepAlive();
    // Main thread: writes a wire frame at once where it can, queues it for the worker otherwise.
    void SendOrQueue(std::vector<uint8_t> frame);

  private:
    enum class ReceiveHook { None, KeyStep, Decrypt, Plain };
    enum class SendHook { None, Encrypt, Plain };

    void resetSendState();
    int WriteQueuedFrames();
    // Worker: encrypts queued large messages while fewer than SEAL_AHEAD frames wait for the socket.
    void SealQueuedFrames();
    void ClearSealQueue();

    MessageQueue mSendMsgQueue{10};
    // Script frames copied for the worker to encrypt (SocketCrypto::FrameForSealing), in order, and how
    // many of them have not reached mSendMsgQueue yet (the one being sealed included).
    std::mutex mSealLock;
    std::deque<std::vector<uint8_t>> mSealQueue;
    std::atomic<size_t> mSealPending{0};
    mutable std::mutex mMutex;
    std::atomic<int64_t> mCurrentTime{0};
    std::atomic<int> mCurrentOffset{0};
    int gTickConut = DEFAULT_TICK_COUNT;
    int gTickTime = DEFAULT_TICK_TIME_MS;
    std::atomic<int> mTickTime{0};
    std::optional<std::vector<uint8_t>> mTickMsgCopy;
    // Worker-only once the connection is up.
    std::optional<std::vector<uint8_t>> mTickMsgCopyEncrypted;

    SocketCrypto mCrypto;
    std::atomic<ReceiveHook> mReceiveHook{ReceiveHook::None};
    std::atomic<SendHook> mSendHook{SendHook::None};
    // SendKeepAliveDel: whether a heartbeat sender is wired.
    std::atomic<bool> mKeepAliveWired{false};
    // Under mMutex: the socket is up and the main thread may write to it (SendOrQueue).
    bool mDirectSend = false;
    // A failed write of the main thread, for the worker to end the connection with.
    std::atomic<int> mSendFailure{0};
};

}  // namespace Framework::Network
