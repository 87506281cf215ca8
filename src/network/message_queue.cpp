/*
 * Keeps messages in one vector behind a mutex; MoveTo passes the whole backlog on by moving the
 * byte buffers, not copying them.
 */
#include "network/message_queue.h"

#include <iterator>
#include <utility>

namespace Framework::Network {

MessageQueue::MessageQueue(int capacity) {
    // A negative capacity cast to size_t would become a huge number that reserve rejects with an
    // exception.
    mMessageList.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 0);
}

void MessageQueue::Add(std::vector<uint8_t> msg) {
    std::lock_guard guard(mMutex);
    mMessageList.push_back(std::move(msg));
}

void MessageQueue::MoveTo(std::vector<std::vector<uint8_t>>& list) {
    std::lock_guard guard(mMutex);
    list.insert(list.end(), std::make_move_iterator(mMessageList.begin()),
                std::make_move_iterator(mMessageList.end()));
    // clear keeps the capacity, so a steady flow does not allocate here.
    mMessageList.clear();
}

bool MessageQueue::Empty() {
    std::lock_guard guard(mMutex);
    return mMessageList.empty();
}

size_t MessageQueue::Count() {
    std::lock_guard guard(mMutex);
    return mMessageList.size();
}

void MessageQueue::Dispose() {
    // Declared outside the locked block, so the dropped messages are freed after the mutex is
    // released.
    std::vector<std::vector<uint8_t>> dropped;
    {
        std::lock_guard guard(mMutex);
        dropped.swap(mMessageList);
        // The swap took the reserved storage away; this restores the same capacity.
        mMessageList.reserve(dropped.capacity());
        disposedValue = true;
    }
}

}  // namespace Framework::Network
