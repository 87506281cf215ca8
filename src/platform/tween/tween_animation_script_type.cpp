// The description of TweenAnimation ("Engine.Motion.TweenAnimation"): its settings as scene files store them
// and scripts read and write them, and its control methods.
#include "platform/engine/type_builder.h"
#include "platform/tween/tween_animation.h"
#include "platform/tween/tween_script_objects.h"

namespace Platform::Motion {

// The parameter carries no data; its type alone selects this overload. The description is built on
// the first call and every later call returns the same object.
const TypeInfo& DescribeType(std::type_identity<TweenAnimation::AnimationType>) {
    // Names and numbers are written out by hand and have to match the enum, so a new enumerator
    // needs an entry here too.
    static const TypeInfo type = DescribeEnum<TweenAnimation::AnimationType>(
        "Engine.Motion.TweenAnimation.AnimationType", {{"None", 0},
                                                       {"Move", 1},
                                                       {"LocalMove", 2},
                                                       {"Rotate", 3},
                                                       {"LocalRotate", 4},
                                                       {"Scale", 5},
                                                       {"Color", 6},
                                                       {"Fade", 7},
                                                       {"AnchorPos", 8}});
    return type;
}

const TypeInfo& TweenAnimation::StaticType() {
    using A = TweenAnimation;
    // The field names are the members' names without the m_ prefix, and changing one cuts off the
    // scene files and scripts that use it. The private members can be named here because
    // StaticType belongs to the class. Reading the "tween" property only wraps the current handle,
    // while the "CreateTween" method makes a tween when none is active.
    static const TypeInfo type =
        TypeBuilder<A>("Engine.Motion.TweenAnimation")
            .Base<MonoBehaviour>()
            .Creatable()
            .Field("animationType", &A::m_AnimationType)
            .Field("endValueV3", &A::m_EndValueV3)
            .Field("endValueV2", &A::m_EndValueV2)
            .Field("endValueFloat", &A::m_EndValueFloat)
            .Field("endValueColor", &A::m_EndValueColor)
            .Field("duration", &A::m_Duration)
            .Field("delay", &A::m_Delay)
            .Field("easeType", &A::m_EaseType)
            .Field("loops", &A::m_Loops)
            .Field("loopType", &A::m_LoopType)
            .Field("isRelative", &A::m_IsRelative)
            .Field("isFrom", &A::m_IsFrom)
            .Field("autoPlay", &A::m_AutoPlay)
            .Field("autoKill", &A::m_AutoKill)
            .Field("id", &A::m_Id)
            .Property("tween", [](const A& a) { return TweenScriptObjects::Of<Tween>(a.GetTween().Id()); })
            .Method("CreateTween", [](A& a) { return TweenScriptObjects::Of<Tween>(a.CreateTween().Id()); })
            .Method("Play", &A::Play)
            .Method("Pause", &A::Pause)
            .Method("Restart", &A::Restart)
            .Method("Rewind", &A::Rewind)
            .Method("Complete", &A::Complete)
            .Method("Kill", &A::Kill)
            .Build();
    return type;
}

// Being virtual, this gives the full description even through a reference to a base class.
const TypeInfo& TweenAnimation::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform::Motion
