/*
 * Connects coroutines to the task that the engine schedules. Awaiting a timer, frame, predicate or
 * handle records the wait in the RoutineTask and suspends, while awaiting a nested Routine
 * switches straight into the child. The task's leaf follows the innermost running coroutine, and
 * an ending child hands control back to its parent.
 */
#include "platform/engine/routine.h"

#include "base/exceptions.h"
#include "platform/engine/engine.h"
#include "platform/engine/routine_task.h"

namespace Platform {
namespace {

RoutineTask& TaskOf(Routine::Handle h) {
    RoutineTask* task = h.promise().task;
    if (task == nullptr) {
        throw System::InvalidOperationException("a routine can only wait while it runs on a component");
    }
    return *task;
}

// TaskOf throws for a routine without a task before anything is written. Callers add their wait's
// own data afterwards.
void BeginWait(Routine::Handle h, RoutineWait wait) {
    RoutineTask& task = TaskOf(h);
    task.wait = wait;
    task.leaf = h;
    task.waitFrame = Engine::Current().Time().frameCount;
}

}  // namespace

bool RoutineHandle::IsRunning() const {
    Engine* engine = Engine::CurrentOrNull();
    // Id 0 names no routine, and without an engine nothing can be running.
    return id != 0 && engine != nullptr && engine->IsRoutineRunning(id);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> self) noexcept {
    promise_type& promise = self.promise();
    // The leaf must point at the parent before control returns there. The finished frame stays
    // suspended, so its owner can still read the exception and destroy it.
    if (promise.parent) {
        if (promise.task != nullptr) {
            promise.task->leaf = promise.parent;
        }
        return promise.parent;
    }
    if (promise.task != nullptr) {
        promise.task->done = true;
    }
    // With no parent to continue, control returns to whoever resumed the routine.
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

// The child inherits the caller's task, so its own waits land on the same task. Returning its
// handle starts it at once, hence no wait is left pending.
std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
    promise_type& child = handle_.promise();
    child.parent = caller;
    child.task = caller.promise().task;
    if (child.task != nullptr) {
        child.task->leaf = handle_;
        child.task->wait = RoutineWait::None;
    }
    return handle_;
}

// Runs in the awaiting routine, so a child's exception surfaces at its co_await.
void Routine::await_resume() {
    if (handle_ && handle_.promise().exception) {
        std::rethrow_exception(handle_.promise().exception);
    }
}

void NextFrame::await_suspend(Routine::Handle h) const {
    BeginWait(h, RoutineWait::Frame);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    BeginWait(h, RoutineWait::ScaledTime);
    // An absolute time on the scaled clock: 0.5 seconds awaited at 10.0 gives 10.5.
    TaskOf(h).wakeAt = Engine::Current().Time().time + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    BeginWait(h, RoutineWait::RealTime);
    TaskOf(h).wakeAt = Engine::Current().RealtimeNow() + seconds;
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    BeginWait(h, RoutineWait::EndOfFrame);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    BeginWait(h, RoutineWait::Until);
    // The task gets its own copy of the predicate.
    TaskOf(h).until = predicate;
}

void RoutineAwaiter::await_suspend(Routine::Handle h) const {
    BeginWait(h, RoutineWait::Routine);
    TaskOf(h).awaitedId = awaited.id;
}

}  // namespace Platform
