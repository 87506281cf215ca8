// A queue of byte messages handed between a connection's main thread and its worker.
#pragma once

#include <cstdint>
#include <vector>

namespace Framework::Network {

class IMessageQueue {
  public:
    virtual ~IMessageQueue() = default;

    virtual void Add(std::vector<uint8_t> msg) = 0;
    // Appends every queued message to `list`, in order, and empties the queue: one locked step.
    virtual void MoveTo(std::vector<std::vector<uint8_t>>& list) = 0;
    virtual bool Empty() = 0;
    // The underlying list; callers touch it only while holding the queue's lock.
    virtual std::vector<std::vector<uint8_t>>& GetMsgList() = 0;
};

}  // namespace Framework::Network
