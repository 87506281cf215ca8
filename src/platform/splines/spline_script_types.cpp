// The script and scene-file descriptions of the spline package: its four enumerations, the spline, the
// walkers and their path-completed event ("Engine.Splines.*").
#include <vector>

#include "platform/engine/type_builder.h"
#include "platform/splines/path_completed_event.h"
#include "platform/splines/spline_enums.h"
#include "platform/splines/spline_path.h"
#include "platform/splines/spline_script_types.h"
#include "platform/splines/spline_walker_by_speed.h"
#include "platform/splines/spline_walker_by_time.h"

namespace Platform::Splines {

// The description is a function-local static: built on the first call, then the same object for
// every later one. The names and numbers repeat spline_enums.h by hand, so an enumerator added or
// renumbered there has to be changed here too.
const TypeInfo& DescribeType(std::type_identity<SplineMode>) {
    static const TypeInfo type =
        DescribeEnum<SplineMode>("Engine.Splines.SplineMode", {{"Bezier", 0}, {"Smooth", 1}, {"Linear", 2}});
    return type;
}

// A further mode also needs a case in the switch of SplineWalker::Walk, which has no default and
// would leave the walker's position unchanged at an end.
const TypeInfo& DescribeType(std::type_identity<TravelMode>) {
    static const TypeInfo type =
        DescribeEnum<TravelMode>("Engine.Splines.TravelMode", {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}});
    return type;
}

// SplineWalker::Place tests for None and Forward2D and treats any other value as Forward3D, so a
// new mode needs its own branch there.
const TypeInfo& DescribeType(std::type_identity<LookAtMode>) {
    static const TypeInfo type = DescribeEnum<LookAtMode>("Engine.Splines.LookAtMode",
                                                          {{"None", 0}, {"Forward2D", 1}, {"Forward3D", 2}});
    return type;
}

