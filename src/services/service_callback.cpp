/*
 * Queues a delivery for the main thread instead of running it at once.
 */
#include "services/service_callback.h"

#include "boot/main_thread_dispatcher.h"

namespace Framework {

void OnMainThread(std::function<void()> delivery) {
    Core::MainThreadDispatcher::Enqueue(std::move(delivery));
}

}  // namespace Framework
