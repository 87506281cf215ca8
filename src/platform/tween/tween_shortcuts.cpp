/*
 * Each shortcut makes a tween whose getter and setter read and write one transform. Whole values
 * go through Member() with a pair of Transform's methods. Single axes go through Axis() or
 * ScaleAxis(), and paths through Tweens::ToPath, with lambdas that hold the transform's pointer.
 * Each of these routes tests for null before it builds anything, then ties the tween to the
 * transform with SetTarget; a null transform ends in Refused().
 */
#include "platform/tween/tween_shortcuts.h"

namespace Platform::Motion {

Tweener TweenShortcuts::Refused() {
    Debug::LogWarning("A tween shortcut was given no object to animate; no tween was started");
    return Tweener();
}

Tweener TweenShortcuts::TweenLocalMove(Transform* t, Vector3 to, float duration) {
    return Member(t, &Transform::LocalPosition, &Transform::SetLocalPosition, to, duration);
}

Tweener TweenShortcuts::TweenMove(Transform* t, Vector3 to, float duration) {
    return Member(t, &Transform::Position, &Transform::SetPosition, to, duration);
}

// One axis of the position: the other two stay as they are at each step (another tween may move them).
Tweener TweenShortcuts::Axis(Transform* t, bool local, int axis, float to, float duration) {
    if (t == nullptr) {
        return Refused();
    }
    auto get = [t, local, axis] { return (local ? t->LocalPosition() : t->Position()).Get(axis); };
    auto set = [t, local, axis](float v) {
        Vector3 p = local ? t->LocalPosition() : t->Position();
        // With axis 1 and v = 5, a position of (1, 2, 3) is written back as (1, 5, 3). Because p
        // is read at this step and not kept from the start, an x that has meanwhile become 4 stays
        // 4.
        p.Set(axis, v);
        if (local) {
            t->SetLocalPosition(p);
        } else {
            t->SetPosition(p);
        }
    };
    return Tweens::To<float>(get, set, to, duration).SetTarget(t);
}

Tweener TweenShortcuts::TweenLocalMoveX(Transform* t, float to, float duration) {
    return Axis(t, true, 0, to, duration);
}

Tweener TweenShortcuts::TweenLocalMoveY(Transform* t, float to, float duration) {
    return Axis(t, true, 1, to, duration);
}

Tweener TweenShortcuts::TweenLocalMoveZ(Transform* t, float to, float duration) {
    return Axis(t, true, 2, to, duration);
}

Tweener TweenShortcuts::TweenMoveX(Transform* t, float to, float duration) {
    return Axis(t, false, 0, to, duration);
}

Tweener TweenShortcuts::TweenMoveY(Transform* t, float to, float duration) {
    return Axis(t, false, 1, to, duration);
}

Tweener TweenShortcuts::TweenMoveZ(Transform* t, float to, float duration) {
    return Axis(t, false, 2, to, duration);
}

Tweener TweenShortcuts::TweenScale(Transform* t, Vector3 to, float duration) {
    return Member(t, &Transform::LocalScale, &Transform::SetLocalScale, to, duration);
}

Tweener TweenShortcuts::TweenScale(Transform* t, float to, float duration) {
    // The axes are still tweened as a vector from the present scale: (1, 4, 2) with `to` = 2 ends
    // at (2, 2, 2), x growing while y shrinks.
    return TweenScale(t, Vector3{to, to, to}, duration);
}

Tweener TweenShortcuts::ScaleAxis(Transform* t, int axis, float to, float duration) {
    if (t == nullptr) {
        return Refused();
    }
    auto get = [t, axis] { return t->LocalScale().Get(axis); };
    auto set = [t, axis](float v) {
        // The scale is read afresh on each write, as in Axis(), so tweens of x, y and z can run on
        // one transform together without undoing each other.
        Vector3 s = t->LocalScale();
        s.Set(axis, v);
        t->SetLocalScale(s);
    };
    return Tweens::To<float>(get, set, to, duration).SetTarget(t);
}

Tweener TweenShortcuts::TweenScaleX(Transform* t, float to, float duration) {
    return ScaleAxis(t, 0, to, duration);
}

Tweener TweenShortcuts::TweenScaleY(Transform* t, float to, float duration) {
    return ScaleAxis(t, 1, to, duration);
}

Tweener TweenShortcuts::TweenScaleZ(Transform* t, float to, float duration) {
    return ScaleAxis(t, 2, to, duration);
}

Tweener TweenShortcuts::TweenLocalRotate(Transform* t, Vector3 to, float duration, RotateMode mode) {
    // This mode tweens the three angles as plain numbers, so going from 0 to 720 degrees about one
    // axis makes two full turns.
    if (mode == RotateMode::FastBeyond360) {
        return Member(t, &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles, to, duration);
    }
    // Any other mode tweens between rotations. A quaternion holds an orientation and no count of
    // turns, so 720 degrees about one axis gives the same end as 0.
    return Member(t, &Transform::LocalRotation, &Transform::SetLocalRotation, Quaternion::Euler(to),
                  duration);
}

Tweener TweenShortcuts::TweenRotate(Transform* t, Vector3 to, float duration, RotateMode mode) {
    if (mode == RotateMode::FastBeyond360) {
        return Member(t, &Transform::EulerAngles, &Transform::SetEulerAngles, to, duration);
    }
    return Member(t, &Transform::Rotation, &Transform::SetRotation, Quaternion::Euler(to), duration);
}

Tweener TweenShortcuts::TweenLocalRotateQuaternion(Transform* t, Quaternion to, float duration) {
    return Member(t, &Transform::LocalRotation, &Transform::SetLocalRotation, to, duration);
}

Tweener TweenShortcuts::TweenLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration) {
    // Paths do not go through Member(), which takes a single end value, so they need their own
    // null test before the lambdas capture the pointer.
    if (t == nullptr) {
        return Refused();
    }
    return Tweens::ToPath([t] { return t->LocalPosition(); }, [t](Vector3 p) { t->SetLocalPosition(p); },
                          std::move(waypoints), duration)
        .SetTarget(t);
}

Tweener TweenShortcuts::TweenPath(Transform* t, std::vector<Vector3> waypoints, float duration) {
    if (t == nullptr) {
        return Refused();
    }
    return Tweens::ToPath([t] { return t->Position(); }, [t](Vector3 p) { t->SetPosition(p); },
                          std::move(waypoints), duration)
        .SetTarget(t);
}

}  // namespace Platform::Motion
