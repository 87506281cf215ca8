/*
 * Routes a quit signal to the running evaluation or the waiting prompt through atomic flags that
 * the two scope objects raise and lower. TakeSignal tries the evaluation first, then the prompt;
 * Requested and TakeLineCancel let the main thread see the result.
 */
#include "platform/engine/script_interrupt.h"

#include <atomic>

namespace Platform {
namespace {

std::atomic<bool> g_evaluating{false};
std::atomic<bool> g_interrupted{false};
std::atomic<bool> g_atPrompt{false};
std::atomic<bool> g_lineCancel{false};
// TakeSignal runs in a signal handler, where waiting for a lock held by the interrupted thread
// would never end.
static_assert(std::atomic<bool>::is_always_lock_free);

// Main thread only: the poll of the running evaluation.
std::function<bool()>& Poll() {
    static std::function<bool()> poll;
    return poll;
}

}  // namespace

ScriptInterrupt::Evaluation::Evaluation(std::function<bool()> poll) {
    Poll() = std::move(poll);
    // Cleared before evaluating is raised, so that an interrupt arriving right after is not wiped
    // out.
    g_interrupted.store(false);
    g_evaluating.store(true);
}

ScriptInterrupt::Evaluation::~Evaluation() {
    g_evaluating.store(false);
    g_interrupted.store(false);
    Poll() = nullptr;
}

ScriptInterrupt::Prompt::Prompt() {
    g_lineCancel.store(false);
    g_atPrompt.store(true);
}

ScriptInterrupt::Prompt::~Prompt() {
    g_atPrompt.store(false);
    g_lineCancel.store(false);
}

bool ScriptInterrupt::Requested() {
    if (!g_evaluating.load()) {
        return false;
    }
    if (g_interrupted.load()) {
        return true;
    }
    if (Poll() && Poll()()) {
        // Latched, so the poll is not asked again during this evaluation.
        g_interrupted.store(true);
        return true;
    }
    return false;
}

void ScriptInterrupt::Request() {
    if (g_evaluating.load()) {
        g_interrupted.store(true);
    }
}

bool ScriptInterrupt::TakeLineCancel() {
    return g_lineCancel.exchange(false);
}

bool ScriptInterrupt::TakeSignal() {
    if (g_evaluating.load()) {
        // An interrupt that is still pending did not stop the chunk: this signal quits.
        return !g_interrupted.exchange(true);
    }
    if (g_atPrompt.load()) {
        g_lineCancel.store(true);
        return true;
    }
    return false;
}

}  // namespace Platform
