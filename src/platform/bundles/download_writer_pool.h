// The writer threads of one download batch: a small fixed set that runs the batch's file work (writing
// received chunks, hashing them, closing files) so that the transfer thread only receives. Tasks run on
// whichever thread is free, several at once; a caller that needs an order keeps it itself (a file's sink
// drains its own queue on one thread at a time).
//
// Threading: Post from any thread; Stop (and the destructor) from the owner only, once nothing posts any
// more. Stop lets the running tasks end, drops the queued ones and joins the threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace Platform::Bundles {

class DownloadWriterPool {
  public:
    explicit DownloadWriterPool(size_t threads);
    ~DownloadWriterPool();
    DownloadWriterPool(const DownloadWriterPool&) = delete;
    DownloadWriterPool& operator=(const DownloadWriterPool&) = delete;

    // False (and the task is dropped) once the pool is stopping.
    bool Post(std::function<void()> task);
    void Stop();

  private:
    void Run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    // Guarded by mutex_.
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    // Last, so that the threads are joined before what they use goes away.
    std::vector<std::jthread> threads_;
};

}  // namespace Platform::Bundles
