// The chunk buffers that carry received bytes from a batch's transfer thread to its writer threads. A fixed
// number of them bounds the memory that bytes waiting for the disk can take: when all are out, the transfer
// thread pauses its transfers, and the next buffer to come back wakes it.
//
// Threading: any thread may acquire and return buffers. The pool must outlive every buffer taken from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace Platform::Bundles {

class DownloadBufferPool {
  public:
    // A buffer on loan; it goes back to its pool (emptied, its memory kept) when destroyed.
    class Buffer {
      public:
        Buffer(Buffer&& other) noexcept;
        Buffer& operator=(Buffer&& other) noexcept;
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;
        ~Buffer();

        std::vector<uint8_t>& Bytes() { return bytes_; }
        const std::vector<uint8_t>& Bytes() const { return bytes_; }

      private:
        friend class DownloadBufferPool;
        Buffer(DownloadBufferPool& pool, std::vector<uint8_t> bytes);
        void GiveBack();

        DownloadBufferPool* pool_;
        std::vector<uint8_t> bytes_;
    };

    // `reserveBytes` is what each buffer holds without growing; `onReturn` is called (on the returning
    // thread) for a return that follows a refused TryAcquire or a WakeOnReturn.
    DownloadBufferPool(size_t capacity, size_t reserveBytes, std::function<void()> onReturn);
    DownloadBufferPool(const DownloadBufferPool&) = delete;
    DownloadBufferPool& operator=(const DownloadBufferPool&) = delete;

    // An empty buffer, or none when `capacity` are on loan (the next return then calls `onReturn`).
    std::optional<Buffer> TryAcquire();
    // Asks for (true) or withdraws (false) a call of `onReturn` at the next return.
    void WakeOnReturn(bool wake);
    size_t OnLoan() const;
    // Frees the memory of the buffers not on loan.
    void Trim();

  private:
    void Return(std::vector<uint8_t> bytes);

    const size_t capacity_;
    const size_t reserveBytes_;
    std::function<void()> onReturn_;
    mutable std::mutex mutex_;
    // Guarded by mutex_.
    std::vector<std::vector<uint8_t>> free_;
    size_t onLoan_ = 0;
    bool wakeOnReturn_ = false;
};

}  // namespace Platform::Bundles
