/*
 * Places the two ends of a lightning line and raises an event once after a delay.
 * ResetStartEndPoint stores the points and arms the countdown through inited; Update runs it down
 * by frame time, disarms it and notifies. The line is looked up once in Awake, and without one the
 * countdown and the event still work. Disabling removes the listeners but leaves the countdown as
 * it stands, so listeners have to be added again afterwards.
 */
#include "widgets/resets/reset_animated_line_start_end_point.h"

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_builder.h"

namespace Zub::UI {

using Platform::Vector3;

const Platform::TypeInfo& ResetAnimatedLineStartEndPoint::StaticType() {
    using R = ResetAnimatedLineStartEndPoint;
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<R>("Zub.UI.ResetAnimatedLineStartEndPoint")
            .Base<Platform::MonoBehaviour>()
            .Creatable()
            .Field("StartPoint", &R::StartPoint)
            .Field("EndPoint", &R::EndPoint)
            .Field("delayToNotifyArrived", &R::delayToNotifyArrived)
            .Property(
                "StartPoint1", [](const R& r) { return r.StartPoint; },
                [](R& r, Vector3 v) { r.StartPoint = v; })
            .Property(
                "EndPoint1", [](const R& r) { return r.EndPoint; }, [](R& r, Vector3 v) { r.EndPoint = v; })
            .Property(
                "Inited", [](const R& r) { return r.inited; }, [](R& r, bool on) { r.inited = on; })
            .Property(
                "DelayToNotifyArrived", [](const R& r) { return r.delayToNotifyArrived; },
                [](R& r, float s) { r.delayToNotifyArrived = s; })
            .Property(
                "DelayStamp", [](const R& r) { return r.delayStamp; },
                [](R& r, float s) { r.delayStamp = s; })
            .Property("ONPathCompleted", [](const R& r) { return const_cast<R&>(r).PathCompleted(); })
            .Method("ResetStartEndPoint", &R::ResetStartEndPoint)
            .Build();
    return type;
}

const Platform::TypeInfo& ResetAnimatedLineStartEndPoint::GetTypeInfo() const {
    return StaticType();
}

// The returned pointer addresses the event but shares ownership of the whole component, so whoever
// holds the event keeps the component alive. The component must itself be owned by a shared_ptr,
// or shared_from_this throws.
std::shared_ptr<Platform::Splines::PathCompletedEvent> ResetAnimatedLineStartEndPoint::PathCompleted() {
    return {shared_from_this(), &onPathCompleted_};
}

void ResetAnimatedLineStartEndPoint::Awake() {
    line_.Reset(GetGameObject()->GetComponentInChildren<Platform::Effects::LightningLine>());
}

void ResetAnimatedLineStartEndPoint::ResetStartEndPoint(Vector3 start, Vector3 end) {
    StartPoint = start;
    EndPoint = end;
    inited = true;
    // A call during a running countdown starts it over from the full delay, so the earlier arrival
    // is not reported.
    delayStamp = delayToNotifyArrived;
    if (Platform::Effects::LightningLine* line = line_.Get()) {
        line->SetStartPosition(start);
        line->SetEndPosition(end);
    }
}

void ResetAnimatedLineStartEndPoint::Update() {
    if (!inited) {
        return;
    }
    delayStamp -= Platform::Time::DeltaTime();
    // The test is strict: a delay of 0.05 at 0.02 per frame goes 0.03, 0.01, -0.01 and fires on
    // the third frame. A delay of 0 fires on the first Update with a positive frame time.
    if (delayStamp < 0) {
        // Disarmed before the event, so a listener may call ResetStartEndPoint for the next line
        // and its new countdown survives.
        inited = false;
        onPathCompleted_.Invoke();
    }
}

void ResetAnimatedLineStartEndPoint::OnDisable() {
    onPathCompleted_.RemoveAllListeners();
}

}  // namespace Zub::UI
