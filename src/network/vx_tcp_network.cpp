#include "network/vx_tcp_network.h"

#include <exception>
#include <string>
#include <utility>

#include "base/exceptions.h"
#include "network/frame_header.h"
#include "network/frame_reassembler.h"
#include "network/stream_buffer_pool.h"
#include "platform/engine/stack_trace.h"
#include "util/logger.h"

namespace Framework::Network {
namespace {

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
    Close();
}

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
            mSendMsgQueue.Add(StreamBufferPool::DeepCopy(data));
            return;
        case SendHook::None:
            throw System::InvalidOperationException("the connection is not up");
    }
}

void VxTcpNetwork::EncryptToSendMsgQueue(std::span<const uint8_t> data) {
    mSendMsgQueue.Add(EncryptWithHeadLength(data));
}

std::vector<uint8_t> VxTcpNetwork::EncryptWithHeadLength(std::span<const uint8_t> originBytes) const {
    return mCrypto.EncryptWithHeadLength(originBytes);
}

void VxTcpNetwork::SetTickMsgCopy(std::span<const uint8_t> msgObj) {
    std::lock_guard guard(mMutex);
    mTickMsgCopy.emplace(msgObj.begin(), msgObj.end());
}

std::optional<std::vector<uint8_t>> VxTcpNetwork::MTickMsgCopy() const {
    std::lock_guard guard(mMutex);
    return mTickMsgCopy;
}

void VxTcpNetwork::SetTickParam(int countDown, int tickIntervalTime) {
    std::lock_guard guard(mMutex);
    gTickConut = countDown;
    gTickTime = tickIntervalTime;
}

int VxTcpNetwork::GTickConut() const {
    std::lock_guard guard(mMutex);
    return gTickConut;
}

int VxTcpNetwork::GTickTime() const {
    std::lock_guard guard(mMutex);
    return gTickTime;
}

void VxTcpNetwork::SetGamePaused(bool paused) {
    std::lock_guard guard(mMutex);
    mGamePaused.store(paused);
}

void VxTcpNetwork::CloseByManul() {
    {
        std::lock_guard guard(mMutex);
        mRunning.store(false);
    }
    WakeWorker();
}

void VxTcpNetwork::StartAllThread() {
    if (WorkerAlive()) {
        return;
    }
    resetSendState();
    VxNetworkBase::StartAllThread();
}

void VxTcpNetwork::StopAllThread() {
    VxNetworkBase::StopAllThread();
    mSendMsgQueue.Dispose();
}

void VxTcpNetwork::DoClose() {
    StopAllThread();
}

void VxTcpNetwork::resetSendState() {
    mTickTime.store(0);
    mCurrentOffset.store(0);
    mCurrentTime.store(NowTicks());
    mSendMsgQueue.Dispose();
}

void VxTcpNetwork::DoConnect() {
    ConnectSocket();
    // Before the hooks are wired and OnConnect is raised, so that no early script message is dropped.
    resetSendState();
    OnConnected();
}

void VxTcpNetwork::OnConnected() {
    VxNetworkBase::OnConnected();
    const bool plaintext = SocketCrypto::Disable();
    mPlaintext.store(plaintext);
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
    VxNetworkBase::OnThreadEnd(code);
}

void VxTcpNetwork::OnMsgRead(StreamBuffer& buffer, int& bufferCurLen) {
    mCurrentTime.store(NowTicks());
    mTickTime.store(0);
    try {
        FrameReassembler::Consume(buffer, bufferCurLen, [this](std::vector<uint8_t>&& payload) {
            // One bad payload is logged and dropped; the frames after it still arrive.
            try {
                OnMessageReceived(std::move(payload));
            } catch (const std::exception& e) {
                LogReceiveFailure(e);
            }
        });
    } catch (const std::exception& e) {
        LogReceiveFailure(e);
    }
}

void VxTcpNetwork::OnMessageReceived(std::vector<uint8_t> data) {
    switch (mReceiveHook.load()) {
        case ReceiveHook::KeyStep:
            OnFirstMsgReceived(std::move(data));
            return;
        case ReceiveHook::Decrypt:
            DecryptToReceiveMsgQueue(std::move(data));
            return;
        case ReceiveHook::Plain:
            mReceiveMsgQueue.Add(std::move(data));
            return;
        case ReceiveHook::None:
            StreamBufferPool::RecycleBuffer(std::move(data));
            return;
    }
}

void VxTcpNetwork::OnFirstMsgReceived(std::vector<uint8_t> data) {
    mCrypto.SetKey(data);
    StreamBufferPool::RecycleBuffer(std::move(data));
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

void VxTcpNetwork::DecryptToReceiveMsgQueue(std::vector<uint8_t> data) {
    mReceiveMsgQueue.Add(mCrypto.Decrypt(data));
    StreamBufferPool::RecycleBuffer(std::move(data));
}

int VxTcpNetwork::OnMsgWrite() {
    if (!mClientSocket.IsOpen()) {
        return static_cast<int32_t>(SocketStatus::SocketIsNoConnected);
    }
    if (mSendMsgQueue.Empty()) {
        return 0;
    }
    int result = 0;
    try {
        std::lock_guard guard(mMutex);
        result = WriteQueuedFrames();
    } catch (const std::exception& e) {
        Logger::LogError(e.what());
        result = static_cast<int32_t>(SocketStatus::SocketWriteException_2);
    }
    if (result != 0) {
        mStatus.store(SOCKSTAT::CLOSED);
        resetSendState();
    }
    return result;
}

int VxTcpNetwork::WriteQueuedFrames() {
    std::unique_lock queueGuard = mSendMsgQueue.Lock();
    std::vector<std::vector<uint8_t>>& list = mSendMsgQueue.GetMsgList();
    size_t written = 0;
    int result = 0;
    int offset = mCurrentOffset.load();
    while (written < list.size()) {
        std::vector<uint8_t>& frame = list[written];
        const auto length = static_cast<int>(frame.size());
        if (offset < length) {
            const Platform::SocketIoResult sent =
                mClientSocket.Send(frame.data() + offset, static_cast<size_t>(length - offset));
            if (sent.WouldBlock()) {
                break;  // the kernel's buffer is full: the rest goes on a later writable pass
            }
            if (sent.count < 0) {
                result = static_cast<int32_t>(SocketStatus::SocketWriteErrorCode);
                break;
            }
            offset += static_cast<int>(sent.count);
        }
        if (offset < length) {
            break;
        }
        StreamBufferPool::RecycleBuffer(std::move(frame));
        ++written;
        offset = 0;
    }
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(written));
    mCurrentOffset.store(offset);
    return result;
}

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
    if (mKeepAliveWired.load()) {
        SendKeepAlive();
    }
    return true;
}

void VxTcpNetwork::SendKeepAlive() {
    if (mTickMsgCopyEncrypted) {
        mSendMsgQueue.Add(StreamBufferPool::DeepCopy(std::span<const uint8_t>(*mTickMsgCopyEncrypted)));
    }
}

}  // namespace Framework::Network
