// The thread-safe message queue between a connection's main thread and its worker: every access to the
// list happens under the queue's own lock. It stays usable after Dispose, which only empties it.
#pragma once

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
    std::vector<std::vector<uint8_t>>& GetMsgList() override { return mMessageList; }
    // The lock that GetMsgList's callers hold.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(mMutex); }
    size_t Count();
    void Dispose();

  private:
    std::mutex mMutex;
    std::vector<std::vector<uint8_t>> mMessageList;
    bool disposedValue = false;
};

}  // namespace Framework::Network