// Each of the walker's two frame methods compares against its own value, so a walker set to a
// value outside this pair would move in neither phase.
const TypeInfo& DescribeType(std::type_identity<UpdateMode>) {
    static const TypeInfo type =
        DescribeEnum<UpdateMode>("Engine.Splines.UpdateMode", {{"Update", 0}, {"LateUpdate", 1}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<PathCompletedEvent>) {
    static const TypeInfo type = DescribeScriptEvent<PathCompletedEvent>("Engine.Splines.PathCompletedEvent");
    return type;
}

// The four serialized properties have a getter and a setter; Count and Length have only a getter,
// as both follow from the points. Setting mode or loop to a new value, or points to any list,
// measures the path again at once, while setting autoRefresh only changes whether later updates
// look for moves.
const TypeInfo& SplinePath::StaticType() {
    using S = SplinePath;
    static const TypeInfo type = TypeBuilder<S>("Engine.Splines.SplinePath")
                                     .Base<MonoBehaviour>()
                                     .Creatable()
                                     .SerializedProperty("mode", &S::Mode, &S::SetMode)
                                     .SerializedProperty("loop", &S::Loop, &S::SetLoop)
                                     .SerializedProperty("autoRefresh", &S::AutoRefresh, &S::SetAutoRefresh)
                                     .SerializedProperty("points", &S::AuthoredPoints,
                                                         [](S& s, std::vector<Ref<Transform>> points) {
                                                             // The list arrives by value and is moved on, and
                                                             // SetAuthoredPoints moves it again into points_, so
                                                             // no further copy of the references is made.
                                                             s.SetAuthoredPoints(std::move(points));
                                                         })
                                     .Property("Count", &S::Count)
                                     .Property("Length", &S::Length)
                                     .Method("Refresh", &S::Refresh)
                                     .Method("ConstructLinearPath", &S::ConstructLinearPath)
                                     .Method("AutoConstructSpline", &S::AutoConstructSpline)
                                     .Method("GetPoint", &S::GetPoint)
                                     .Method("GetPointAtDistance", &S::GetPointAtDistance)
                                     .Method("GetTangent", &S::GetTangent)
                                     .Build();
    return type;
}

// Virtual counterpart of StaticType: called through a base reference, it still gives the object's
// own class. Each class here overrides it.
const TypeInfo& SplinePath::GetTypeInfo() const {
    return StaticType();
}

// Not marked Creatable, since StepOf is pure virtual and only the subclasses can be instantiated.
// The spline is exposed as a Ref, while the walker's own accessors take and return a plain
// pointer. Setting normalizedT moves the object at once if the spline is usable; the other setters
// only store their value. The event getter receives a const walker, but PathCompleted is not
// const, hence the const_cast.
const TypeInfo& SplineWalker::StaticType() {
    using W = SplineWalker;
    static const TypeInfo type =
        TypeBuilder<W>("Engine.Splines.SplineWalker")
            .Base<MonoBehaviour>()
            .SerializedProperty(
                "spline", [](const W& w) { return Ref<SplinePath>(w.Spline()); },
                [](W& w, Ref<SplinePath> s) { w.SetSpline(s.Get()); })
            .SerializedProperty("travelMode", &W::GetTravelMode, &W::SetTravelMode)
            .SerializedProperty("lookAt", &W::GetLookAt, &W::SetLookAt)
            .SerializedProperty("updateMode", &W::GetUpdateMode, &W::SetUpdateMode)
            .SerializedProperty("normalizedT", &W::NormalizedT, &W::SetNormalizedT)
            .SerializedProperty("isGoingForward", &W::IsGoingForward, &W::SetIsGoingForward)
            .SerializedProperty("isWalking", &W::IsWalking, &W::SetIsWalking)
            .Property("onPathCompleted", [](const W& w) { return const_cast<W&>(w).PathCompleted(); })
            .Method("Restart", &W::Restart)
            .Method("Walk", [](W& w, float seconds) { w.Walk(seconds); })
            .Build();
    return type;
}

// SplineWalker::Usable takes the name for its warning from this call, so the log shows the
// subclass, such as Engine.Splines.SplineWalkerBySpeed.
const TypeInfo& SplineWalker::GetTypeInfo() const {
    return StaticType();
}

// Adds only speed; what it shares with the other walker is described once, in the base. The setter
// stores any value, and StepOf deals with negative or non-finite ones.
const TypeInfo& SplineWalkerBySpeed::StaticType() {
    using W = SplineWalkerBySpeed;
    static const TypeInfo type = TypeBuilder<W>("Engine.Splines.SplineWalkerBySpeed")
                                     .Base<SplineWalker>()
                                     .Creatable()
                                     .SerializedProperty("speed", &W::Speed, &W::SetSpeed)
                                     .Build();
    return type;
}

const TypeInfo& SplineWalkerBySpeed::GetTypeInfo() const {
    return StaticType();
}

// Adds only travelTime. Zero and negative values are accepted and have a meaning: StepOf then
// returns 1, the whole path.
const TypeInfo& SplineWalkerByTime::StaticType() {
    using W = SplineWalkerByTime;
    static const TypeInfo type = TypeBuilder<W>("Engine.Splines.SplineWalkerByTime")
                                     .Base<SplineWalker>()
                                     .Creatable()
                                     .SerializedProperty("travelTime", &W::TravelTime, &W::SetTravelTime)
                                     .Build();
    return type;
}

const TypeInfo& SplineWalkerByTime::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform::Splines

namespace Platform::Splines {

// A new enumeration or event has to be added here by hand to reach the manifest. The components
// are not in this list; RegisterSplineTypes hands the creatable ones to the registry.
std::vector<const TypeInfo*> SplineScriptTypes() {
    return {&TypeOf<SplineMode>(), &TypeOf<TravelMode>(), &TypeOf<LookAtMode>(), &TypeOf<UpdateMode>(),
            &TypeOf<PathCompletedEvent>()};
}

}  // namespace Platform::Splines
