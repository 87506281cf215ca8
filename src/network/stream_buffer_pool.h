// The process-wide pools of the network code: large stream buffers (receive buffers) and byte arrays
// (payloads), each keyed by exact size, so that the steady message flow reuses memory instead of
// allocating it. Thread-safe: each pool is locked for every get and recycle.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "network/stream_buffer.h"

namespace Framework::Network {

class StreamBufferPool {
  public:
    StreamBufferPool() = delete;

    // Byte arrays beyond this many pooled ones are dropped.
    static constexpr int POOL_SIZE = 500;
    // Pooled byte arrays beyond this many bytes in all are dropped too, so a peer that sends many large
    // frames of different sizes cannot pin hundreds of megabytes.
    static constexpr int64_t POOL_BYTES_LIMIT = 64LL * 1024 * 1024;

    // Sizes of 0 or less throw System::ArgumentException "expectedSize must > 0!".
    static std::unique_ptr<StreamBuffer> GetStream(int expectedSize, bool canWrite, bool canRead);
    // Ignores null. Zeroes the buffer, resets its view and pools it under its size; not limited.
    static void RecycleStream(std::unique_ptr<StreamBuffer> stream);

    static std::vector<uint8_t> GetBuffer(int expectedSize);
    static std::vector<uint8_t> GetBuffer(const StreamBuffer& streamBuffer);
    static std::vector<uint8_t> GetBuffer(const StreamBuffer& streamBuffer, int start, int length);
    // Nothing stays nothing; empty gives a new empty array; otherwise a pooled copy.
    static std::optional<std::vector<uint8_t>> DeepCopy(const std::optional<std::vector<uint8_t>>& bytes);
    static std::vector<uint8_t> DeepCopy(std::span<const uint8_t> bytes);
    // Ignores empty arrays. Pools the array zeroed under its length while at most POOL_SIZE are pooled
    // (and the byte limit allows); otherwise lets it go.
    static void RecycleBuffer(std::vector<uint8_t> buffer);

    static int StreamCount() { return _streamCount.load(); }
    static int BufferCount() { return _bufferCount.load(); }
    static int64_t BufferBytes() { return _bufferBytes.load(); }
    // Lets every pooled item go (low memory, tests).
    static void Clear();

  private:
    static void CheckSize(int expectedSize);

    static inline std::mutex _streamLock;
    static inline std::unordered_map<int, std::vector<std::unique_ptr<StreamBuffer>>> _streamPool;
    static inline std::mutex _bufferLock;
    static inline std::unordered_map<size_t, std::vector<std::vector<uint8_t>>> _bufferPool;
    static inline std::atomic<int> _streamCount{0};
    static inline std::atomic<int> _bufferCount{0};
    static inline std::atomic<int64_t> _bufferBytes{0};
};

}  // namespace Framework::Network
