/*
 * Keeps a list of byte messages under one mutex and publishes its length through an atomic after
 * each change. The count is stored while the lock is held, so whoever next takes the lock finds
 * both in agreement.
 */
#include "network/message_queue.h"

#include <iterator>
#include <utility>

namespace Framework::Network {

MessageQueue::MessageQueue(int capacity) {
    mMessageList.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 0);
}

void MessageQueue::Add(std::vector<uint8_t> msg) {
    std::lock_guard guard(mMutex);
    mMessageList.push_back(std::move(msg));
    mCount.store(mMessageList.size(), std::memory_order_release);
}

void MessageQueue::MoveTo(std::vector<std::vector<uint8_t>>& list) {
    std::lock_guard guard(mMutex);
    list.insert(list.end(), std::make_move_iterator(mMessageList.begin()),
                std::make_move_iterator(mMessageList.end()));
    // clear keeps the capacity, so a steady flow does not allocate here.
    mMessageList.clear();
    mCount.store(0, std::memory_order_release);
}

// Does not lock, because the caller already holds the non-recursive mutex and a second lock would
// deadlock. The count must not exceed the list's length.
void MessageQueue::EraseFront(size_t count) {
    mMessageList.erase(mMessageList.begin(), mMessageList.begin() + static_cast<std::ptrdiff_t>(count));
    mCount.store(mMessageList.size(), std::memory_order_release);
}

bool MessageQueue::Empty() {
    return mCount.load(std::memory_order_acquire) == 0;
}

size_t MessageQueue::Count() {
    return mCount.load(std::memory_order_acquire);
}

void MessageQueue::Dispose() {
    std::vector<std::vector<uint8_t>> dropped;
    {
        std::lock_guard guard(mMutex);
        // Swapping the messages out lets their memory be freed after the lock is released.
        dropped.swap(mMessageList);
        mMessageList.reserve(dropped.capacity());
        mCount.store(0, std::memory_order_release);
        disposedValue = true;
    }
}

}  // namespace Framework::Network
