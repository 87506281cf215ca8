/*
 * Carries work to the main thread through a queue guarded by a mutex. Enqueue appends at the back,
 * and OnUpdate, attached to the host's frame event by Initialize, takes from the front. The mutex
 * also guards the subscription handle, where 0 means not subscribed.
 */
#include "boot/main_thread_dispatcher.h"

#include <memory>

#include "boot/my_game_manager.h"

namespace Framework::Core {

void MainThreadDispatcher::Initialize() {
    std::lock_guard lock(mutex_);
    if (subscription_ == 0) {
        subscription_ = MyGameManager::OnUpdate().Add(&MainThreadDispatcher::OnUpdate);
    }
}

void MainThreadDispatcher::Enqueue(std::function<void()> callback) {
    if (!callback) {
        return;
    }
    std::lock_guard lock(mutex_);
    _executionQueue.push_back(std::move(callback));
}

void MainThreadDispatcher::Enqueue(Platform::Routine routine) {
    // std::function needs a copyable callable; the routine itself can only move.
    auto shared = std::make_shared<Platform::Routine>(std::move(routine));
    // The routine is moved out when the callback runs, so the callback is good for one call.
    Enqueue([shared] { MyGameManager::RunRoutine(std::move(*shared)); });
}

void MainThreadDispatcher::OnUpdate() {
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard lock(mutex_);
            if (_executionQueue.empty()) {
                return;
            }
            next = std::move(_executionQueue.front());
            _executionQueue.pop_front();
        }
        // Runs with the mutex released, since a callback that calls Enqueue would otherwise
        // deadlock. It has already left the queue, so one that throws is not retried.
        next();
    }
}

size_t MainThreadDispatcher::PendingCount() {
    std::lock_guard lock(mutex_);
    return _executionQueue.size();
}

void MainThreadDispatcher::Reset() {
    std::lock_guard lock(mutex_);
    _executionQueue.clear();
    MyGameManager::OnUpdate().Remove(subscription_);
    subscription_ = 0;
}

}  // namespace Framework::Core
