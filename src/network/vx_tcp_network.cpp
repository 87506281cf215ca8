#include "network/vx_tcp_network.h"

#include <array>
#include <exception>
#include <string>
#include <utility>

#include "base/exceptions.h"
#include "network/frame_header.h"
#include "network/frame_reassembler.h"
#include "platform/crypto/aes_cbc.h"
#include "platform/engine/stack_trace.h"
#include "util/logger.h"

namespace Framework::Network {
namespace {

// Called from catch blocks, so the trace shows the path to the handler; the frames between it and
// the throw are already unwound.
void LogReceiveFailure(const std::exception& e) {
    Logger::LogError("Tcp receive package err : {0}\n {1}", e.what(),
                     Platform::FormatStackTrace(Platform::CaptureStackTrace()));
}

}  // namespace

VxTcpNetwork::VxTcpNetwork(int maxBytesOnceSent, int maxReceiveBuffer,
                           std::shared_ptr<const Platform::IClock> clock)
    : VxNetworkBase(maxBytesOnceSent, maxReceiveBuffer, std::move(clock)) {}

VxTcpNetwork::~VxTcpNetwork() {
    // The worker calls this class's overrides, so it must end before any of this object goes.
    try {
        StopAllThread();
    } catch (...) {
        // Destruction goes on; the base joins whatever is left.
    }
}

void VxTcpNetwork::Dispose() {
    mSendMsgQueue.Dispose();
    ClearSealQueue();
    Close();
}

// Nothing derived from std::exception reaches the caller: a message sent while the send hook is
// None is logged and lost, not kept for the next connection.
void VxTcpNetwork::SendMessage(std::span<const uint8_t> msgObj) {
    try {
        OnMessageSend(msgObj);
    } catch (const std::exception& e) {
        Logger::LogError(std::string("SendMessage failed, message dropped: ") + e.what());
    }
}

void VxTcpNetwork::OnMessageSend(std::span<const uint8_t> data) {
    switch (mSendHook.load()) {
        case SendHook::Encrypt:
            EncryptToSendMsgQueue(data);
            return;
        case SendHook::Plain:
            SendOrQueue(mArrays.Copy(data.data(), data.size()));
            return;
        case SendHook::None:
            throw System::InvalidOperationException("the connection is not up");
    }
}

void VxTcpNetwork::EncryptToSendMsgQueue(std::span<const uint8_t> data) {
    {
        // A message behind one that waits to be sealed must wait as well, or the order would change. Only
        // this thread adds to the seal queue, so once it is found empty, every frame sealed before is in
        // the send queue already and the lock may go.
        std::lock_guard guard(mSealLock);
        if (mSealPending > 0 || data.size() > LARGE_SEND_BYTES + FrameHeader::SIZE) {
            if (!mCrypto.HasKey()) {
                throw System::InvalidOperationException("the connection has no key yet");
            }
            mSealQueue.push_back(SocketCrypto::FrameForSealing(data));  // large: an allocation of its own
            ++mSealPending;
            WakeWorker();
            return;
        }
    }
    SendOrQueue(EncryptWithHeadLength(data));
}

void VxTcpNetwork::SendOrQueue(std::vector<uint8_t> frame) {
    {
        std::lock_guard guard(mMutex);
        // The worker would only be woken to make this very call: make it here when nothing waits before
        // the frame, and leave to the worker what the kernel does not take now.
        if (frame.size() >= DIRECT_SEND_BYTES && mDirectSend && !mGamePaused.load() &&
            mSendMsgQueue.Empty() && mCurrentOffset.load() == 0) {
            const Platform::SocketIoResult sent = mClientSocket.Send(frame.data(), frame.size());
            if (sent.count == static_cast<long>(frame.size())) {
                mArrays.Give(std::move(frame));
                return;
            }
            if (sent.count > 0) {
                mCurrentOffset.store(static_cast<int>(sent.count));
            } else if (!sent.WouldBlock()) {
                // The worker ends the connection as after a failed send of its own.
                mSendFailure.store(static_cast<int32_t>(SocketStatus::SocketWriteErrorCode));
                mDirectSend = false;
            }
        }
        mSendMsgQueue.Add(std::move(frame));
    }
    WakeWorker();
}

void VxTcpNetwork::SealQueuedFrames() {
    while (mSealPending.load() > 0 && mSendMsgQueue.Count() < SEAL_AHEAD) {
        std::vector<uint8_t> frame;
        {
            std::lock_guard guard(mSealLock);
            if (mSealQueue.empty()) {
                return;
            }
            frame = std::move(mSealQueue.front());
            mSealQueue.pop_front();
        }
        try {
            mCrypto.SealFrame(frame);
            mSendMsgQueue.Add(std::move(frame));
        } catch (const std::exception& e) {
            Logger::LogError(std::string("SendMessage failed, message dropped: ") + e.what());
        }
        std::lock_guard guard(mSealLock);
        // A reset while this frame was sealed has counted it out already.
        if (mSealPending > 0) {
            --mSealPending;
        }
    }
}

void VxTcpNetwork::ClearSealQueue() {
    std::deque<std::vector<uint8_t>> dropped;
    std::lock_guard guard(mSealLock);
    dropped.swap(mSealQueue);
    mSealPending = 0;
}

std::vector<uint8_t> VxTcpNetwork::EncryptWithHeadLength(std::span<const uint8_t> originBytes) {
    const size_t body = originBytes.size() >= FrameHeader::SIZE ? originBytes.size() - FrameHeader::SIZE : 0;
    return mCrypto.EncryptWithHeadLength(
        originBytes, mArrays.Take(FrameHeader::SIZE + Platform::Crypto::AesCbc::CiphertextSize(body)));
}

void VxTcpNetwork::SetTickMsgCopy(std::span<const uint8_t> msgObj) {
    {
        std::lock_guard guard(mMutex);
        mTickMsgCopy.emplace(msgObj.begin(), msgObj.end());
    }
    // A first heartbeat frame starts the silence count: the worker's deadline changes.
    WakeWorker();
}

void VxTcpNetwork::CheckConnectable() const {
    if (SocketCrypto::Disable()) {
        return;
    }
    std::lock_guard guard(mMutex);
    if (!mTickMsgCopy || mTickMsgCopy->size() < FrameHeader::SIZE) {
        throw System::InvalidOperationException(
            "Connect refused: an encrypted connection needs its heartbeat frame, set by SetTickMsgCopy "
            "(a complete frame, 4 header bytes and the message) before Connect");
    }
}

void VxTcpNetwork::SetTickParam(int countDown, int tickIntervalTime) {
    {
        std::lock_guard guard(mMutex);
        gTickConut = countDown;
        gTickTime = tickIntervalTime;
    }
    WakeWorker();
}

int VxTcpNetwork::GTickConut() const {
    std::lock_guard guard(mMutex);
    return gTickConut;
}

int VxTcpNetwork::GTickTime() const {
    std::lock_guard guard(mMutex);
    return gTickTime;
}

void VxTcpNetwork::SetGTickConut(int countDown) {
    SetTickParam(countDown, GTickTime());
}

void VxTcpNetwork::SetGTickTime(int tickIntervalTime) {
    SetTickParam(GTickConut(), tickIntervalTime);
}

void VxTcpNetwork::SetGamePaused(bool paused) {
    {
        std::lock_guard guard(mMutex);
        mGamePaused.store(paused);
    }
    WakeWorker();
}

void VxTcpNetwork::CloseByManul() {
    {
        // Waits for a send step in progress, which holds the same mutex.
        std::lock_guard guard(mMutex);
        mRunning.store(false);
    }
    WakeWorker();
}

void VxTcpNetwork::StartAllThread() {
    if (WorkerAlive()) {
        return;
    }
    // Reached only with no live worker, since the worker itself advances the offset and the
    // silence count.
    resetSendState();
    VxNetworkBase::StartAllThread();
}

void VxTcpNetwork::StopAllThread() {
    VxNetworkBase::StopAllThread();
    mSendMsgQueue.Dispose();
    ClearSealQueue();
}

void VxTcpNetwork::DoClose() {
    StopAllThread();
}

void VxTcpNetwork::resetSendState() {
    mTickTime.store(0);
    mCurrentOffset.store(0);
    mCurrentTime.store(NowTicks());
    mSendMsgQueue.Dispose();
    ClearSealQueue();
}

void VxTcpNetwork::DoConnect() {
    ConnectSocket();
    // Before the hooks are wired and OnConnect is raised, so that no early script message is dropped.
    resetSendState();
    OnConnected();
}

void VxTcpNetwork::OnConnected() {
    VxNetworkBase::OnConnected();
    // Requests and replies are small and wait for each other: coalescing them would only add delay.
    mClientSocket.SetNoDelay(true);
    {
        std::lock_guard guard(mMutex);
        mSendFailure.store(0);
        mDirectSend = true;
    }
    const bool plaintext = SocketCrypto::Disable();
    if (!plaintext) {
        mCrypto.ClearKey();
        mKeepAliveWired.store(false);
        mReceiveHook.store(ReceiveHook::KeyStep);
        mSendHook.store(SendHook::Encrypt);
        return;
    }
    {
        std::lock_guard guard(mMutex);
        mTickMsgCopyEncrypted = mTickMsgCopy;
    }
    mReceiveHook.store(ReceiveHook::Plain);
    mSendHook.store(SendHook::Plain);
    mKeepAliveWired.store(true);
    ReportSocketConnected(0, "Connect successfully");
}

void VxTcpNetwork::OnThreadEnd(int code) {
    mReceiveHook.store(ReceiveHook::None);
    mSendHook.store(SendHook::None);
    mKeepAliveWired.store(false);
    {
        // Before the socket closes: a send of the main thread holds this lock while it writes.
        std::lock_guard guard(mMutex);
        mDirectSend = false;
    }
    VxNetworkBase::OnThreadEnd(code);
}

void VxTcpNetwork::OnMsgRead(StreamBuffer& buffer, int& bufferCurLen) {
    mCurrentTime.store(NowTicks());
    mTickTime.store(0);
    try {
        FrameReassembler::ConsumeInPlace(buffer, bufferCurLen, [this](std::span<uint8_t> payload) {
            // One bad payload is logged and dropped; the frames after it still arrive.
            try {
                OnMessageReceived(payload);
            } catch (const std::exception& e) {
                LogReceiveFailure(e);
            }
        });
    } catch (const std::exception& e) {
        LogReceiveFailure(e);
    }
}

void VxTcpNetwork::OnMessageReceived(std::span<uint8_t> data) {
    switch (mReceiveHook.load()) {
        case ReceiveHook::KeyStep:
            OnFirstMsgReceived(data);
            return;
        case ReceiveHook::Decrypt:
            DecryptToReceiveMsgQueue(data);
            return;
        case ReceiveHook::Plain:
            mReceiveMsgQueue.Add(mArrays.Copy(data.data(), data.size()));
            return;
        case ReceiveHook::None:
            return;
    }
}

void VxTcpNetwork::OnFirstMsgReceived(std::span<uint8_t> data) {
    mCrypto.SetKey(data);
    std::optional<std::vector<uint8_t>> tick;
    {
        std::lock_guard guard(mMutex);
        tick = mTickMsgCopy;
    }
    if (!tick) {
        throw System::InvalidOperationException("the heartbeat frame was not set before connecting");
    }
    mTickMsgCopyEncrypted = EncryptWithHeadLength(*tick);
    mReceiveHook.store(ReceiveHook::Decrypt);
    mKeepAliveWired.store(true);
    ReportSocketConnected(0, "Connect successfully");
}

void VxTcpNetwork::DecryptToReceiveMsgQueue(std::span<uint8_t> data) {
    std::vector<uint8_t> plaintext = mArrays.Take(data.size());
    mCrypto.DecryptTo(data, plaintext);
    mReceiveMsgQueue.Add(std::move(plaintext));
}

bool VxTcpNetwork::WantsWrite() {
    SealQueuedFrames();
    return mSendFailure.load() != 0 || !mSendMsgQueue.Empty();
}

std::optional<int64_t> VxTcpNetwork::NextKeepAliveDeadline() const {
    std::lock_guard guard(mMutex);
    if (!mTickMsgCopy) {
        return std::nullopt;
    }
    return mCurrentTime.load() + static_cast<int64_t>(gTickTime) * 10000;
}

int64_t VxTcpNetwork::PendingFrameBytes(const StreamBuffer& buffer, int bufferCurLen) const {
    if (bufferCurLen < FrameHeader::SIZE) {
        return 0;
    }
    return FrameHeader::SIZE + static_cast<int64_t>(FrameHeader::Read(buffer.Data()));
}

int VxTcpNetwork::OnMsgWrite() {
    if (!mClientSocket.IsOpen()) {
        return static_cast<int32_t>(SocketStatus::SocketIsNoConnected);
    }
    int result = mSendFailure.exchange(0);
    if (result == 0 && mSendMsgQueue.Empty()) {
        return 0;
    }
    if (result == 0) {
        try {
            std::lock_guard guard(mMutex);
            result = WriteQueuedFrames();
        } catch (const std::exception& e) {
            Logger::LogError(e.what());
            result = static_cast<int32_t>(SocketStatus::SocketWriteException_2);
        }
    }
    if (result != 0) {
        {
            std::lock_guard guard(mMutex);
            mDirectSend = false;
        }
        mStatus.store(SOCKSTAT::CLOSED);
        resetSendState();
    }
    return result;
}

int VxTcpNetwork::WriteQueuedFrames() {
    std::unique_lock queueGuard = mSendMsgQueue.Lock();
    std::vector<std::vector<uint8_t>>& list = mSendMsgQueue.GetMsgList();
    size_t written = 0;
    size_t offset = static_cast<size_t>(mCurrentOffset.load());
    int result = 0;
    // Many small frames leave in one system call.
    std::array<std::span<const uint8_t>, Platform::TcpSocket::MAX_GATHER> pieces;
    while (written < list.size()) {
        size_t count = 0;
        size_t bytes = 0;
        for (size_t i = written; i < list.size() && count < pieces.size(); ++i) {
            pieces[count] = std::span<const uint8_t>(list[i]).subspan(i == written ? offset : 0);
            bytes += pieces[count++].size();
        }
        const Platform::SocketIoResult sent = mClientSocket.SendGather(std::span(pieces.data(), count));
        if (sent.WouldBlock()) {
            break;  // the kernel's buffer is full: the rest goes on a later writable pass
        }
        if (sent.count < 0) {
            result = static_cast<int32_t>(SocketStatus::SocketWriteErrorCode);
            break;
        }
        size_t left = static_cast<size_t>(sent.count);
        while (written < list.size() && left >= list[written].size() - offset) {
            left -= list[written].size() - offset;
            offset = 0;
            mArrays.Give(std::move(list[written]));
            ++written;
        }
        offset += left;
        if (static_cast<size_t>(sent.count) < bytes) {
            break;  // the kernel took part: it has no more room now
        }
    }
    mSendMsgQueue.EraseFront(written);
    mCurrentOffset.store(static_cast<int>(offset));
    return result;
}

// Counts silent intervals and returns false once the limit is reached. With the defaults of 3000
// ms and 6, the first two intervals pass quietly, the third to sixth warn with 2, 3, 4 and 5, and
// the sixth also returns false, about 18 seconds after the last read.
bool VxTcpNetwork::KeepAlive() {
    const int64_t now = NowTicks();
    int tickTime = 0;
    int tickCount = 0;
    bool hasTick = false;
    {
        std::lock_guard guard(mMutex);
        tickTime = gTickTime;
        tickCount = gTickConut;
        hasTick = mTickMsgCopy.has_value();
    }
    // One millisecond is 10000 ticks, so 3000 ms gives 30000000. The cast widens before
    // multiplying; an int would overflow from 214749 ms. Without a heartbeat frame, silence is not
    // counted at all.
    if (now - mCurrentTime.load() < static_cast<int64_t>(tickTime) * 10000 || !hasTick) {
        return true;
    }
    const int silent = mTickTime.load();
    if (silent > 1) {
        ReportPoorNetWarning(silent, "tick msg");
    }
    mTickTime.store(silent + 1);
    // At or past the limit: a limit lowered while intervals were being counted still ends the connection.
    if (silent + 1 >= tickCount) {
        return false;
    }
    mCurrentTime.store(now);
    // Before the key arrives nothing is sent, yet the interval has been counted, so a server that
    // never sends its key also reaches the limit.
    if (mKeepAliveWired.load()) {
        SendKeepAlive();
    }
    return true;
}

void VxTcpNetwork::SendKeepAlive() {
    if (mTickMsgCopyEncrypted) {
        mSendMsgQueue.Add(mArrays.Copy(mTickMsgCopyEncrypted->data(), mTickMsgCopyEncrypted->size()));
    }
}

}  // namespace Framework::Network
