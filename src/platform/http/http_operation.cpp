#include "platform/http/http_operation.h"

#include "base/exceptions.h"
#include "platform/http/http_transfer_thread.h"

namespace Platform {

HttpOperation::~HttpOperation() {
    Cancel();
}

const HttpResponse& HttpOperation::Result() const {
    if (!IsDone()) {
        throw System::InvalidOperationException("HttpOperation: the request has not finished");
    }
    return state_->result;
}

void HttpOperation::Cancel() {
    if (IsDone()) {
        return;
    }
    // A client that was shut down already completed every request it had; nothing to abort then.
    if (const auto thread = state_->thread.lock()) {
        thread->Cancel(state_);
    }
}

bool HttpOperation::Wait(std::chrono::milliseconds limit) const {
    if (IsDone()) {
        return true;
    }
    if (const auto thread = state_->thread.lock()) {
        return thread->WaitDone(*state_, limit);
    }
    return IsDone();
}

WaitUntil HttpOperation::UntilDone() const {
    // The state outlives the wait even when the handle is dropped while a routine waits on it.
    return WaitUntil{[state = state_] { return state->done.load(std::memory_order_acquire); }};
}

}  // namespace Platform
