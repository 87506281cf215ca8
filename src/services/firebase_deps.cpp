/*
 * Shares one dependency check among its callers: Check starts it on first use, and WhenCompleted
 * runs a continuation at once or through a routine on the game manager.
 */
#include "services/firebase_deps.h"

#include <utility>

#include "boot/my_game_manager.h"

namespace Framework {
namespace {

// The parameters live in the coroutine frame, so the task and the continuation survive the wait
// after WhenCompleted has returned.
Platform::Routine ContinueWhenCompleted(std::shared_ptr<Platform::DependencyCheckTask> check,
                                        std::function<void(Platform::DependencyStatus)> continuation) {
    // A named awaiter: g++ 12 destroys some temporaries of a co_await expression twice.
    Platform::WaitUntil completed{[check] { return check->IsCompleted(); }};
    co_await completed;
    continuation(check->Result());
}

}  // namespace

std::shared_ptr<Platform::DependencyCheckTask> FirebaseDeps::Check() {
    if (!_check) {
        _check = Platform::FirebaseClient::CheckAndFixDependenciesAsync();
    }
    return _check;
}

// When the check is already complete, the continuation runs inside this call, before it returns.
void FirebaseDeps::WhenCompleted(std::function<void(Platform::DependencyStatus)> continuation) {
    auto check = Check();
    if (check->IsCompleted()) {
        continuation(check->Result());
        return;
    }
    Core::MyGameManager::RunRoutine(ContinueWhenCompleted(std::move(check), std::move(continuation)));
}

// Dropping the task makes the next Check ask the client again.
void FirebaseDeps::ResetForTests() {
    _check.reset();
    Platform::FirebaseClient::ResetForTests();
}

}  // namespace Framework
