// The tween settings in the form scripts can call ("ZLuaBridge.ZLuaTweenSettingsExtensions"): each member
// takes the tween (or tweener) first, forwards unchanged to the tween library's setting of the same name and
// returns the same tween object, so scripts chain them as methods of a tween:
//   tween:SetEase(Engine.Motion.Ease.OutBack):SetLoops(2):OnComplete(function() ... end)
// It lives beside the tween types because their descriptions name it as their extension class.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/value.h"
#include "platform/tween/ease.h"
#include "platform/tween/ease_function.h"
#include "platform/tween/tween_enums.h"

namespace Platform {
class AnimationCurve;
class TypeInfo;
}  // namespace Platform

namespace Platform::Motion {
class Tween;
class Tweener;
class TweenParams;
}  // namespace Platform::Motion

namespace ZLuaBridge {

class ZLuaTweenSettingsExtensions {
  public:
    ZLuaTweenSettingsExtensions() = delete;

    using TweenRef = std::shared_ptr<Platform::Motion::Tween>;
    using TweenerRef = std::shared_ptr<Platform::Motion::Tweener>;
    using Action = std::function<void()>;

    static const Platform::TypeInfo& StaticType();

    static TweenerRef From(TweenerRef t);
    static TweenerRef From(TweenerRef t, bool isRelative);
    static TweenRef OnComplete(TweenRef t, Action action);
    static TweenRef OnKill(TweenRef t, Action action);
    static TweenRef OnPause(TweenRef t, Action action);
    static TweenRef OnPlay(TweenRef t, Action action);
    static TweenRef OnRewind(TweenRef t, Action action);
    static TweenRef OnStart(TweenRef t, Action action);
    static TweenRef OnStepComplete(TweenRef t, Action action);
    static TweenRef OnUpdate(TweenRef t, Action action);
    static TweenRef OnWaypointChange(TweenRef t, std::function<void(int)> action);
    static TweenRef SetAs(TweenRef t, TweenRef asTween);
    static TweenRef SetAs(TweenRef t, std::shared_ptr<Platform::Motion::TweenParams> tweenParams);
    static TweenRef SetAutoKill(TweenRef t);
    static TweenRef SetAutoKill(TweenRef t, bool autoKillOnCompletion);
    static TweenRef SetDelay(TweenRef t, float delay);
    static TweenRef SetEase(TweenRef t, Platform::Motion::Ease ease);
    static TweenRef SetEase(TweenRef t, Platform::Motion::Ease ease, float overshoot);
    static TweenRef SetEase(TweenRef t, Platform::Motion::Ease ease, float amplitude, float period);
    static TweenRef SetEase(TweenRef t, std::shared_ptr<Platform::AnimationCurve> animCurve);
    static TweenRef SetEase(TweenRef t, Platform::Motion::EaseFunction customEase);
    static TweenRef SetId(TweenRef t, const Platform::Value& id);
    static TweenRef SetLoops(TweenRef t, int loops);
    static TweenRef SetLoops(TweenRef t, int loops, Platform::Motion::LoopType loopType);
    static TweenRef SetRecyclable(TweenRef t);
    static TweenRef SetRecyclable(TweenRef t, bool recyclable);
    static TweenRef SetRelative(TweenRef t);
    static TweenRef SetRelative(TweenRef t, bool isRelative);
    static TweenRef SetSpeedBased(TweenRef t);
    static TweenRef SetSpeedBased(TweenRef t, bool isSpeedBased);
    static TweenRef SetTarget(TweenRef t, const Platform::Value& target);
    static TweenRef SetUpdate(TweenRef t, bool isIndependentUpdate);
    static TweenRef SetUpdate(TweenRef t, Platform::Motion::UpdateType updateType);
    static TweenRef SetUpdate(TweenRef t, Platform::Motion::UpdateType updateType, bool isIndependentUpdate);
};

}  // namespace ZLuaBridge
