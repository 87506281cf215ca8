// A pause between the loops of a skeleton's animation ("RigGraphicLoopDelay"): each time the target's
// animation completes a loop, the target is frozen, and `loopDelay` seconds later (scaled game time)
// ResetFreeze lets it play on. A completion while a pause is pending starts the pause again, so one
// unfreeze is pending at most; hiding the component ends a pause at once, so the target is never left
// frozen, and while hidden it does not pause the target. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/skeleton/rig_graphic.h"

class RigGraphicLoopDelay : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void ResetFreeze();
    bool PausePending() const { return pending_.IsRunning(); }

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    Platform::Ref<Platform::Rigs::RigGraphic> target;
    float loopDelay = 3;

  private:
    void Completed();
    Platform::Routine UnfreezeLater(float seconds);

    Platform::Ref<Platform::Rigs::RigGraphic> subscribed_;
    Platform::EventHandle completeHandle_ = 0;
    Platform::RoutineHandle pending_;
};
