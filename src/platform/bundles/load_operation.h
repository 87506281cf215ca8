// Base of the package's asynchronous loads. A load never finishes in the frame that started it: its work
// runs, on the main thread, the first time it is polled (IsDone) in a later frame, so a routine waits for
// it with `co_await *load` and resumes the next frame. Wait() finishes it at once instead, for the
// synchronous paths. Without a running engine the frame never advances and only Wait() completes a load.
// Main thread only.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/routine.h"

namespace Platform::Bundles {

class LoadOperation : public std::enable_shared_from_this<LoadOperation> {
  public:
    virtual ~LoadOperation() = default;
    LoadOperation(const LoadOperation&) = delete;
    LoadOperation& operator=(const LoadOperation&) = delete;

    bool IsDone();
    void Wait();
    bool IsFinished() const { return done_; }
    // True once done without an error.
    bool Succeeded() const { return done_ && error_.empty(); }
    const std::string& Error() const { return error_; }

  protected:
    LoadOperation();
    // Moves the load on; with `now` it must finish it (Finish) before returning.
    virtual void Advance(bool now) = 0;
    void Finish(std::string error = {});

  private:
    int64_t startFrame_;
    bool done_ = false;
    bool advancing_ = false;
    std::string error_;
};

// What `co_await request` (a shared_ptr to a load) or `co_await *request` waits on: resumes the routine
// in the first frame in which the load is done, or at once when it is.
struct LoadAwaiter {
    std::shared_ptr<LoadOperation> operation;
    bool await_ready() const { return !operation || operation->IsDone(); }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

inline LoadAwaiter operator co_await(LoadOperation& operation) {
    return LoadAwaiter{operation.shared_from_this()};
}

template <std::derived_from<LoadOperation> T>
LoadAwaiter operator co_await(const std::shared_ptr<T>& operation) {
    return LoadAwaiter{operation};
}

}  // namespace Platform::Bundles
