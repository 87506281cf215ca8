// The script references that handles gave up, waiting for the main thread to release them. Handles die on
// whatever thread drops their last copy, where the VM must not be touched, so they only queue here.
//
// Add is safe from any thread, at any time, also while the process exits; Drain belongs to the main thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace ZLua {

struct LuaPendingRef {
    intptr_t domainId;
    int refIndex;
};

class LuaRefReleaseQueue {
  public:
    static LuaRefReleaseQueue& Instance();

    void Add(intptr_t domainId, int refIndex);
    // Takes everything queued so far; `into` is cleared first and its capacity reused.
    void Drain(std::vector<LuaPendingRef>& into);
    size_t Count() const;

    ~LuaRefReleaseQueue();

  private:
    LuaRefReleaseQueue() = default;

    mutable std::mutex mutex_;
    std::vector<LuaPendingRef> pending_;
};

}  // namespace ZLua
