/*
 * Holds a skeleton still for a while after a completed animation. Start subscribes Completed to
 * the target's event, Completed freezes the target and starts a timed routine, and that routine
 * ends in ResetFreeze. `pending_` tells whether a pause is running.
 */
#include "widgets/resets/rig_graphic_loop_delay.h"

#include "platform/engine/type_builder.h"

const Platform::TypeInfo& RigGraphicLoopDelay::StaticType() {
    using R = RigGraphicLoopDelay;
    static const Platform::TypeInfo type = Platform::TypeBuilder<R>("RigGraphicLoopDelay")
                                               .Base<Platform::MonoBehaviour>()
                                               .Creatable()
                                               .Field("target", &R::target)
                                               .Field("loopDelay", &R::loopDelay)
                                               .Method("ResetFreeze", &R::ResetFreeze)
                                               .Build();
    return type;
}

const Platform::TypeInfo& RigGraphicLoopDelay::GetTypeInfo() const {
    return StaticType();
}

void RigGraphicLoopDelay::Start() {
    Platform::Rigs::RigGraphic* rig = target.Get();
    if (rig == nullptr) {
        return;
    }
    // Kept apart from `target`, which can be changed later: OnDestroy must remove the listener
    // from the graphic it was added to.
    subscribed_.Reset(rig);
    completeHandle_ = rig->AnimationState().OnComplete().Add([this](const auto&) { Completed(); });
}

void RigGraphicLoopDelay::Completed() {
    Platform::Rigs::RigGraphic* rig = target.Get();
    if (rig == nullptr || !IsActiveAndEnabled()) {
        return;
    }
    // The old timer has to go first, or it would unfreeze the target before the new delay is over.
    StopRoutine(pending_);
    rig->SetFreeze(true);
    pending_ = RunRoutine(UnfreezeLater(loopDelay));
}

Platform::Routine RigGraphicLoopDelay::UnfreezeLater(float seconds) {
    co_await Platform::WaitForSeconds{seconds};
    ResetFreeze();
}

void RigGraphicLoopDelay::ResetFreeze() {
    if (Platform::Rigs::RigGraphic* rig = target.Get()) {
        rig->SetFreeze(false);
    }
}

void RigGraphicLoopDelay::OnDisable() {
    // Without a pending pause the target is not touched, so a freeze set elsewhere stays.
    if (pending_.IsRunning()) {
        StopRoutine(pending_);
        ResetFreeze();
    }
    pending_ = {};
}

void RigGraphicLoopDelay::OnDestroy() {
    // The listener captures `this`, so it must not outlive the component.
    if (Platform::Rigs::RigGraphic* rig = subscribed_.Get()) {
        rig->AnimationState().OnComplete().Remove(completeHandle_);
    }
    completeHandle_ = 0;
}
