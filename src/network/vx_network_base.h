// The core of a game-server connection: its state, its one worker thread (connect, then passes that
// each block on the socket and a wake-up event until there is something to read or write, a send, a
// stop or the next heartbeat deadline), closing, and the event list through which the worker's news
// reaches the main thread once per frame. VxTcpNetwork adds framing, queues and heartbeats.
//
// Threading: public operations and event delivery run on the main thread; the worker never calls a
// callback. The event list and the callbacks are guarded by mNetworkEvtLock, which is never held while a
// callback runs, so a callback may close or reconnect its own connection.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "network/byte_array_recycler.h"
#include "network/message_queue.h"
#include "network/sock_stat.h"
#include "network/socket_status.h"
#include "network/stream_buffer.h"
#include "network/vx_network_evt.h"
#include "platform/engine/clock.h"
#include "platform/net/tcp_socket.h"
#include "platform/net/wake_event.h"

namespace Framework::Network {

// Receives every message; the bytes cross to scripts as a byte string.
using ReceivePkgHandler = std::function<void(const std::vector<uint8_t>& bytes)>;

class VxNetworkBase : public std::enable_shared_from_this<VxNetworkBase> {
  public:
    static constexpr int CONNECT_TIMEOUT_MS = 5000;
    static constexpr std::chrono::milliseconds SOCKET_IO_TIMEOUT{3000};

    // `clock` times the connect limit and the heartbeat; the system clock when null. Throws
    // System::IOException when the system has no wake-up descriptor left for the worker.
    VxNetworkBase(int maxBytesOnceSent, int maxReceiveBuffer,
                  std::shared_ptr<const Platform::IClock> clock = nullptr);
    virtual ~VxNetworkBase();
    VxNetworkBase(const VxNetworkBase&) = delete;
    VxNetworkBase& operator=(const VxNetworkBase&) = delete;

    virtual void Dispose();
    virtual void SetTickMsgCopy(std::span<const uint8_t> /*msgObj*/) {}
    virtual void SetTickParam(int /*countDown*/, int /*tickIntervalTime*/) {}
    virtual void SetGamePaused(bool /*paused*/) {}
    virtual void StartAllThread();
    virtual void StopAllThread();
    virtual void DoClose();
    // No socket and no live worker: nothing. Otherwise state CLOSED and the worker is stopped; its end
    // raises OnClosed (0, "thread end"). A failure while closing raises OnClosed (-4, its message).
    virtual void Close();
    virtual bool KeepAlive() { return true; }
    // Once per frame on the main thread: received messages first, then connection events.
    virtual void UpdateNetwork();
    virtual void SendMessage(std::span<const uint8_t> /*msgObj*/) {}

    void SetHostPort(const std::string& ip, int port);
    // Closes, then starts a worker that connects on its first pass. Throws
    // System::InvalidOperationException, and changes nothing, when the connection is not set up to connect.
    void Connect();
    // Connected and usable: the session key accepted (or the plaintext variant up), OnConnect raised.
    bool IsConnect() const { return mStatus.load() == SOCKSTAT::CONNECTED && mSessionUp.load(); }
    // The socket handle while there is one, otherwise -1.
    int ClientSocket() const { return mSocketHandle.load(); }

    // Properties.
    SOCKSTAT MStatus() const { return mStatus.load(); }
    std::string MIp() const;
    int MPort() const;
    int MMaxBytesOnceSent() const { return mMaxBytesOnceSent; }
    int MMaxReceiveBuffer() const { return mMaxReceiveBuffer; }
    bool MGamePaused() const { return mGamePaused.load(); }
    bool MRunning() const { return mRunning.load(); }
    NetworkEventHandler OnConnect1() const;
    void SetOnConnect1(NetworkEventHandler handler);
    NetworkEventHandler OnClosed1() const;
    void SetOnClosed1(NetworkEventHandler handler);
    NetworkEventHandler OnPoorNetWarning1() const;
    void SetOnPoorNetWarning1(NetworkEventHandler handler);
    // Main thread only, like the dispatch that calls it.
    const ReceivePkgHandler& ReceivePkgHandle1() const { return ReceivePkgHandle; }
    void SetReceivePkgHandle1(ReceivePkgHandler handler) { ReceivePkgHandle = std::move(handler); }
    MessageQueue& MReceiveMsgQueue() { return mReceiveMsgQueue; }

    // For tests and tools that drive the clock by hand: waits, keeping the worker from blocking, until
    // `passes` more loop iterations (paused ones included) have completed, so that it acts on a clock moved
    // by hand. False when the time limit passes or the worker ends first.
    bool WaitForPasses(uint64_t passes, std::chrono::milliseconds limit);
    bool WorkerAlive() const { return mWorkerAlive.load(); }

