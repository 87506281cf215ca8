// The thread-safe message queue between a connection's main thread and its worker: every access to the
// list happens under the queue's own lock. It stays usable after Dispose, which only empties it. Its length
// is mirrored in an atomic, so that the frame pump of an idle connection asks without taking the lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "network/i_message_queue.h"

namespace Framework::Network {

class MessageQueue final : public IMessageQueue {
  public:
    explicit MessageQueue(int capacity);
    ~MessageQueue() override = default;
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    void Add(std::vector<uint8_t> msg) override;
    void MoveTo(std::vector<std::vector<uint8_t>>& list) override;
    bool Empty() override;
    // Callers hold Lock() and change the list's length only through EraseFront.
    std::vector<std::vector<uint8_t>>& GetMsgList() override { return mMessageList; }
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(mMutex); }
    // Removes the first `count` messages; the caller holds Lock().
    void EraseFront(size_t count);
    size_t Count();
    void Dispose();

  private:
    std::mutex mMutex;
    std::vector<std::vector<uint8_t>> mMessageList;
    std::atomic<size_t> mCount{0};
    bool disposedValue = false;
};

}  // namespace Framework::Network
