// The thread of one headless client library: its blocking work (HTTP exchanges, database writes) runs there
// one job at a time, in the order posted, and its results are delivered from there, as the phone's client
// libraries call back on threads of their own. Whoever hands such a result to scripts moves it to the main
// thread first.
//
// Threading: Post, Drain and Stopping are safe from any thread. The thread starts with the first Post.
// Destroying the worker runs the jobs already posted (long waits inside them end early, see Stopping), so a
// job that promised a callback still delivers it, then joins the thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/http/http_request.h"
#include "platform/http/http_response.h"

namespace Platform {

class SdkWorker {
  public:
    explicit SdkWorker(std::string name);
    ~SdkWorker();
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    // A job that throws is logged; the jobs after it still run.
    void Post(std::function<void()> job);
    // Returns once every job posted before the call has run. From a job of this worker it returns at once.
    void Drain();
    bool IsWorkerThread() const;
    // Set while the worker is being destroyed.
    bool Stopping() const;

    // From a job: sends the request and waits for its answer, giving up (as a cancelled transfer) when the
    // worker stops meanwhile.
    HttpResponse Exchange(HttpRequest request) const;

    const std::string& Name() const { return name_; }

  private:
    void Run();

    const std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    // Jobs posted and finished, so Drain can wait for a position in the queue.
    uint64_t posted_ = 0;
    uint64_t finished_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace Platform
