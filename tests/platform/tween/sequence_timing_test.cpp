// Sequences on the manual clock: where appended, joined, inserted and prepended tweens land, and that the
// callbacks of a sequence, of its nested tweens and of its inserted callbacks fire in timeline order and
// exactly once per pass, across restarting and yoyo loops.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/engine/time.h"
#include "tween_test_support.h"

using namespace Platform::Motion;
using TweenTests::Journal;

namespace {

// Builds sequences from tweens that write their callbacks into a journal, steps the clock in
// quarter seconds and compares the journal with the expected order. Watch records the callbacks of
// a tween or sequence under a label, Mark makes a callback that records a single name, and Take
// hands over what has gathered since the last time. Each list therefore covers only the frames
// since the one before it.
class SequenceTimingTest : public TweenTests::TweenTest {
  protected:
    // A: T1 (1 s) B: T2 (1 s) C, with every callback watched.
    Sequence ThreeMarksTwoTweens(LoopType loopType) {
        Tweener t1 = Linear(x, 10, 1);
        Tweener t2 = Linear(y, 10, 1);
        Watch(t1, "T1");
        Watch(t2, "T2");
        Sequence s = Tweens::NewSequence();
        s.AppendCallback(Mark("A")).Append(t1).AppendCallback(Mark("B")).Append(t2).AppendCallback(Mark("C"));
        s.SetLoops(2, loopType);
        Watch(s, "S");
        return s;
    }
    std::function<void()> Mark(std::string name) {
        // The name is captured by value because the callback runs long after this call has
        // returned.
        return [this, name] { journal.push_back(name); };
    }
    // Frames of 0.25 s until `frame`, taking the journal at the frames listed.
    std::vector<Journal> JournalsAt(std::initializer_list<int> frames) {
        std::vector<Journal> taken;
        for (const int until : frames) {
            // The listed frames are absolute and must not decrease. As the count is kept between
            // calls, JournalsAt({8}) followed by JournalsAt({9, 12, 16}) runs one frame first,
            // then three, then four.
            Frames(until - framesRun_);
            framesRun_ = until;
            taken.push_back(Take());
        }
        return taken;
    }

    float x = 0;
    float y = 0;

  private:
    int framesRun_ = 0;
};

TEST_F(SequenceTimingTest, CallbacksFireInTimelineOrderOncePerRestartingLoop) {
    Sequence s = ThreeMarksTwoTweens(LoopType::Restart);
    // One loop is 2 s, or 8 frames: T1 ends on frame 4 and T2 on frame 8, and frame 9 opens the
    // second loop.
    const std::vector<Journal> expected = {
        {"S:play", "S:start", "A", "T1:start"},
        {"T1:step", "T1:complete", "B", "T2:start"},
        {"T2:step", "T2:complete", "C", "S:step"},
        {"A", "T1:start"},  // the second loop puts the nested tweens back to their start first
        {"T1:step", "T1:complete", "B", "T2:start"},
        {"T2:step", "T2:complete", "C", "S:step", "S:complete", "S:kill", "T1:kill", "T2:kill"},
    };
    EXPECT_EQ(JournalsAt({1, 4, 8, 9, 12, 16}), expected);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
}

TEST_F(SequenceTimingTest, AYoyoPassGoesBackThroughTheTimelineInReverse) {
    ThreeMarksTwoTweens(LoopType::Yoyo);
    // Plays the forward pass and drops its journal, so that the lists below hold the backward pass
    // alone.
    JournalsAt({8});
    const std::vector<Journal> expected = {
        {"C"},
        {"T2:rewind", "B"},
        {"T1:rewind", "A", "S:step", "S:complete", "S:kill", "T1:kill", "T2:kill"},
    };
    EXPECT_EQ(JournalsAt({9, 12, 16}), expected);
    EXPECT_EQ(x, 0);  // back at the start
    EXPECT_EQ(y, 0);
}

TEST_F(SequenceTimingTest, AppendJoinInsertAndPrependPlaceTweensOnTheTimeline) {
    Sequence s = Tweens::NewSequence();
    float v[5] = {};
    std::vector<Tweener> t;
    const float lengths[] = {1, 0.5f, 0.25f, 0.5f, 0.5f};
    for (int i = 0; i < 5; ++i) {
        t.push_back(Linear(v[i], 1, lengths[i]));
        Tweener& each = t.back();
        each.OnStart(
            [this, i] { journal.push_back(fmt::format("T{}@{}", i + 1, Platform::Time::SinceStart())); });
    }
    // T1 and T2 start at 0, and the interval runs from 1 to 1.5. T3 joins the interval, the item
    // appended last, and so starts at 1, while T4 sits at 0.25. Prepending T5 and then another
    // interval moves everything before it by 0.5 each time: T5 ends up at 0.5, T1 and T2 at 1, T4
    // at 1.25 and T3 at 2.
    s.Append(t[0])
        .Join(t[1])
        .AppendInterval(0.5f)
        .Join(t[2])
        .Insert(0.25f, t[3])
        .Prepend(t[4])
        .PrependInterval(0.5f);
    EXPECT_EQ(s.Duration(), 2.5f);
    Frames(10);
    EXPECT_EQ(Take(), (Journal{"T5@0.5", "T1@1", "T2@1", "T4@1.25", "T3@2"}));
}

TEST_F(SequenceTimingTest, NestedSequencesAndLoopingChildrenReportEachLoop) {
    Tweener u = Linear(x, 10, 0.5f).SetLoops(2);  // 1 s in its sequence
    Watch(u, "U");
    Sequence inner = Tweens::NewSequence();
    inner.Append(u).InsertCallback(0.75f, Mark("X"));
    Watch(inner, "I");
    Sequence outer = Tweens::NewSequence();
    outer.AppendCallback(Mark("A")).AppendInterval(0.5f).Append(inner).AppendCallback(Mark("B"));
    EXPECT_EQ(outer.Duration(), 1.5f);
    // Six frames are the full 1.5 s. U ends its loops at 0.5 and 1 s of the inner sequence, so X
    // at 0.75 falls between its two steps.
    Frames(6);
    EXPECT_EQ(Take(), (Journal{"A", "I:start", "U:start", "U:step", "X", "U:step", "U:complete", "I:step",
                               "I:complete", "B", "I:kill", "U:kill"}));
}

TEST_F(SequenceTimingTest, CompletingASequenceFiresWhatIsLeftOnce) {
    Sequence s = Tweens::NewSequence();
    s.InsertCallback(0.25f, Mark("a")).InsertCallback(0.5f, Mark("b")).InsertCallback(0.75f, Mark("c"));
    s.AppendInterval(1).OnComplete(Mark("done"));
    Frames(1);
    EXPECT_EQ(Take(), (Journal{"a"}));
    // Complete fires the remaining callbacks within the call, before another frame runs; a second
    // Complete and further frames add nothing.
    s.Complete();
    EXPECT_EQ(Take(), (Journal{"b", "c", "done"}));
    s.Complete();
    Frames(4);
    EXPECT_TRUE(journal.empty());
}

TEST_F(SequenceTimingTest, AZeroLengthSequenceRunsItsCallbacksEachLoop) {
    Sequence s = Tweens::NewSequence();
    s.AppendCallback(Mark("a")).AppendCallback(Mark("b")).SetLoops(3).OnStepComplete(Mark("step"));
    // With no length to play through, all three loops pass in a single frame, and the sequence is
    // then gone.
    Frames(1);
    EXPECT_EQ(Take(), (Journal{"a", "b", "step", "a", "b", "step", "a", "b", "step"}));
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
