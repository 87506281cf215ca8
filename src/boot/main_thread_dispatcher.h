// A queue of callbacks that any thread may fill and the main thread runs, in order, every frame.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "platform/engine/event.h"
#include "platform/engine/routine.h"

namespace Framework::Core {

class MainThreadDispatcher {
  public:
    // Subscribes the drain to the game host's per-frame event (once).
    static void Initialize();
    // Any thread.
    static void Enqueue(std::function<void()> callback);
    // Queues the start of a routine on the game host.
    static void Enqueue(Platform::Routine routine);
    // Main thread, every frame: runs callbacks until the queue is empty, including ones queued meanwhile.
    // An exception leaves the rest for the next frame and propagates to the caller.
    static void OnUpdate();

    static size_t PendingCount();
    // Forgets the queue and the subscription (the host was torn down).
    static void Reset();

  private:
    static inline std::mutex mutex_;
    static inline std::deque<std::function<void()>> _executionQueue;
    static inline Platform::EventHandle subscription_ = 0;
};

}  // namespace Framework::Core
