/*
 * Runs a connection from two sides. The main thread starts and stops the worker and pumps
 * UpdateNetwork; the worker connects on its first pass, then loops through send, wait, receive and
 * keep-alive until a stop request or a failure code ends it. Results travel back through the event
 * list and the received-message queue, never by a direct callback. A stop must clear mRunning
 * before signalling the wake event, since the worker may be blocked without a time limit. Whatever
 * ends the loop, OnThreadEnd releases the socket and buffer and raises the closed event.
 */
#include "network/vx_network_base.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <utility>

#include "base/exceptions.h"
#include "network/stream_buffer_pool.h"
#include "platform/net/host_resolver.h"
#include "platform/net/socket_error.h"
#include "util/logger.h"

namespace Framework::Network {
namespace {

// Slices in which the worker waits for name resolution and the connect, so that a stop request and the
// clock's time limit are both noticed promptly.
constexpr std::chrono::milliseconds CONNECT_SLICE{10};

// One system clock serves every connection that was given none; the function-local static makes
// its creation thread-safe.
std::shared_ptr<const Platform::IClock> DefaultClock() {
    static const auto clock = std::make_shared<const Platform::SystemClock>();
    return clock;
}

// A failure of a pass that the worker turns into an end code.
class PassFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

void LogCallbackException(const char* what) {
    Logger::LogError(std::string("Got the fucking exception :") + what);
}

}  // namespace

VxNetworkBase::VxNetworkBase(int maxBytesOnceSent, int maxReceiveBuffer,
                             std::shared_ptr<const Platform::IClock> clock)
    : mMaxBytesOnceSent(maxBytesOnceSent),
      mMaxReceiveBuffer(maxReceiveBuffer),
      mClock(clock ? std::move(clock) : DefaultClock()),
      mWake(std::make_unique<Platform::WakeEvent>()) {}

VxNetworkBase::~VxNetworkBase() {
    // The concrete connection stops its worker before its own parts go; this only keeps a forgotten
    // thread from terminating the process.
    mRunning.store(false);
    WakeWorker();
    JoinWorker();
}

void VxNetworkBase::Dispose() {
    Close();
}

void VxNetworkBase::SetHostPort(const std::string& ip, int port) {
    std::lock_guard guard(mHostLock);
    mIp = ip;
    mPort = port;
}

std::string VxNetworkBase::MIp() const {
    std::lock_guard guard(mHostLock);
    return mIp;
}

int VxNetworkBase::MPort() const {
    std::lock_guard guard(mHostLock);
    return mPort;
}

void VxNetworkBase::Connect() {
    CheckConnectable();
    // Close comes before the new state because both it and the old worker's OnThreadEnd store
    // CLOSED. READYFORCONNECT set any earlier would be overwritten, and the new worker's first
    // pass would not connect.
    Close();
    mSessionUp.store(false);
    mStatus.store(SOCKSTAT::READYFORCONNECT);
    StartAllThread();
}

void VxNetworkBase::StartAllThread() {
    if (mSubThread.joinable() && mWorkerAlive.load()) {
        return;
    }
    // A worker that ended by itself is still joinable, and assigning to a joinable std::thread
    // terminates the process, so it is joined first.
    JoinWorker();
    // Both flags are set before the thread exists: ThreadProc leaves its loop at once when
    // mRunning is false, and Close takes a false mWorkerAlive as a sign that there may be nothing
    // to stop.
    mRunning.store(true);
    mWorkerAlive.store(true);
    try {
        mSubThread = std::thread([this] { ThreadProc(); });
    } catch (const std::exception& e) {
        // No worker will run OnThreadEnd in this case, so the flags and state are put back and the
        // closed event is raised here.
        mWorkerAlive.store(false);
        mRunning.store(false);
        mStatus.store(SOCKSTAT::CLOSED);
        ReportSocketClosed(static_cast<int32_t>(SocketStatus::SocketReadErrorExcept_4), e.what());
    }
}

void VxNetworkBase::StopAllThread() {
    mReceiveMsgQueue.Dispose();
    mRunning.store(false);
    WakeWorker();
    JoinWorker();
    // Messages the worker queued while it was being stopped belong to the old connection.
    mReceiveMsgQueue.Dispose();
}

void VxNetworkBase::JoinWorker() {
    if (!mSubThread.joinable()) {
        return;
    }
    // A thread that joins itself gets an exception instead of an end, so on the worker's own
    // thread the handle is only detached.
    if (mSubThread.get_id() == std::this_thread::get_id()) {
        mSubThread.detach();
        return;
    }
    mSubThread.join();
}

void VxNetworkBase::DoClose() {
    StopAllThread();
}

void VxNetworkBase::Close() {
    // After a worker has ended by itself, the handle is -1 and the alive flag false, so a later
    // Close raises no second closed event. While the worker is still finishing, the alive flag
    // stays true and Close waits for it.
    if (mSocketHandle.load() < 0 && !mWorkerAlive.load()) {
        return;
    }
    mStatus.store(SOCKSTAT::CLOSED);
    mSessionUp.store(false);
    try {
        DoClose();
    } catch (const std::exception& e) {
        ReportSocketClosed(static_cast<int32_t>(SocketStatus::SocketReadErrorExcept_4), e.what());
    }
}

void VxNetworkBase::ThreadStart() {
    // The buffer is borrowed for the life of this worker and goes back to the pool in OnThreadEnd.
    // A maximum size of 0 or less makes GetStream throw, which ends the worker with an error code.
    receiveStreamBuffer = StreamBufferPool::GetStream(mMaxReceiveBuffer, true, true);
    bufferCurLen = 0;
    mGamePaused.store(false);
}

void VxNetworkBase::ThreadProc() {
    int code = 0;
    try {
        ThreadStart();
    } catch (const std::exception& e) {
        Logger::LogError(std::string("SOCKET:ReceiveThread start failed: ") + e.what());
        code = static_cast<int32_t>(SocketStatus::SocketReadErrorExcept_4);
        // The loop is skipped but OnThreadEnd still runs, so a failed start is reported as a
        // closed connection like any other end.
        mRunning.store(false);
    }
    while (mRunning.load()) {
        if (mGamePaused.load()) {
            // Only a wake-up ends a pause: the socket, the heartbeat and its deadline all wait.
            const bool hurried = mHurry.load() > 0;
            // A zero limit while WaitForPasses is waiting keeps paused iterations turning and
            // being counted; otherwise this blocks until WakeWorker.
            mWake->Wait(nullptr, false, false,
                        hurried ? std::optional(std::chrono::milliseconds(0)) : std::nullopt);
            CountPass();
            continue;
        }
        const int result = RunPass();
        if (result == PASS_STOPPED) {
            break;
        }
        if (result != 0) {
            code = result;
            // From ReceiveStep this code means either a receive error it has already logged or a
            // peer that closed the stream, so no further line is written.
            if (code != static_cast<int32_t>(SocketStatus::SocketReadErrorExcept_3)) {
                Logger::LogError(std::string("SOCKET:ReceiveThread code .. ") + SocketStatusName(code));
            }
            break;
        }
        // Keep-alive runs after each successful pass, even one that only timed out, which is how a
        // heartbeat deadline gets served on a silent connection.
        if (!KeepAlive()) {
            code = static_cast<int32_t>(SocketStatus::SocketIsNoConnected);
            Logger::LogError("SOCKET:ReceiveThread code .. keepalive time out SocketIsNoConnected");
            break;
        }
        CountPass();
    }
    OnThreadEnd(code);
    {
        // Clearing the flag under mPassLock keeps WaitForPasses from missing it between testing
        // its condition and going to sleep. It follows OnThreadEnd, so once the worker counts as
        // ended its socket is closed and its last event has been raised.
        std::lock_guard guard(mPassLock);
        mWorkerAlive.store(false);
    }
    mPassChanged.notify_all();
}

// Connects first if the state asks for it and goes straight on to the first exchange in the same
// pass. Returns 0 to continue, PASS_STOPPED for a requested end, which leaves the worker's end
// code at 0, or a status code that ends the worker.
int VxNetworkBase::RunPass() {
    if (mStatus.load() == SOCKSTAT::READYFORCONNECT) {
        try {
            mStatus.store(SOCKSTAT::CONNECTING);
            DoConnect();
        } catch (const ConnectAborted&) {
            return PASS_STOPPED;
        } catch (...) {
            // Apart from a requested stop, every connect failure gives this one code, whether it
            // came from name resolution, the port, a refusal or the time limit.
            mStatus.store(SOCKSTAT::OUTOFTIMECLOSED);
            return static_cast<int32_t>(SocketStatus::SocketConnectOutOfTime);
        }
    }
    try {
        // A stop request is a clean end, whichever moment of the pass it meets.
        if (!mRunning.load()) {
            return PASS_STOPPED;
        }
        if (!mClientSocket.IsOpen()) {
            return static_cast<int32_t>(SocketStatus::SocketNULLPointError);
        }
        // The socket nearly always has room: write first, and wait for room only when the kernel had none.
        if (WantsWrite()) {
            const int written = OnMsgWrite();
            if (written != 0) {
                return written;
            }
        }
        // Asked again after the write, because a socket with room is writable nearly all the time:
        // waiting for that with nothing left to send would return at once and spin the worker.
        const bool wantWrite = WantsWrite();
        const Platform::WakeResult ready = mWake->Wait(&mClientSocket, true, wantWrite, WaitLimit());
        if (!mRunning.load()) {
            return PASS_STOPPED;
        }
        if (ready.socket.writable) {
            const int written = OnMsgWrite();
            if (written != 0) {
                return written;
            }
        }
        // Readable comes before error, so bytes that arrived ahead of a failure are still taken,
        // and Receive then reports the specific error itself.
        if (ready.socket.readable) {
            const int received = ReceiveStep();
            if (received != 0) {
                return received;
            }
        } else if (ready.socket.error) {
            throw PassFailure("Select errorlist :1");
        }
        return 0;
    } catch (const std::exception& e) {
        Logger::LogError(e.what());
        return static_cast<int32_t>(SocketStatus::SocketReadErrorExcept_4);
    }
}

// Appends to the bytes of an incomplete frame kept from earlier reads, then lets OnMsgRead consume
// whole frames and lower bufferCurLen. With 30 bytes kept and 50 received, the length is 80;
// consuming a 60-byte frame leaves 20 for the next read.
int VxNetworkBase::ReceiveStep() {
    StreamBuffer& buffer = *receiveStreamBuffer;
    // Room is above 0 here, because a buffer still full after OnMsgRead ends the connection below.
    // That matters, as a zero-length receive would look like the peer closing.
    const int room = buffer.Size() - bufferCurLen;
    const Platform::SocketIoResult got =
        mClientSocket.Receive(buffer.WritableAt(bufferCurLen), static_cast<size_t>(room));
    if (got.WouldBlock()) {
        return 0;  // readiness without data; the next pass looks again
    }
    if (got.count < 0) {
        Logger::LogError("SOCKET: Receive with code fail code : " + Platform::SocketError::Name(got.error));
        return static_cast<int32_t>(SocketStatus::SocketReadErrorExcept_3);
    }
    // A count of 0 is the peer's orderly end of the stream.
    if (got.count == 0) {
        return static_cast<int32_t>(SocketStatus::SocketReadErrorExcept_3);
    }
    bufferCurLen += static_cast<int>(got.count);
    buffer.NoteWritten(bufferCurLen);
    OnMsgRead(buffer, bufferCurLen);
    if (bufferCurLen >= buffer.Size()) {
        throw PassFailure("Receive from sever no enough buff size:" + std::to_string(bufferCurLen));
    }
    // A frame that cannot fit would otherwise be waited for until the heartbeat gives up.
    const int64_t needed = PendingFrameBytes(buffer, bufferCurLen);
    // A frame exactly as large as the buffer is allowed, since OnMsgRead can still consume it once
    // the buffer is full.
    if (needed > buffer.Size()) {
        throw PassFailure("Receive from sever no enough buff size:" + std::to_string(buffer.Size()) +
                          ", a frame of " + std::to_string(needed) + " bytes announced");
    }
    return 0;
}

std::optional<std::chrono::milliseconds> VxNetworkBase::WaitLimit() const {
    if (mHurry.load() > 0) {
        return std::chrono::milliseconds(0);
    }
    // Without a deadline the wait has no limit, and only the socket or WakeWorker ends it.
    const std::optional<int64_t> deadline = NextKeepAliveDeadline();
    if (!deadline) {
        return std::nullopt;
    }
    const int64_t left = *deadline - NowTicks();
    // Rounded up, so that the pass after the wait finds the deadline reached instead of waking early.
    return std::chrono::milliseconds(left <= 0 ? 0 : (left + 9'999) / 10'000);
}

// Name resolution and the connect each have their own CONNECT_TIMEOUT_MS, so together they may
// take about 10 seconds. Both are polled in short slices to see a stop request. The socket stays
// local until it is connected, so a failure leaves mClientSocket and mSocketHandle untouched.
void VxNetworkBase::ConnectSocket() {
    const std::string host = MIp();
    const int port = MPort();
    const double start = mClock->MonotonicSeconds();
    auto outOfTime = [&] { return (mClock->MonotonicSeconds() - start) * 1000.0 >= CONNECT_TIMEOUT_MS; };

    Platform::HostResolver resolver(host);
    while (!resolver.WaitFor(CONNECT_SLICE)) {
        if (!mRunning.load()) {
            throw ConnectAborted{};
        }
        if (outOfTime()) {
            throw System::IOException("TimeOut Exception");
        }
    }
    if (resolver.Addresses().empty()) {
        throw System::IOException("no address for the host: " + resolver.ErrorText());
    }
    // Checked before the cast to 16 bits below, which would turn 65,536 into 0.
    if (port <= 0 || port > 65535) {
        throw System::ArgumentOutOfRangeException("port");
    }
    // Only the first address found is tried, and it decides the socket's address family.
    const Platform::NetAddress address = resolver.Addresses().front();
    Logger::Log(address.IsV6() ? "user user af_InterNetworkV6" : "user user af_InterNetworkV4");

    Platform::TcpSocket socket = Platform::TcpSocket::Create(address.Family());
    int error = 0;
    Platform::ConnectProgress progress = socket.BeginConnect(address, static_cast<uint16_t>(port), error);
    const double waitStart = mClock->MonotonicSeconds();
    while (progress == Platform::ConnectProgress::Pending) {
        if (!mRunning.load()) {
            throw ConnectAborted{};
        }
        if ((mClock->MonotonicSeconds() - waitStart) * 1000.0 >= CONNECT_TIMEOUT_MS) {
            throw System::IOException("TimeOut Exception");
        }
        progress = socket.WaitConnect(CONNECT_SLICE, error);
    }
    if (progress == Platform::ConnectProgress::Failed) {
        throw System::IOException(Platform::SocketError::Name(error));
    }
    mClientSocket = std::move(socket);
    mSocketHandle.store(mClientSocket.Handle());
}

void VxNetworkBase::OnConnected() {
    mStatus.store(SOCKSTAT::CONNECTED);
    // The worker does its blocking in mWake->Wait, where a wake-up can reach it; a socket call
    // that blocked would hold up a stop request.
    mClientSocket.SetNonBlocking(true);
    mClientSocket.SetReceiveTimeout(SOCKET_IO_TIMEOUT);
    mClientSocket.SetSendTimeout(SOCKET_IO_TIMEOUT);
    mClientSocket.SetKeepAlive(true);
}

void VxNetworkBase::OnThreadEnd(int code) {
    StreamBufferPool::RecycleStream(std::move(receiveStreamBuffer));
    bufferCurLen = 0;
    // The handle is withdrawn before the socket closes, because the system may give the same
    // number to another socket right afterwards.
    mSocketHandle.store(-1);
    mClientSocket.Close();
    mSessionUp.store(false);
    mStatus.store(SOCKSTAT::CLOSED);
    // Raised last, so that the main thread finds the state CLOSED and no handle when the event is
    // delivered, unless it has reconnected by then.
    ReportSocketClosed(code, "thread end");
}

void VxNetworkBase::WakeWorker() {
    mWake->Signal();
}

void VxNetworkBase::CountPass() {
    {
        std::lock_guard guard(mPassLock);
        ++mPassCount;
    }
    mPassChanged.notify_all();
}

bool VxNetworkBase::WaitForPasses(uint64_t passes, std::chrono::milliseconds limit) {
    std::unique_lock guard(mPassLock);
    // The target is fixed while the lock is held, so no iteration can be counted in between: at 40
    // passes, a request for 2 waits for 42.
    const uint64_t target = mPassCount + passes;
    // Raised before the wake-up, so the woken worker already sees it and does not block again. It
    // is a counter, so one of several overlapping callers can finish without slowing the worker
    // for the rest.
    mHurry.fetch_add(1);
    WakeWorker();
    const bool reached =
        mPassChanged.wait_for(guard, limit, [&] { return mPassCount >= target || !mWorkerAlive.load(); });
    mHurry.fetch_sub(1);
    // The wait also ends when the worker does, so the count decides whether the passes were really
    // completed.
    return reached && mPassCount >= target;
}

int64_t VxNetworkBase::NowTicks() const {
    // The monotonic clock, so that a wall-clock change on the device neither kills a live connection nor
    // silences the heartbeat.
    return std::llround(mClock->MonotonicSeconds() * 1e7);
}

NetworkEventHandler VxNetworkBase::OnConnect1() const {
    std::lock_guard guard(mNetworkEvtLock);
    return OnConnect;
}

void VxNetworkBase::SetOnConnect1(NetworkEventHandler handler) {
    std::lock_guard guard(mNetworkEvtLock);
    OnConnect = std::move(handler);
}

NetworkEventHandler VxNetworkBase::OnClosed1() const {
    std::lock_guard guard(mNetworkEvtLock);
    return OnClosed;
}

void VxNetworkBase::SetOnClosed1(NetworkEventHandler handler) {
    std::lock_guard guard(mNetworkEvtLock);
    OnClosed = std::move(handler);
}

NetworkEventHandler VxNetworkBase::OnPoorNetWarning1() const {
    std::lock_guard guard(mNetworkEvtLock);
    return OnPoorNetWarning;
}

void VxNetworkBase::SetOnPoorNetWarning1(NetworkEventHandler handler) {
    std::lock_guard guard(mNetworkEvtLock);
    OnPoorNetWarning = std::move(handler);
}

// Queues an event with the callback registered at that moment; with none registered the event is
// dropped, and setting a handler later does not bring it back.
void VxNetworkBase::AddEvent(NetworkEventHandler VxNetworkBase::*handler, int32_t result, std::string msg) {
    std::lock_guard guard(mNetworkEvtLock);
    const NetworkEventHandler& callback = this->*handler;
    if (!callback) {
        return;
    }
    mNetworkEvtList.push_back(VxNetworkEvt{this, result, std::move(msg), callback});
    mPendingEvents.store(mNetworkEvtList.size());
    if (handler == &VxNetworkBase::OnConnect) {
        // An OnConnect that lands as the third event sets this to 3, so the two before it are
        // delivered ahead of the messages as well.
        mConnectEvtEnd = mNetworkEvtList.size();
    }
}

void VxNetworkBase::ReportSocketConnected(int32_t result, std::string msg) {
    // Set before the event is queued, so that IsConnect can already be true when the OnConnect
    // callback runs.
    mSessionUp.store(true);
    AddEvent(&VxNetworkBase::OnConnect, result, std::move(msg));
}

void VxNetworkBase::ReportSocketClosed(int32_t result, std::string msg) {
    AddEvent(&VxNetworkBase::OnClosed, result, std::move(msg));
}

void VxNetworkBase::ReportPoorNetWarning(int32_t result, std::string msg) {
    AddEvent(&VxNetworkBase::OnPoorNetWarning, result, std::move(msg));
}

void VxNetworkBase::UpdateNetwork() {
    // An idle connection leaves here without taking the event lock.
    if (mPendingEvents.load() == 0 && mReceiveMsgQueue.Empty()) {
        return;
    }
    // A callback may drop the last owner of this connection (DisposeSocket); stay alive until done.
    const std::shared_ptr<VxNetworkBase> self = weak_from_this().lock();
    // With closed, connect and warning events pending, due is 3 and throughConnect 2: two events
    // are delivered, then the messages, then the warning. The mark never exceeds the list's
    // length, so the later subtraction cannot wrap.
    size_t due = 0;
    size_t throughConnect = 0;
    {
        std::lock_guard guard(mNetworkEvtLock);
        due = mNetworkEvtList.size();
        throughConnect = mConnectEvtEnd;
    }
    // Received messages come first, except those of a session whose OnConnect is still pending: that
    // event, and the ones before it, go ahead of them. Events raised after this point wait for the next
    // frame, and so do the messages behind an OnConnect among them.
    UpdateEvt(throughConnect);
    if (!ConnectAwaitingDelivery()) {
        UpdatePacket();
    }
    UpdateEvt(due - throughConnect);
}

bool VxNetworkBase::ConnectAwaitingDelivery() const {
    std::lock_guard guard(mNetworkEvtLock);
    return mConnectEvtEnd > 0;
}

void VxNetworkBase::UpdatePacket() {
    // A handler that pumps the network again must not refill mTempMsgList while the loop below is
    // walking it, so the nested call returns.
    if (mDispatching || mReceiveMsgQueue.Empty()) {
        return;
    }
    mDispatching = true;
    mReceiveMsgQueue.MoveTo(mTempMsgList);
    for (std::vector<uint8_t>& payload : mTempMsgList) {
        if (ReceivePkgHandle) {
            // Exceptions are caught per message, so one failing handler call does not cost the
            // messages behind it.
            try {
                ReceivePkgHandle(payload);
            } catch (const std::exception& e) {
                LogCallbackException(e.what());
            } catch (...) {
                LogCallbackException("unknown exception");
            }
        }
        // The array goes back for reuse as soon as the handler returns, so a handler has to copy
        // whatever it wants to keep.
        mArrays.Give(std::move(payload));
    }
    mTempMsgList.clear();
    mDispatching = false;
}

void VxNetworkBase::UpdateEvt(size_t count) {
    // When a callback pumps the network again, the nested call delivers no events, and the outer
    // loop finishes its batch in order.
    if (mDelivering || count == 0) {
        return;
    }
    std::vector<VxNetworkEvt> pending;
    {
        std::lock_guard guard(mNetworkEvtLock);
        count = std::min(count, mNetworkEvtList.size());
        if (count == 0) {
            return;
        }
        const auto end = mNetworkEvtList.begin() + static_cast<std::ptrdiff_t>(count);
        // The batch is moved out under the lock and run without it, so callbacks may raise events
        // or change handlers, both of which take this lock.
        pending.assign(std::make_move_iterator(mNetworkEvtList.begin()), std::make_move_iterator(end));
        mNetworkEvtList.erase(mNetworkEvtList.begin(), end);
        mPendingEvents.store(mNetworkEvtList.size());
        // The mark moves down with the removed events: 5 becomes 2 after three are taken, and 0
        // means no OnConnect is pending.
        mConnectEvtEnd = mConnectEvtEnd > count ? mConnectEvtEnd - count : 0;
    }
    mDelivering = true;
    for (VxNetworkEvt& evt : pending) {
        try {
            evt.evtHandle(evt.sender, evt.result, evt.msg);
        } catch (const std::exception& e) {
            LogCallbackException(e.what());
        } catch (...) {
            LogCallbackException("unknown exception");
        }
    }
    mDelivering = false;
}

}  // namespace Framework::Network
