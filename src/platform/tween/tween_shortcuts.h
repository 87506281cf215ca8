// Tweens of engine objects' own values ("Engine.Motion.TweenShortcuts"; scripts also call them as methods of
// a transform): local and world position (whole or one axis), local scale, rotation and paths. Each tween
// targets the object it animates, so it is killed when that object is destroyed and never writes to a
// freed one. Member() and Alpha() build such a tween for any component's getter and setter in one line,
// which is all a shortcut for another component needs, e.g. a graphic's fade:
//   return TweenShortcuts::Alpha(graphic, &Graphic::Color, &Graphic::SetColor, to, duration);
#pragma once

#include <vector>

#include "platform/engine/debug.h"
#include "platform/engine/transform.h"
#include "platform/tween/tweens.h"

namespace Platform::Motion {

class TweenShortcuts {
  public:
    TweenShortcuts() = delete;

    static const TypeInfo& StaticType();

    static Tweener TweenLocalMove(Transform* t, Vector3 to, float duration);
    static Tweener TweenLocalMoveX(Transform* t, float to, float duration);
    static Tweener TweenLocalMoveY(Transform* t, float to, float duration);
    static Tweener TweenLocalMoveZ(Transform* t, float to, float duration);
    static Tweener TweenMove(Transform* t, Vector3 to, float duration);
    static Tweener TweenMoveX(Transform* t, float to, float duration);
    static Tweener TweenMoveY(Transform* t, float to, float duration);
    static Tweener TweenMoveZ(Transform* t, float to, float duration);
    static Tweener TweenScale(Transform* t, Vector3 to, float duration);
    static Tweener TweenScale(Transform* t, float to, float duration);
    static Tweener TweenScaleX(Transform* t, float to, float duration);
    static Tweener TweenScaleY(Transform* t, float to, float duration);
    static Tweener TweenScaleZ(Transform* t, float to, float duration);
    // Euler angles in degrees; Fast turns the shortest way, FastBeyond360 through the angles as given.
    static Tweener TweenLocalRotate(Transform* t, Vector3 to, float duration,
                                    RotateMode mode = RotateMode::Fast);
    static Tweener TweenRotate(Transform* t, Vector3 to, float duration, RotateMode mode = RotateMode::Fast);
    static Tweener TweenLocalRotateQuaternion(Transform* t, Quaternion to, float duration);
    // Through the points (in the parent's space, or the world's) at a steady speed; each point reached is
    // reported to OnWaypointChange.
    static Tweener TweenLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration);
    static Tweener TweenPath(Transform* t, std::vector<Vector3> waypoints, float duration);

    // A tween of `object`'s value through its getter and setter, targeting `object`; a dead handle for a
    // null object.
    template <typename C, typename V, typename G, typename S>
    static Tweener Member(C* object, G getter, S setter, V to, float duration) {
        if (object == nullptr) {
            return Refused();
        }
        return Tweens::To<V>([object, getter] { return (object->*getter)(); },
                             [object, setter](V v) { (object->*setter)(v); }, to, duration)
            .SetTarget(object);
    }
    // A tween of the alpha of `object`'s colour.
    template <typename C, typename G, typename S>
    static Tweener Alpha(C* object, G getter, S setter, float to, float duration) {
        if (object == nullptr) {
            return Refused();
        }
        return Tweens::ToAlpha([object, getter] { return (object->*getter)(); },
                               [object, setter](Color c) { (object->*setter)(c); }, to, duration)
            .SetTarget(object);
    }

    // A dead handle, with a log line: what a shortcut gives for a null object.
    static Tweener Refused();

  private:
    static Tweener Axis(Transform* t, bool local, int axis, float to, float duration);
    static Tweener ScaleAxis(Transform* t, int axis, float to, float duration);
};

}  // namespace Platform::Motion
