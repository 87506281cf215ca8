// Eases made from other eases ("Engine.Motion.EaseFactory"): stop motion, which holds each value for
// 1 / fps seconds, like a film of that many frames per second.
#pragma once

#include <memory>

#include "platform/tween/ease.h"
#include "platform/tween/ease_function.h"

namespace Platform {
class AnimationCurve;
class TypeInfo;
}  // namespace Platform

namespace Platform::Motion {

class EaseFactory {
  public:
    EaseFactory() = delete;

    static const TypeInfo& StaticType();

    // `fps` is held to 1..1000 (with a log line when it was outside).
    static EaseFunction StopMotion(int fps, Ease ease);
    static EaseFunction StopMotion(int fps, std::shared_ptr<const AnimationCurve> curve);
    static EaseFunction StopMotion(int fps, EaseFunction ease);
};

}  // namespace Platform::Motion
