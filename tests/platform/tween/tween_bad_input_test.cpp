// Bad input to the tween library is refused or made harmless with a log line: durations, delays, loop
// counts, eases and time scales that are not numbers or out of range, endless loops of no length, custom
// eases that give no number, getters and setters that fail, and sequences used the wrong way.
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tween_test_support.h"

using namespace Platform;
using namespace Platform::Motion;
using TweenTests::Journal;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

class TweenBadInputTest : public TweenTests::TweenTest {};

TEST_F(TweenBadInputTest, DurationsThatAreNoTimeRunAsZero) {
    for (const float duration : {NaN, Inf, -1.0f}) {
        float x = 0;
        Tweener t = Linear(x, 5, duration);
        Frames(1);
        EXPECT_EQ(x, 5);
        EXPECT_FALSE(t.IsActive());
    }
    EXPECT_EQ(log.Count(LogType::Warning, "duration must be a finite number of at least 0"), 3u);
}

TEST_F(TweenBadInputTest, SettingsOutOfRangeAreRefusedAndLeaveTheTweenAsItWas) {
    float x = 0;
    Tweener t = Linear(x, 4, 1);
    t.SetDelay(NaN).SetDelay(-2).SetLoops(-5).SetEase(Ease::OutBack, NaN).SetEase(Ease::InOutElastic, 1, Inf);
    t.SetEase(static_cast<Ease>(200))
        .SetLoops(2, static_cast<LoopType>(9))
        .SetUpdate(static_cast<UpdateType>(7));
    t.SetTimeScale(NaN);
    t.SetTimeScale(-1);
    Tweens::SetTimeScale(NaN);
    EXPECT_EQ(t.Delay(), 0);
    EXPECT_EQ(t.Loops(), 1);
    EXPECT_EQ(t.TimeScale(), 1);
    EXPECT_EQ(Tweens::TimeScale(), 1);
    Frames(1);
    EXPECT_FLOAT_EQ(x, 1);  // still linear, still on time
    EXPECT_EQ(log.Count(LogType::Warning, "refused"), 11u);
}

TEST_F(TweenBadInputTest, EndlessLoopsOfNoLengthPassOneLoopPerFrame) {
    int steps = 0;
    Sequence none = Tweens::NewSequence();
    none.SetLoops(-1).OnStepComplete([&] { ++steps; });
    float x = 0;
    int tinySteps = 0;
    Linear(x, 1, 1e-9f).SetLoops(-1).OnStepComplete([&] { ++tinySteps; });
    Frames(3);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(none.IsActive());
    // A loop far shorter than a frame: at most a bounded number of loops per frame, the rest dropped.
    EXPECT_EQ(tinySteps, 3 * TweenPlayer::MAX_PASSES);
}

TEST_F(TweenBadInputTest, ACustomEaseThatGivesNoNumberEasesLinearlyWithOneLogLine) {
    float x = 0;
    Linear(x, 8, 1).SetEase([](float, float, float, float) { return NaN; });
    Frames(2);
    EXPECT_FLOAT_EQ(x, 4);
    EXPECT_EQ(log.Count(LogType::Warning, "custom ease gave a value that is not a number"), 1u);
}

TEST_F(TweenBadInputTest, AFailingGetterOrSetterKillsItsTweenOnce) {
    Tweener getterFails =
        Tweens::To<float>([]() -> float { throw std::runtime_error("getter broke"); }, [](float) {}, 1, 1);
    int calls = 0;
    Tweener setterFails = Tweens::To<float>([] { return 0.0f; },
                                            [&](float) {
                                                ++calls;
                                                throw std::runtime_error("setter broke");
                                            },
                                            1, 1);
    Watch(getterFails, "g");
    Watch(setterFails, "s");
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Take(), (Journal{"g:play", "g:kill", "s:play", "s:start", "s:kill"}));
    EXPECT_EQ(log.Count(LogType::Exception), 2u);
}

TEST_F(TweenBadInputTest, ACallbackThatThrowsIsLoggedAndTheFrameGoesOn) {
    float x = 0;
    float y = 0;
    Linear(x, 1, 0.25f).OnComplete([] { throw std::runtime_error("callback broke"); });
    Tweener after = Linear(y, 1, 0.25f);
    Watch(after, "after");
    Frames(1);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(log.Count(LogType::Exception, "callback broke"), 1u);
    EXPECT_EQ(Take(), (Journal{"after:play", "after:start", "after:step", "after:complete", "after:kill"}));
}

TEST_F(TweenBadInputTest, SequencesRefuseWhatTheyCannotHold) {
    float x = 0;
    Sequence s = Tweens::NewSequence();
    Tweener t = Linear(x, 1, 1);
    s.Append(t);
    s.Append(t);  // nested already
    s.Append(s);  // itself
    Tweener dead = Linear(x, 1, 1);
    dead.Kill();
    s.Append(dead);
    Sequence outer = Tweens::NewSequence();
    outer.Append(s);
    s.AppendInterval(1);  // nested sequences keep their length
    Tweener started = Linear(x, 1, 1);
    Frames(1);
    Sequence late = Tweens::NewSequence();
    late.SetAutoKill(false);
    late.Append(started);  // started already
    late.AppendInterval(NaN);
    Frames(1);
    late.AppendInterval(1);  // the sequence has started
    EXPECT_EQ(s.Duration(), 1);
    EXPECT_EQ(late.Duration(), 0);
    EXPECT_EQ(log.Count(LogType::Warning, "refused"), 7u);
}

}  // namespace
