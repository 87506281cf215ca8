// The transform shortcuts: moves, scales and rotations of a transform, one axis at a time or whole, and
// paths that report each waypoint they reach, forwards and on the way back.
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween_shortcuts.h"
#include "tween_test_support.h"

using namespace Platform;
using namespace Platform::Motion;
using TweenTests::Journal;

namespace {

class TweenShortcutsTest : public TweenTests::TweenTest {
  protected:
    // Runs after the base fixture's constructor, so the engine is already up when the object is
    // created.
    Transform* t = GameObject::Create("Coin")->GetTransform();
};

TEST_F(TweenShortcutsTest, OneAxisMovesLeaveTheOthersToOtherTweens) {
    t->SetLocalPosition({1, 2, 3});
    // One frame is a quarter of the one-second duration. After two, x is halfway from 1 to 9 at 5
    // and y halfway from 2 to 10 at 6. A shortcut that wrote the whole position would undo the
    // other's axis or disturb z.
    TweenShortcuts::TweenLocalMoveX(t, 9, 1).SetEase(Ease::Linear);
    TweenShortcuts::TweenLocalMoveY(t, 10, 1).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_EQ(t->LocalPosition(), (Vector3{5, 6, 3}));
    Frames(2);
    EXPECT_EQ(t->LocalPosition(), (Vector3{9, 10, 3}));
}

TEST_F(TweenShortcutsTest, ScalesAndWorldMovesReachTheirEnds) {
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform()->SetLocalPosition({10, 0, 0});
    t->SetParent(parent->GetTransform(), false);
    // The goal is in world space: with the parent at x = 10, world (20, 4, 0) is local (10, 4, 0).
    // No ease is set here, so only the end is checked.
    TweenShortcuts::TweenMove(t, {20, 4, 0}, 1);
    TweenShortcuts::TweenScale(t, 3, 0.5f).SetEase(Ease::Linear);
    // Half of the scale's 0.5 s: from 1 towards 3, that is 2.
    Frames(1);
    EXPECT_EQ(t->LocalScale(), (Vector3{2, 2, 2}));
    Frames(3);
    EXPECT_EQ(t->Position(), (Vector3{20, 4, 0}));
    EXPECT_EQ(t->LocalPosition(), (Vector3{10, 4, 0}));
    EXPECT_EQ(t->LocalScale(), (Vector3{3, 3, 3}));
}

TEST_F(TweenShortcutsTest, RotationsTurnTheShortWayOrThroughTheAnglesAsGiven) {
    Transform* other = GameObject::Create("Other")->GetTransform();
    TweenShortcuts::TweenLocalRotate(t, {0, 0, 270}, 1).SetEase(Ease::Linear);  // -90 the short way
    // The short way to 360 degrees would be no turn at all; this mode goes through the full
    // circle, so half the time gives 180.
    TweenShortcuts::TweenLocalRotate(other, {0, 0, 360}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(2);
    // Halfway to -90 is -45, which reads back as 315.
    EXPECT_NEAR(t->LocalEulerAngles().z, 315, 1e-3);
    EXPECT_NEAR(other->LocalEulerAngles().z, 180, 1e-3);
    Frames(2);
    EXPECT_NEAR(t->LocalEulerAngles().z, 270, 1e-3);
    // A full turn may read back as an angle near 0 or near 360, so the rotations are compared
    // instead of their angles.
    EXPECT_NEAR(Quaternion::Angle(other->LocalRotation(), Quaternion::Identity()), 0, 0.05);
}

TEST_F(TweenShortcutsTest, APathMovesAtASteadySpeedAndReportsEachWaypoint) {
    // From (0,0,0) through (2,0,0) and (2,2,0): two segments of 2, so a steady speed of 4 per second.
    Tweener path = TweenShortcuts::TweenLocalPath(t, {{2, 0, 0}, {2, 2, 0}}, 1).SetEase(Ease::Linear);
    path.SetLoops(2, LoopType::Yoyo);
    Watch(path, "p");
    Frames(1);
    EXPECT_EQ(t->LocalPosition(), (Vector3{1, 0, 0}));
    Frames(1);
    EXPECT_EQ(t->LocalPosition(), (Vector3{2, 0, 0}));
    // Ends the first loop. Waypoint 0 is the starting point and is reported as the path starts, so
    // two given points make three reports.
    Frames(2);
    EXPECT_EQ(Take(),
              (Journal{"p:play", "p:start", "p:waypoint 0", "p:waypoint 1", "p:waypoint 2", "p:step"}));
    // The second loop runs the path back. Waypoint 2, where it turns, is not reported again, and
    // complete and kill come only after this last loop's step.
    Frames(4);
    EXPECT_EQ(t->LocalPosition(), (Vector3{0, 0, 0}));
    EXPECT_EQ(Take(), (Journal{"p:waypoint 1", "p:waypoint 0", "p:step", "p:complete", "p:kill"}));
}

TEST_F(TweenShortcutsTest, AShortcutWithoutAnObjectStartsNothing) {
    // A null transform still yields a handle that can be used: it is inactive, no tween is
    // counted, and one warning is logged.
    Tweener none = TweenShortcuts::TweenLocalMoveX(nullptr, 1, 1);
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    EXPECT_EQ(log.Count(LogType::Warning, "no object to animate"), 1u);
}

}  // namespace
