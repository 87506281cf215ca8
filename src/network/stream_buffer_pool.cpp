/*
 * Hands out stream buffers and byte arrays from two separate pools and takes them back for reuse.
 * A get pops the newest item of exactly the wanted size, or allocates one when that size has none.
 * A recycle clears the item and files it under its size, so a reused array holds zeros just as a
 * new one does. Each pool has its own lock, and its counters change only under that lock, though
 * they can be read without it.
 */
#include "network/stream_buffer_pool.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/exceptions.h"

namespace Framework::Network {

void StreamBufferPool::CheckSize(int expectedSize) {
    if (expectedSize <= 0) {
        throw System::ArgumentException("expectedSize must > 0!");
    }
}

std::unique_ptr<StreamBuffer> StreamBufferPool::GetStream(int expectedSize, bool canWrite, bool canRead) {
    CheckSize(expectedSize);
    {
        std::lock_guard guard(_streamLock);
        auto found = _streamPool.find(expectedSize);
        if (found != _streamPool.end() && !found->second.empty()) {
            std::unique_ptr<StreamBuffer> stream = std::move(found->second.back());
            found->second.pop_back();
            _streamCount.fetch_sub(1);
            // The previous user may have had other access rights, so a reused stream takes on
            // those of this call.
            stream->SetAccess(canWrite, canRead);
            return stream;
        }
    }
    return std::make_unique<StreamBuffer>(expectedSize, canWrite, canRead);
}

void StreamBufferPool::RecycleStream(std::unique_ptr<StreamBuffer> stream) {
    if (!stream || stream->Size() == 0) {
        return;
    }
    // Ownership has passed to this call, so the clearing runs outside the lock and does not hold
    // up other threads.
    stream->ClearBuffer();
    stream->ResetStream();
    std::lock_guard guard(_streamLock);
    _streamPool[stream->Size()].push_back(std::move(stream));
    _streamCount.fetch_add(1);
}

std::vector<uint8_t> StreamBufferPool::GetBuffer(int expectedSize) {
    CheckSize(expectedSize);
    {
        std::lock_guard guard(_bufferLock);
        auto found = _bufferPool.find(static_cast<size_t>(expectedSize));
        if (found != _bufferPool.end() && !found->second.empty()) {
            std::vector<uint8_t> buffer = std::move(found->second.back());
            found->second.pop_back();
            _bufferCount.fetch_sub(1);
            _bufferBytes.fetch_sub(static_cast<int64_t>(buffer.size()));
            return buffer;
        }
    }
    return std::vector<uint8_t>(static_cast<size_t>(expectedSize));
}

std::vector<uint8_t> StreamBufferPool::GetBuffer(const StreamBuffer& streamBuffer) {
    return GetBuffer(streamBuffer, 0, streamBuffer.Size());
}

std::vector<uint8_t> StreamBufferPool::GetBuffer(const StreamBuffer& streamBuffer, int start, int length) {
    // Subtracting instead of adding keeps start + length from overflowing: in a stream of 100,
    // start 80 with length 30 is refused because 80 > 70. A negative length counts as 0 here, and
    // GetBuffer then rejects both.
    if (start < 0 || start > streamBuffer.Size() - std::max(length, 0)) {
        throw System::ArgumentOutOfRangeException("range outside the stream buffer");
    }
    std::vector<uint8_t> buffer = GetBuffer(length);
    std::memcpy(buffer.data(), streamBuffer.Data() + start, static_cast<size_t>(length));
    return buffer;
}

std::optional<std::vector<uint8_t>> StreamBufferPool::DeepCopy(
    const std::optional<std::vector<uint8_t>>& bytes) {
    if (!bytes) {
        return std::nullopt;
    }
    return DeepCopy(std::span<const uint8_t>(*bytes));
}

std::vector<uint8_t> StreamBufferPool::DeepCopy(std::span<const uint8_t> bytes) {
    // GetBuffer throws for a size of 0, so empty input has to be answered first.
    if (bytes.empty()) {
        return {};
    }
    std::vector<uint8_t> copy = GetBuffer(static_cast<int>(bytes.size()));
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    return copy;
}

void StreamBufferPool::RecycleBuffer(std::vector<uint8_t> buffer) {
    if (buffer.empty()) {
        return;
    }
    const auto bytes = static_cast<int64_t>(buffer.size());
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    std::lock_guard guard(_bufferLock);
    // The new array counts towards the byte limit: with 60 MiB pooled, one of 4 MiB still fits.
    if (_bufferCount.load() > POOL_SIZE || _bufferBytes.load() + bytes > POOL_BYTES_LIMIT) {
        return;  // the array is freed on return
    }
    _bufferPool[buffer.size()].push_back(std::move(buffer));
    _bufferCount.fetch_add(1);
    _bufferBytes.fetch_add(bytes);
}

void StreamBufferPool::Clear() {
    {
        std::lock_guard guard(_streamLock);
        _streamPool.clear();
        _streamCount.store(0);
    }
    std::lock_guard guard(_bufferLock);
    _bufferPool.clear();
    _bufferCount.store(0);
    _bufferBytes.store(0);
}

}  // namespace Framework::Network
