/*
 * Drives a load by polling: IsDone and Wait call Advance, and Finish records the result.
 */
#include "platform/bundles/load_operation.h"

#include "platform/engine/time.h"

namespace Platform::Bundles {

LoadOperation::LoadOperation() : startFrame_(Time::FrameCount()) {}

bool LoadOperation::IsDone() {
    // While Advance runs, a nested poll returns at once instead of recursing.
    if (done_ || advancing_ || Time::FrameCount() <= startFrame_) {
        return done_;
    }
    advancing_ = true;
    Advance(false);
    advancing_ = false;
    return done_;
}

void LoadOperation::Wait() {
    if (done_ || advancing_) {
        return;
    }
    advancing_ = true;
    Advance(true);
    advancing_ = false;
    // An Advance that returned without finishing becomes an error, so the load still ends.
    if (!done_) {
        Finish("the load could not be finished at once");
    }
}

void LoadAwaiter::await_suspend(Routine::Handle handle) const {
    // The condition holds the load weakly; a destroyed load ends the wait.
    std::weak_ptr<LoadOperation> weak = operation;
    WaitUntil{[weak] {
        const std::shared_ptr<LoadOperation> self = weak.lock();
        return !self || self->IsDone();
    }}.await_suspend(handle);
}

void LoadOperation::Finish(std::string error) {
    done_ = true;
    error_ = std::move(error);
}

}  // namespace Platform::Bundles
