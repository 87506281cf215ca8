/*
 * Lends out byte buffers up to a fixed count and reuses their memory. A loan is a move-only object
 * whose destruction hands the bytes back, so the count stays right on every exit path. A refused
 * request leaves a flag that the next return consumes to call the owner back.
 */
#include "platform/bundles/download_buffer_pool.h"

#include <utility>

namespace Platform::Bundles {

DownloadBufferPool::Buffer::Buffer(DownloadBufferPool& pool, std::vector<uint8_t> bytes)
    : pool_(&pool), bytes_(std::move(bytes)) {}

// The source loses its pool pointer, so only one of the two objects returns the loan.
DownloadBufferPool::Buffer::Buffer(Buffer&& other) noexcept
    : pool_(std::exchange(other.pool_, nullptr)), bytes_(std::move(other.bytes_)) {}

DownloadBufferPool::Buffer& DownloadBufferPool::Buffer::operator=(Buffer&& other) noexcept {
    if (this != &other) {
        // The buffer held so far goes back first; overwriting it would leave onLoan_ one too high
        // for good.
        GiveBack();
        pool_ = std::exchange(other.pool_, nullptr);
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

DownloadBufferPool::Buffer::~Buffer() {
    GiveBack();
}

void DownloadBufferPool::Buffer::GiveBack() {
    if (pool_ != nullptr) {
        std::exchange(pool_, nullptr)->Return(std::move(bytes_));
    }
}

DownloadBufferPool::DownloadBufferPool(size_t capacity, size_t reserveBytes, std::function<void()> onReturn)
    : capacity_(capacity), reserveBytes_(reserveBytes), onReturn_(std::move(onReturn)) {}

std::optional<DownloadBufferPool::Buffer> DownloadBufferPool::TryAcquire() {
    std::vector<uint8_t> bytes;
    {
        std::lock_guard lock(mutex_);
        if (onLoan_ >= capacity_) {
            // Set under the same lock as the refusal, so the return that makes room cannot slip past it.
            wakeOnReturn_ = true;
            return std::nullopt;
        }
        ++onLoan_;
        if (!free_.empty()) {
            bytes = std::move(free_.back());
            free_.pop_back();
        }
    }
    // Reserved outside the lock: the first loans of a batch allocate.
    bytes.reserve(reserveBytes_);
    return Buffer(*this, std::move(bytes));
}

void DownloadBufferPool::WakeOnReturn(bool wake) {
    std::lock_guard lock(mutex_);
    wakeOnReturn_ = wake;
}

size_t DownloadBufferPool::OnLoan() const {
    std::lock_guard lock(mutex_);
    return onLoan_;
}

void DownloadBufferPool::Trim() {
    // Declared before the lock and so destroyed after it: the memory is freed with the mutex
    // released.
    std::vector<std::vector<uint8_t>> freed;
    std::lock_guard lock(mutex_);
    freed.swap(free_);
}

void DownloadBufferPool::Return(std::vector<uint8_t> bytes) {
    bytes.clear();
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        --onLoan_;
        free_.push_back(std::move(bytes));
        wake = std::exchange(wakeOnReturn_, false);
    }
    // Called outside the lock, so the callback may use the pool without deadlocking. The flag was
    // cleared above, so one request gives one call.
    if (wake && onReturn_) {
        onReturn_();
    }
}

}  // namespace Platform::Bundles