  protected:
    // Throws System::InvalidOperationException when Connect must be refused; the base accepts.
    virtual void CheckConnectable() const {}
    // Connects the socket to mIp:mPort on the worker (state CONNECTING); throws on failure, or
    // ConnectAborted when the worker was told to stop meanwhile.
    virtual void DoConnect() = 0;
    // Sets the freshly connected socket up (state CONNECTED, options); the concrete connection wires its
    // message hooks after this.
    virtual void OnConnected();
    // Consumes complete messages from the front of the receive buffer.
    virtual void OnMsgRead(StreamBuffer& buffer, int& bufferCurLen) = 0;
    // The send step; a SocketStatus code.
    virtual int OnMsgWrite() = 0;
    virtual void OnThreadEnd(int code);
    // Worker, before each wait: readies what is to be sent and tells whether bytes wait for the socket.
    virtual bool WantsWrite() { return false; }
    // Worker: when KeepAlive next has something to do, in the ticks of NowTicks; none: never by itself.
    virtual std::optional<int64_t> NextKeepAliveDeadline() const { return std::nullopt; }
    // Worker, after each read: the bytes the frame at the front of the buffer needs in all, once its
    // header is there; 0 while unknown. More than the buffer holds ends the connection at once.
    virtual int64_t PendingFrameBytes(const StreamBuffer& /*buffer*/, int /*bufferCurLen*/) const {
        return 0;
    }

    struct ConnectAborted {};

    // Resolves, connects within the time limit and stores the socket; the shared part of DoConnect.
    void ConnectSocket();
    void ReportSocketConnected(int32_t result, std::string msg);
    void ReportSocketClosed(int32_t result, std::string msg);
    void ReportPoorNetWarning(int32_t result, std::string msg);
    // Now on the connection's clock, in 100-nanosecond ticks.
    int64_t NowTicks() const;
    // Ends the worker's wait now, so that it looks at its queues, flags and deadlines again; any thread.
    void WakeWorker();

    const int mMaxBytesOnceSent;
    const int mMaxReceiveBuffer;
    std::shared_ptr<const Platform::IClock> mClock;
    std::atomic<SOCKSTAT> mStatus{SOCKSTAT::CLOSED};
    std::atomic<bool> mGamePaused{false};
    std::atomic<bool> mRunning{false};
    // Set when OnConnect is raised, cleared when the connection goes: IsConnect needs it.
    std::atomic<bool> mSessionUp{false};
    // Worker-owned; mSocketHandle mirrors it for the other threads.
    Platform::TcpSocket mClientSocket;
    std::atomic<int> mSocketHandle{-1};
    MessageQueue mReceiveMsgQueue{10};
    // Received payloads and sent frames are copied into arrays from here, and come back after use.
    ByteArrayRecycler mArrays;

  private:
    void ThreadProc();
    void ThreadStart();
    // One wait-send-receive pass; a SocketStatus code, or PASS_STOPPED.
    int RunPass();
    int ReceiveStep();
    // How long a pass may block: not at all while a test hurries the worker, otherwise until the next
    // keep-alive deadline.
    std::optional<std::chrono::milliseconds> WaitLimit() const;
    void CountPass();
    void AddEvent(NetworkEventHandler VxNetworkBase::*handler, int32_t result, std::string msg);
    void UpdatePacket();
    // Delivers at most `count` of the pending events, oldest first.
    void UpdateEvt(size_t count);
    bool ConnectAwaitingDelivery() const;
    void JoinWorker();

    static constexpr int PASS_STOPPED = 1;

    NetworkEventHandler OnConnect;
    NetworkEventHandler OnClosed;
    NetworkEventHandler OnPoorNetWarning;
    ReceivePkgHandler ReceivePkgHandle;

    mutable std::mutex mNetworkEvtLock;
    std::vector<VxNetworkEvt> mNetworkEvtList;
    // The events up to this many in the list include an OnConnect not delivered yet; the messages that
    // follow it wait until it has been.
    size_t mConnectEvtEnd = 0;
    // The list's length, for the frame pump of an idle connection to read without the lock.
    std::atomic<size_t> mPendingEvents{0};

    mutable std::mutex mHostLock;
    std::string mIp;
    int mPort = 0;

    // Outlives every worker of this connection, so that any thread may signal it at any time.
    std::unique_ptr<Platform::WakeEvent> mWake;
    std::thread mSubThread;
    std::atomic<bool> mWorkerAlive{false};
    std::vector<std::vector<uint8_t>> mTempMsgList;
    bool mDispatching = false;
    bool mDelivering = false;

    // Worker-only.
    std::unique_ptr<StreamBuffer> receiveStreamBuffer;
    int bufferCurLen = 0;

    mutable std::mutex mPassLock;
    std::condition_variable mPassChanged;
    uint64_t mPassCount = 0;
    std::atomic<int> mHurry{0};
};

}  // namespace Framework::Network
