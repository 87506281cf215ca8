/*
 * Passes a component's enabled switch and routine calls on to the running engine.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace Platform {

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    auto* self = dynamic_cast<MonoBehaviour*>(this);
    Engine* engine = Engine::CurrentOrNull();
    if (self == nullptr || engine == nullptr) {
        return;
    }
    if (enabled) {
        // A component that has not awoken gets no message here; Engine::Activate reads the enabled
        // flag when its tree becomes active.
        if (self->awoken_ && GetGameObject() != nullptr && GetGameObject()->GetScene() != nullptr &&
            GetGameObject()->ActiveInHierarchy()) {
            engine->Activate(self);
        }
    } else if (self->enabledCalled_) {
        // Cleared first, so a deactivation from inside OnDisable does not send it twice. Routines
        // keep running here, unlike in Engine::Deactivate.
        self->enabledCalled_ = false;
        self->OnDisable();
    }
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled_ && GetGameObject() != nullptr && GetGameObject()->ActiveInHierarchy();
}

// Throws when no engine runs, while the two stop functions below then do nothing.
RoutineHandle MonoBehaviour::RunRoutine(Routine routine) {
    return Engine::Current().StartRoutine(this, std::move(routine));
}

void MonoBehaviour::StopRoutine(RoutineHandle handle) {
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->StopRoutine(handle);
    }
}

void MonoBehaviour::StopAllRoutines() {
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->StopRoutinesOf(this);
    }
}

}  // namespace Platform
