/*
 * Keeps an authored spline path stretched between two points given at run time. Awake finds the
 * path and the walkers that move along it, ResetStartEndPoint records the new ends and writes them
 * into the path, and GetOnCompleteEvent lets a caller listen for the walk's end. The last two
 * depend on the references Awake stores, which can also be replaced through the described
 * properties.
 */
#include "widgets/resets/reset_bezier_start_end_point.h"

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_builder.h"

namespace Zub::UI {

using Platform::Ref;
using Platform::Vector3;
using Platform::Splines::SplinePath;
using Platform::Splines::SplineWalkerBySpeed;
using Platform::Splines::SplineWalkerByTime;

const Platform::TypeInfo& ResetBezierStartEndPoint::StaticType() {
    using R = ResetBezierStartEndPoint;
    // `StartPoint1`, `EndPoint1` and `Linear` reach the same members as the fields `StartPoint`,
    // `EndPoint` and `linear`, so a write under one name shows under the other.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<R>("Zub.UI.ResetBezierStartEndPoint")
            .Base<Platform::MonoBehaviour>()
            .Creatable()
            .Field("StartPoint", &R::StartPoint)
            .Field("EndPoint", &R::EndPoint)
            .Field("linear", &R::linear)
            .Property(
                "StartPoint1", [](const R& r) { return r.StartPoint; },
                [](R& r, Vector3 v) { r.StartPoint = v; })
            .Property(
                "EndPoint1", [](const R& r) { return r.EndPoint; }, [](R& r, Vector3 v) { r.EndPoint = v; })
            .Property(
                "Inited", [](const R& r) { return r.inited; }, [](R& r, bool on) { r.inited = on; })
            .Property(
                "Linear", [](const R& r) { return r.linear; }, [](R& r, bool on) { r.linear = on; })
            .Property(
                "Spline", [](const R& r) { return r.spline; }, [](R& r, Ref<SplinePath> s) { r.spline = s; })
            .Property(
                "WalkerWithSpeed", [](const R& r) { return r.walkerWithSpeed; },
                [](R& r, Ref<SplineWalkerBySpeed> w) { r.walkerWithSpeed = w; })
            .Property(
                "WalkerWithTime", [](const R& r) { return r.walkerWithTime; },
                [](R& r, Ref<SplineWalkerByTime> w) { r.walkerWithTime = w; })
            .Method("ResetStartEndPoint", &R::ResetStartEndPoint)
            .Method("GetOnCompleteEvent", &R::GetOnCompleteEvent)
            .Build();
    return type;
}

const Platform::TypeInfo& ResetBezierStartEndPoint::GetTypeInfo() const {
    return StaticType();
}

void ResetBezierStartEndPoint::Awake() {
    Platform::GameObject* go = GetGameObject();
    spline.Reset(go->GetComponentInChildren<SplinePath>());
    walkerWithSpeed.Reset(go->GetComponentInChildren<SplineWalkerBySpeed>());
    walkerWithTime.Reset(go->GetComponentInChildren<SplineWalkerByTime>());
}

void ResetBezierStartEndPoint::ResetStartEndPoint(Vector3 start, Vector3 end) {
    StartPoint = start;
    EndPoint = end;
    // Set before the checks below, so it tells that ends were given, not that a path was moved: it
    // is true even with no spline.
    inited = true;
    SplinePath* path = spline.Get();
    if (path == nullptr) {
        return;
    }
    const std::vector<Platform::Transform*> points = path->Points();
    // With a single point the first and the last are the same, and placing the end would overwrite
    // the start.
    if (points.size() < 2) {
        return;
    }
    Platform::Transform* first = points.front();
    first->SetPosition(start);
    // The first point's handles collapse onto it, so the path leaves the new start straight.
    if (Platform::GameObject* handles = first->GetGameObject()) {
        for (const auto& child : handles->Children()) {
            child->GetTransform()->SetLocalPosition({});
        }
    }
    points.back()->SetPosition(end);
    // Runs after both ends are placed, and Refresh comes last, so that the path is rebuilt and
    // measured from the new positions.
    if (linear) {
        path->ConstructLinearPath();
    }
    path->Refresh();
}

std::shared_ptr<Platform::Splines::PathCompletedEvent> ResetBezierStartEndPoint::GetOnCompleteEvent() {
    if (SplineWalkerBySpeed* walker = walkerWithSpeed.Get()) {
        return walker->PathCompleted();
    }
    if (SplineWalkerByTime* walker = walkerWithTime.Get()) {
        return walker->PathCompleted();
    }
    // Neither reference holds a walker, so callers must check for null before adding a listener.
    return nullptr;
}

}  // namespace Zub::UI
