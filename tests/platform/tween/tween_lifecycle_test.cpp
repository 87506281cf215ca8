// The faults users of tween libraries hit, designed out: a stale handle never controls the tween that
// reuses its slot; kill and complete callbacks fire exactly once, in their written order, also from a
// tween's own callbacks and when its sequence is killed; a tween dies with its target object. And kill and
// complete by target and id.
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tween_shortcuts.h"
#include "tween_test_support.h"

using namespace Platform;
using namespace Platform::Motion;
using TweenTests::Journal;

namespace {

class TweenLifecycleTest : public TweenTests::TweenTest {};

TEST_F(TweenLifecycleTest, AStaleHandleDoesNotControlTheTweenThatReusesItsSlot) {
    float a = 0;
    Tweener first = Linear(a, 1, 0.25f);
    Frames(2);  // completes, is killed and its slot handed back
    ASSERT_FALSE(first.IsActive());
    float b = 0;
    Tweener second = Linear(b, 1, 1);
    Watch(second, "second");
    ASSERT_EQ(second.Id().slot, first.Id().slot);  // the very slot
    ASSERT_NE(second.Id().serial, first.Id().serial);

    first.Pause();
    first.Kill();
    first.Complete();
    first.SetEase(Ease::InBack).SetLoops(5).OnComplete([this] { journal.push_back("stale callback"); });
    first.Goto(0.75f);
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(first.Loops(), 0);

    Frames(4);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_EQ(Take(),
              (Journal{"second:play", "second:start", "second:step", "second:complete", "second:kill"}));
}

TEST_F(TweenLifecycleTest, KillAndCompleteReportOnceInTheirOrder) {
    float x = 0;
    Tweener t = Linear(x, 1, 1);
    Watch(t, "t");
    Frames(1);
    Take();
    t.Kill(true);  // complete, then kill
    t.Kill();
    t.Complete();
    EXPECT_EQ(Take(), (Journal{"t:step", "t:complete", "t:kill"}));
    EXPECT_EQ(x, 1);

    // Kept alive after completing: it pauses; killing it later reports the kill alone.
    Tweener kept = Linear(x, 0, 0.25f).SetAutoKill(false);
    Watch(kept, "kept");
    Frames(3);
    EXPECT_EQ(Take(), (Journal{"kept:play", "kept:start", "kept:step", "kept:complete", "kept:pause"}));
    kept.Complete();
    kept.Kill();
    kept.Kill();
    EXPECT_EQ(Take(), (Journal{"kept:kill"}));
}

TEST_F(TweenLifecycleTest, ATweenKilledOrCompletedFromItsOwnCallbackReportsNothingTwice) {
    float x = 0;
    Tweener killedInUpdate = Linear(x, 1, 1);
    Watch(killedInUpdate, "u");
    killedInUpdate.OnUpdate([&] { killedInUpdate.Kill(); });

    Tweener completedInUpdate = Linear(x, 1, 1);
    Watch(completedInUpdate, "c");
    completedInUpdate.OnUpdate([&] { completedInUpdate.Complete(); });

    Tweener killedInComplete = Linear(x, 1, 0.25f);
    Watch(killedInComplete, "k");
    killedInComplete.OnComplete([&] {
        journal.push_back("k:complete");
        killedInComplete.Kill(true);
    });

    Frames(3);
    EXPECT_EQ(Take(), (Journal{"u:play", "u:start", "u:kill", "c:play", "c:start", "c:step", "c:complete",
                               "c:kill", "k:play", "k:start", "k:step", "k:complete", "k:kill"}));
}

TEST_F(TweenLifecycleTest, KillingASequenceKillsItsTweensOnceEachAfterItself) {
    float x = 0;
    Tweener a = Linear(x, 1, 1);
    Tweener b = Linear(x, 2, 1);
    Sequence s = Tweens::NewSequence();
    s.Append(a).Append(b);
    Watch(a, "a");
    Watch(b, "b");
    Watch(s, "s");
    // The first tween kills its own sequence on completing.
    a.OnComplete([&] {
        journal.push_back("a:complete");
        s.Kill();
        s.Kill();
    });
    Frames(6);
    EXPECT_EQ(Take(), (Journal{"s:play", "s:start", "a:start", "a:step", "a:complete", "s:kill", "a:kill",
                               "b:kill"}));
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_EQ(x, 1);  // the second tween never ran

    // A nested tween is driven by its sequence: killing it by its own handle is refused.
    Tweener c = Linear(x, 3, 1);
    Sequence t = Tweens::NewSequence();
    t.Append(c);
    c.Kill();
    EXPECT_TRUE(c.IsActive());
    EXPECT_EQ(log.Count(LogType::Warning, "a tween in a sequence is controlled through its sequence"), 1u);
}

TEST_F(TweenLifecycleTest, TweensAreKilledAndCompletedByTargetAndId) {
    float v[6] = {};
    Tweener coin1 = Linear(v[0], 1, 1).SetId("coin");
    Tweener coin2 = Linear(v[1], 1, 1).SetId("coin");
    Tweener seven = Linear(v[2], 1, 1).SetId(7);
    GameObject* go = GameObject::Create("Reel");
    Tweener owned = Linear(v[3], 1, 1).SetTarget(go);
    Tweener other = Linear(v[4], 1, 1).SetId("gem");
    Tweener nested = Linear(v[5], 1, 1).SetId("coin");
    Sequence s = Tweens::NewSequence();
    s.Append(nested);
    Watch(coin1, "coin1");
    Watch(seven, "seven");
    Frames(1);
    Take();

    EXPECT_EQ(Tweens::Kill(TweenKey::Text("coin")), 2);  // top-level tweens only: the nested one stays
    EXPECT_EQ(Take(), (Journal{"coin1:kill"}));
    EXPECT_FALSE(coin2.IsActive());
    EXPECT_TRUE(nested.IsActive());
    EXPECT_EQ(Tweens::Complete(TweenKey::Number(7.0)), 1);  // 7.0 and 7 are one key
    EXPECT_EQ(Take(), (Journal{"seven:step", "seven:complete", "seven:kill"}));
    EXPECT_EQ(v[2], 1);
    EXPECT_TRUE(Tweens::IsTweening(TweenKey::Of(go)));
    EXPECT_EQ(Tweens::Pause(TweenKey::Of(go)), 1);
    EXPECT_FALSE(owned.IsPlaying());
    EXPECT_EQ(Tweens::Kill(TweenKey::Of(go), true), 1);
    EXPECT_EQ(v[3], 1);
    EXPECT_EQ(Tweens::Kill(TweenKey::Text("nothing")), 0);
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(Tweens::TotalActiveTweens(), 2);  // the gem tween and the sequence
    EXPECT_EQ(Tweens::KillAll(), 2);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenLifecycleTest, ATweenDiesWithItsTargetObjectAndNeverTouchesItAgain) {
    GameObject* go = GameObject::Create("Coin");
    Transform* t = go->GetTransform();
    Tweener move = TweenShortcuts::TweenLocalMoveX(t, 10, 1);
    Watch(move, "move");
    // A sequence keeps its timing when one of its tweens loses its target.
    float x = 0;
    Tweener scale = TweenShortcuts::TweenScale(t, 2, 1);
    Tweener other = Linear(x, 1, 1);
    Watch(scale, "scale");
    Sequence s = Tweens::NewSequence();
    s.Append(scale).Append(other);
    Frames(1);
    Take();
    Object::Destroy(go);
    EXPECT_TRUE(move.IsActive());  // destruction waits for the end of the frame
    Frames(1);
    EXPECT_EQ(Take(), (Journal{"move:kill", "scale:kill"}));
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(s.IsActive());
    Frames(6);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenLifecycleTest, ATargetDestroyedByAnotherTweensCallbackIsNotWrittenInThatPass) {
    GameObject* go = GameObject::Create("Coin");
    Transform* t = go->GetTransform();
    float x = 0;
    Linear(x, 1, 0.25f).OnComplete([go] { Object::DestroyImmediate(go); });
    Tweener move = TweenShortcuts::TweenLocalMoveX(t, 10, 1);  // after the first in the same update pass
    Watch(move, "move");
    Frames(1);
    EXPECT_EQ(Take(), (Journal{"move:kill"}));
    EXPECT_FALSE(move.IsActive());
}

TEST_F(TweenLifecycleTest, TheEngineGoingForgetsItsTweensWithoutCallbacks) {
    auto reported = std::make_shared<int>(0);
    float x = 0;
    Linear(x, 1, 1).OnKill([reported] { ++*reported; });
    TweenShortcuts::TweenLocalMoveX(GameObject::Create("A")->GetTransform(), 5, 1).OnKill([reported] {
        ++*reported;
    });
    Frames(1);
    engine.reset();
    EXPECT_EQ(*reported, 0);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    engine = std::make_unique<Platform::Engine>(Platform::EngineOptions{clock});
    Linear(x, 2, 0.25f);
    Frames(1);
    EXPECT_EQ(x, 2);
}

TEST_F(TweenLifecycleTest, PauseRestartRewindAndPlayBackwardsReport) {
    float x = 0;
    Tweener t = Linear(x, 8, 1).SetAutoKill(false);
    Watch(t, "t");
    Frames(2);
    t.Pause();
    Frames(1);
    EXPECT_EQ(x, 4);
    t.PlayBackwards();
    Frames(2);
    EXPECT_EQ(x, 0);
    t.Restart();
    Frames(1);
    EXPECT_EQ(x, 2);
    t.Rewind();
    EXPECT_EQ(x, 0);
    EXPECT_EQ(Take(), (Journal{"t:play", "t:start", "t:pause", "t:play", "t:rewind", "t:pause", "t:play",
                               "t:start", "t:rewind", "t:pause"}));
    t.Goto(0.5f, true);
    EXPECT_EQ(x, 4);
    Frames(2);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(Take(), (Journal{"t:play", "t:step", "t:complete", "t:pause"}));
}

// Sent backwards while still at its start, a tween has nowhere to go: it stops at once instead of staying
// "playing" without moving.
TEST_F(TweenLifecycleTest, PlayedBackwardsFromItsStartItStops) {
    float x = 0;
    Tweener t = Linear(x, 8, 1).SetAutoKill(false);
    Watch(t, "t");
    t.PlayBackwards();
    Frames(1);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(x, 0);
    EXPECT_EQ(Take().back(), "t:pause");
    t.PlayForward();
    Frames(2);
    EXPECT_EQ(x, 4);
}

}  // namespace
