// The script descriptions of the target-free tweens ("Engine.Motion.VirtualTween") and of the ease factory
// ("Engine.Motion.EaseFactory").
#include <memory>

#include "platform/engine/type_builder.h"
#include "platform/math/animation_curve.h"
#include "platform/tween/ease_factory.h"
#include "platform/tween/tween_script_objects.h"
#include "platform/tween/virtual_tween.h"

namespace Platform::Motion {

// The builder chain runs once, on the first call; later calls return the same object, so
// references to it stay valid.
const TypeInfo& VirtualTween::StaticType() {
    using V = VirtualTween;
    static const TypeInfo type =
        TypeBuilder<V>("Engine.Motion.VirtualTween")
            .StaticClass()
            .StaticMethod(
                "Float",
                [](float from, float to, float duration, std::function<void(float)> onVirtualUpdate) {
                    // Scripts receive the object that TweenScriptObjects supplies for the tween's
                    // id, not the Tweener value that Float returned. The callback is moved along,
                    // as it is not needed here again.
                    return TweenScriptObjects::Of<Tweener>(
                        V::Float(from, to, duration, std::move(onVirtualUpdate)).Id());
                })
            .StaticMethod("DelayedCall",
                          [](float delay, std::function<void()> callback, bool ignoreTimeScale) {
                              // A lambda carries no default arguments, so the `true` of the C++
                              // declaration is stated again in Defaults below. Change both
                              // together, or scripts and C++ callers will get different clocks.
                              return TweenScriptObjects::Of<Sequence>(
                                  V::DelayedCall(delay, std::move(callback), ignoreTimeScale).Id());
                          })
            .Defaults({true})
            .StaticMethod("EasedValue",
                          [](float from, float to, float lifetimePercentage, Ease ease) {
                              // The three EasedValue entries share a name and differ in their
                              // argument count: four here, five with an overshoot, six with an
                              // amplitude and a period.
                              return V::EasedValue(from, to, lifetimePercentage, ease);
                          })
            .StaticMethod("EasedValue",
                          [](float from, float to, float lifetimePercentage, Ease ease, float overshoot) {
                              return V::EasedValue(from, to, lifetimePercentage, ease, overshoot);
                          })
            .StaticMethod(
                "EasedValue",
                [](float from, float to, float lifetimePercentage, Ease ease, float amplitude, float period) {
                    return V::EasedValue(from, to, lifetimePercentage, ease, amplitude, period);
                })
            .Build();
    return type;
}

// All three StopMotion entries take two arguments, so the type of the second one tells them apart:
// an ease, a curve or a function.
const TypeInfo& EaseFactory::StaticType() {
    static const TypeInfo type =
        TypeBuilder<EaseFactory>("Engine.Motion.EaseFactory")
            .StaticClass()
            .StaticMethod("StopMotion", [](int fps, Ease ease) { return EaseFactory::StopMotion(fps, ease); })
            .StaticMethod("StopMotion",
                          [](int fps, std::shared_ptr<AnimationCurve> curve) {
                              // The factory gets a copy, so a script that edits its curve
                              // afterwards does not alter the ease. A missing curve is passed on
                              // as a null curve pointer, which still selects the curve overload.
                              return EaseFactory::StopMotion(
                                  fps, curve ? std::make_shared<const AnimationCurve>(*curve) : nullptr);
                          })
            .StaticMethod(
                "StopMotion",
                [](int fps, EaseFunction ease) { return EaseFactory::StopMotion(fps, std::move(ease)); })
            .Build();
    return type;
}

}  // namespace Platform::Motion
