// Base of the update machine's states: each state's work is one routine on the machine's game host,
// started when the state is entered and stopped when it is left.
#pragma once

#include "platform/engine/routine.h"

namespace Framework {

class UpdateMachine;
class UpdateContext;

class UpdateState {
  public:
    UpdateState() = default;
    UpdateState(const UpdateState&) = delete;
    UpdateState& operator=(const UpdateState&) = delete;
    virtual ~UpdateState() = default;

    // Stops the state's routine. A routine that called ChangeState ends at its next suspension, so it
    // must return right after that call.
    virtual void Exit();
    virtual Platform::Routine Run() = 0;

    // Starts Run on the machine's host; its first step runs inside this call.
    void Enter();
    bool IsRoutineRunning() const { return routine_.IsRunning(); }

    static UpdateMachine& Machine();
    static UpdateContext& Context();

  private:
    Platform::RoutineHandle routine_;
};

}  // namespace Framework
