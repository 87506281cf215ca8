// Routines: work that runs across frames, written as C++20 coroutines.
//
//   Routine Blink(Image* image) {
//       for (;;) { image->SetEnabled(!image->Enabled()); co_await WaitForSeconds{0.5}; }
//   }
//   behaviour->RunRoutine(Blink(image));
//
// A routine waits with `co_await` on NextFrame, WaitForSeconds (scaled game time),
// WaitForSecondsRealtime, EndOfFrame, WaitUntil{predicate}, a RoutineHandle (another running routine) or
// another Routine, which then runs nested as part of this one. Routines run on the main thread only; the
// engine resumes them at the points documented in engine.h.
//
// g++ 12 may destroy twice the captures of a temporary awaiter that owns objects (a WaitUntil built from a
// lambda in the co_await expression, an awaiter returned by a call, a routine chosen by ?:). Await such
// awaiters through a named local: `WaitUntil ready{[&] { return done; }}; co_await ready;`.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Platform {

struct RoutineTask;

// Names a started routine; stays valid (and harmless) after the routine ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
    // True while the routine has not ended or been stopped.
    bool IsRunning() const;
};

class Routine {
  public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Nested run: the awaiting routine continues when this one ends; its exception is rethrown there.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    void await_resume();

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waiting on a running routine: resumes once it ends (or at once when it already has).
struct RoutineAwaiter {
    RoutineHandle awaited;
    bool await_ready() const noexcept { return !awaited.IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline RoutineAwaiter operator co_await(RoutineHandle handle) {
    return RoutineAwaiter{handle};
}

}  // namespace Platform
