/*
 * Ties a state's work to the machine's host: Enter starts Run there and Exit stops it, and both
 * skip the host when it is gone.
 */
#include "update/update_state.h"

#include "boot/my_game_manager.h"
#include "update/update_machine.h"

namespace Framework {

void UpdateState::Enter() {
    Core::MyGameManager* host = Machine().Host();
    if (host == nullptr) {
        return;
    }
    routine_ = static_cast<Platform::MonoBehaviour*>(host)->RunRoutine(Run());
}

void UpdateState::Exit() {
    Core::MyGameManager* host = Machine().Host();
    if (host != nullptr && routine_) {
        host->StopRoutine(routine_);
    }
    // Cleared even without a host, so a second Exit finds nothing to stop.
    routine_ = {};
}

UpdateMachine& UpdateState::Machine() {
    return UpdateMachine::Instance();
}

UpdateContext& UpdateState::Context() {
    return UpdateMachine::Instance().Context();
}

}  // namespace Framework
