#include "lua_bridge/lua_ref_release_queue.h"

#include <atomic>

namespace ZLua {
namespace {

// Set when the queue is destroyed at exit. A handle held by another static object may die after it; its
// reference dies with the VM anyway, so the late Add is dropped instead of touching a destroyed queue.
constinit std::atomic<bool> g_queueGone{false};

}  // namespace

LuaRefReleaseQueue& LuaRefReleaseQueue::Instance() {
    static LuaRefReleaseQueue queue;
    return queue;
}

LuaRefReleaseQueue::~LuaRefReleaseQueue() {
    g_queueGone.store(true, std::memory_order_release);
}

void LuaRefReleaseQueue::Add(intptr_t domainId, int refIndex) {
    if (g_queueGone.load(std::memory_order_acquire)) {
        return;
    }
    std::lock_guard lock(mutex_);
    pending_.push_back(LuaPendingRef{domainId, refIndex});
}

void LuaRefReleaseQueue::Drain(std::vector<LuaPendingRef>& into) {
    into.clear();
    std::lock_guard lock(mutex_);
    into.swap(pending_);
}

size_t LuaRefReleaseQueue::Count() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace ZLua
