// The core of a game-server connection: its state, its one worker thread (connect, then a
// select-receive-send pass about every 100 ms), closing, and the event list through which the worker's
// news reaches the main thread once per frame. VxTcpNetwork adds framing, queues and heartbeats.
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
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "network/message_queue.h"
#include "network/sock_stat.h"
#include "network/socket_status.h"
#include "network/stream_buffer.h"
#include "network/vx_network_evt.h"
#include "platform/engine/clock.h"
#include "platform/net/tcp_socket.h"

namespace Framework::Network {

// Receives every message; the bytes cross to scripts as a byte string.
using ReceivePkgHandler = std::function<void(const std::vector<uint8_t>& bytes)>;

class VxNetworkBase : public std::enable_shared_from_this<VxNetworkBase> {
  public:
    // The worker's pause between passes, its select wait and the connect limit.
    static constexpr std::chrono::milliseconds PASS_SLEEP{100};
    static constexpr std::chrono::microseconds SELECT_WAIT{9000};
    static constexpr int CONNECT_TIMEOUT_MS = 5000;
    static constexpr std::chrono::milliseconds SOCKET_IO_TIMEOUT{3000};

    // `clock` times the connect limit and the heartbeat; the system clock when null.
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
    // Closes, then starts a worker that connects on its first pass.
    void Connect();
    bool IsConnect() const { return mStatus.load() == SOCKSTAT::CONNECTED; }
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

    // Worker progress, for tests and tools that drive the clock by hand: completed loop iterations
    // (passes, paused ones included), and a wait that cuts the pause between passes short until `passes`
    // more have completed. False when the time limit passes or the worker ends first.
    uint64_t PassCount() const;
    bool WaitForPasses(uint64_t passes, std::chrono::milliseconds limit);
    bool WorkerAlive() const { return mWorkerAlive.load(); }

  protected:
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
    // Whether a payload handed to the scripts goes back to the byte-array pool afterwards.
    virtual bool RecyclesDispatchedPayloads() const { return false; }

    struct ConnectAborted {};

    // Resolves, connects within the time limit and stores the socket; the shared part of DoConnect.
    void ConnectSocket();
    void ReportSocketConnected(int32_t result, std::string msg);
    void ReportSocketClosed(int32_t result, std::string msg);
    void ReportPoorNetWarning(int32_t result, std::string msg);
    // Now on the connection's clock, in 100-nanosecond ticks.
    int64_t NowTicks() const;
    // Ends the worker's pause between passes now (a stop request, a heartbeat to send).
    void WakeWorker();

    const int mMaxBytesOnceSent;
    const int mMaxReceiveBuffer;
    std::shared_ptr<const Platform::IClock> mClock;
    std::atomic<SOCKSTAT> mStatus{SOCKSTAT::CLOSED};
    std::atomic<bool> mGamePaused{false};
    std::atomic<bool> mRunning{false};
    // Worker-owned; mSocketHandle mirrors it for the other threads.
    Platform::TcpSocket mClientSocket;
    std::atomic<int> mSocketHandle{-1};
    MessageQueue mReceiveMsgQueue{10};

  private:
    void ThreadProc();
    void ThreadStart();
    // One select-receive-send pass; a SocketStatus code, or PASS_STOPPED.
    int RunPass();
    int ReceiveStep();
    void SleepBetweenPasses();
    void CountPass();
    void AddEvent(NetworkEventHandler VxNetworkBase::*handler, int32_t result, std::string msg);
    void UpdatePacket();
    void UpdateEvt();
    void JoinWorker();

    static constexpr int PASS_STOPPED = 1;

    NetworkEventHandler OnConnect;
    NetworkEventHandler OnClosed;
    NetworkEventHandler OnPoorNetWarning;
    ReceivePkgHandler ReceivePkgHandle;

    mutable std::mutex mNetworkEvtLock;
    std::vector<VxNetworkEvt> mNetworkEvtList;

    mutable std::mutex mHostLock;
    std::string mIp;
    int mPort = 0;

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
    int mHurry = 0;
};

}  // namespace Framework::Network
