/*
 * Runs posted tasks on a fixed set of threads. Post queues a task and wakes one thread; each
 * thread loops in Run, taking the oldest task first. Stop makes Post refuse, then ends and joins
 * the threads.
 */
#include "platform/bundles/download_writer_pool.h"

#include <utility>

namespace Platform::Bundles {

DownloadWriterPool::DownloadWriterPool(size_t threads) {
    threads_.reserve(threads);
    for (size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this](std::stop_token stop) { Run(stop); });
    }
}

DownloadWriterPool::~DownloadWriterPool() {
    Stop();
}

bool DownloadWriterPool::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return false;
        }
        tasks_.push_back(std::move(task));
    }
    changed_.notify_one();
    return true;
}

void DownloadWriterPool::Stop() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Swapped out, not destroyed here, so the tasks' destructors run without the mutex held.
        dropped.swap(tasks_);
    }
    for (std::jthread& thread : threads_) {
        thread.request_stop();
    }
    for (std::jthread& thread : threads_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    // The dropped tasks (and what they hold) go here, on the owner's thread, after the threads.
}

void DownloadWriterPool::Run(std::stop_token stop) {
    while (true) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            // False means stop was requested and the queue is empty.
            if (!changed_.wait(lock, stop, [&] { return !tasks_.empty(); })) {
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // The mutex is already released, so tasks overlap and may call Post themselves.
        task();
    }
}

}  // namespace Platform::Bundles
