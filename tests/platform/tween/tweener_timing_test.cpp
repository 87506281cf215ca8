// Tweens of one value on the manual clock: delays, loops of each type, relative and "from" tweens,
// speed-based durations, time scales and update types, and the value types besides floats.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/math/animation_curve.h"
#include "platform/tween/ease_factory.h"
#include "platform/tween/virtual_tween.h"
#include "tween_test_support.h"

using namespace Platform;
using namespace Platform::Motion;
using testing::ElementsAre;
using testing::FloatNear;
using TweenTests::Journal;

namespace {

class TweenerTimingTest : public TweenTests::TweenTest {
  protected:
    // The value after each of `frames` frames of `seconds`.
    std::vector<float> Trace(const float& value, int frames, double seconds = 0.25) {
        std::vector<float> seen;
        for (int i = 0; i < frames; ++i) {
            engine->Step(seconds);
            seen.push_back(value);
        }
        return seen;
    }
};

TEST_F(TweenerTimingTest, AValueFollowsItsEaseAndTheDelayComesFirst) {
    float x = 0;
    Tweener t = Linear(x, 8, 1).SetDelay(0.5f).SetEase(Ease::InQuad);
    Watch(t, "t");
    EXPECT_THAT(Trace(x, 1), ElementsAre(0));
    EXPECT_TRUE(journal.empty());  // nothing plays during the delay
    EXPECT_THAT(Trace(x, 1), ElementsAre(0));
    EXPECT_EQ(Take(), (Journal{"t:play", "t:start"}));  // the delay is over: it starts from its start
    EXPECT_THAT(Trace(x, 4), ElementsAre(0.5f, 2, 4.5f, 8));
    EXPECT_EQ(Take(), (Journal{"t:step", "t:complete", "t:kill"}));

    // What is left of a frame after the delay counts towards the tween.
    float y = 0;
    Linear(y, 10, 1).SetDelay(0.3f);
    EXPECT_THAT(Trace(y, 2), ElementsAre(0, FloatNear(2, 1e-5f)));
}

TEST_F(TweenerTimingTest, LoopsRestartRunBackwardsOrBuildOnEachOther) {
    struct Case {
        LoopType type;
        std::vector<float> values;
    };
    const Case cases[] = {
        {LoopType::Restart, {5, 10, 5, 10, 5, 10}},
        {LoopType::Yoyo, {5, 10, 5, 0, 5, 10}},
        {LoopType::Incremental, {5, 10, 15, 20, 25, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop type " << static_cast<int>(c.type));
        float x = 0;
        Tweener t = Linear(x, 10, 1).SetLoops(3, c.type);
        Watch(t, "t");
        EXPECT_EQ(Trace(x, 6, 0.5), c.values);
        EXPECT_EQ(Take(),
                  (Journal{"t:play", "t:start", "t:step", "t:step", "t:step", "t:complete", "t:kill"}));
    }
}

TEST_F(TweenerTimingTest, EndlessLoopsNeverComplete) {
    float x = 0;
    Tweener t = Linear(x, 10, 0.5f).SetLoops(-1, LoopType::Yoyo);
    Watch(t, "t");
    Frames(40);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(t.CompletedLoops(), 20);
    const Journal seen = Take();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "t:step"), 20);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "t:complete"), 0);
}

TEST_F(TweenerTimingTest, RelativeAndFromTweensWorkFromTheValueAtTheirStart) {
    float x = 4;
    Linear(x, 6, 1).SetRelative();
    x = 5;  // the start is read when the tween starts, not when it is made
    EXPECT_THAT(Trace(x, 4), ElementsAre(6.5f, 8, 9.5f, 11));

    float y = 4;
    Linear(y, 10, 1).From();
    EXPECT_EQ(y, 10);  // at the "from" value at once
    EXPECT_THAT(Trace(y, 2, 0.5), ElementsAre(7, 4));

    float z = 4;
    Linear(z, 2, 1).From(true);
    EXPECT_EQ(z, 6);
    EXPECT_THAT(Trace(z, 2, 0.5), ElementsAre(5, 4));
}

TEST_F(TweenerTimingTest, ASpeedBasedTweenTakesItsDurationFromTheDistance) {
    float x = 2;
    Tweener t = Linear(x, 12, 5).SetSpeedBased();  // 10 units at 5 per second
    EXPECT_THAT(Trace(x, 8), ElementsAre(3.25f, 4.5f, 5.75f, 7, 8.25f, 9.5f, 10.75f, 12));
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenerTimingTest, TimeScalesOfTheTweenTheLibraryAndTheEngineMultiply) {
    float a = 0;
    float b = 0;
    float c = 0;
    Linear(a, 10, 4);
    Tweener fast = Linear(b, 10, 4);
    fast.SetTimeScale(2);
    Linear(c, 10, 4).SetUpdate(true);  // independent of the time scales of engine and ... not of the library
    Time::SetTimeScale(0.5f);
    Tweens::SetTimeScale(2);
    Frames(2);
    EXPECT_FLOAT_EQ(a, 1.25f);  // 0.5 s real * 0.5 engine * 2 library
    EXPECT_FLOAT_EQ(b, 2.5f);
    EXPECT_FLOAT_EQ(c, 2.5f);  // 0.5 s real * 2 library
    Time::SetTimeScale(1);
}

// Reads the value in the frame's update phase, before late tweens move.
class Probe : public MonoBehaviour {
  public:
    void Update() override { seen.push_back(*value); }
    const float* value = nullptr;
    std::vector<float> seen;
};

TEST_F(TweenerTimingTest, UpdateTypesMoveInTheirOwnPhase) {
    float late = 0;
    float fixed = 0;
    float manual = 0;
    Linear(late, 10, 1).SetUpdate(UpdateType::Late);
    Linear(fixed, 10, 1).SetUpdate(UpdateType::Fixed);
    Tweener byHand = Linear(manual, 10, 1).SetUpdate(UpdateType::Manual);
    Probe* probe = GameObject::Create("Probe")->AddComponent<Probe>();
    probe->value = &late;
    Time::SetFixedDeltaTime(0.125f);
    Frames(2);
    EXPECT_THAT(probe->seen, ElementsAre(0, 2.5f));  // a late tween has not moved yet in the update phase
    EXPECT_FLOAT_EQ(late, 5);
    EXPECT_FLOAT_EQ(fixed, 5);  // four fixed steps of 0.125 s
    EXPECT_EQ(manual, 0);
    Tweens::ManualUpdate(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(manual, 5);
    EXPECT_TRUE(byHand.IsPlaying());
}

// Starts a tween from inside the frame's update phase.
class Starter : public MonoBehaviour {
  public:
    void Update() override {
        if (!started) {
            started = true;
            float* v = value;
            Tweens::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 10, 1).SetEase(Ease::Linear);
        }
    }
    float* value = nullptr;
    bool started = false;
};

TEST_F(TweenerTimingTest, ATweenStartedDuringAFrameBeginsWithTheNextFrame) {
    float x = 0;
    Starter* starter = GameObject::Create("Starter")->AddComponent<Starter>();
    starter->value = &x;
    Frames(1);
    EXPECT_TRUE(starter->started);
    EXPECT_EQ(x, 0);  // the time of the frame it began in was not its own
    Frames(4);
    EXPECT_FLOAT_EQ(x, 10);
}

TEST_F(TweenerTimingTest, ValuesOfEveryKindMoveBetweenTheirEnds) {
    Vector3 v;
    Color c{1, 0, 0, 1};
    Quaternion q;
    RectOffset r;
    int i = 0;
    uint64_t big = 0;
    std::string text = "abcd";
    Tweens::To<Vector3>([&] { return v; }, [&](Vector3 x) { v = x; }, Vector3{4, 8, -4}, 1)
        .SetEase(Ease::Linear);
    Tweens::To<Color>([&] { return c; }, [&](Color x) { c = x; }, Color{0, 0, 1, 0}, 1).SetEase(Ease::Linear);
    Tweens::To<Quaternion>([&] { return q; }, [&](Quaternion x) { q = x; }, Quaternion::Euler(0, 0, 90), 1)
        .SetEase(Ease::Linear);
    Tweens::To<RectOffset>([&] { return r; }, [&](RectOffset x) { r = x; }, RectOffset{3, 5, 7, 9}, 1)
        .SetEase(Ease::Linear);
    Tweens::To<int32_t>([&] { return i; }, [&](int32_t x) { i = x; }, 3, 1).SetEase(Ease::Linear);
    Tweens::To<uint64_t>([&] { return big; }, [&](uint64_t x) { big = x; }, 18'000'000'000'000'000'000ull, 1)
        .SetEase(Ease::Linear);
    // Characters, not bytes: a Euro sign is one of the four.
    Tweens::To([&] { return text; }, [&](const std::string& x) { text = x; },
               "\xe2\x82\xac"
               "xyz",
               1)
        .SetEase(Ease::Linear);
    Frames(1);
    EXPECT_NEAR(v.x, 1, 1e-5);
    EXPECT_NEAR(v.z, -1, 1e-5);
    EXPECT_NEAR(c.r, 0.75f, 1e-5);
    EXPECT_NEAR(c.b, 0.25f, 1e-5);
    EXPECT_NEAR(q.EulerAngles().z, 22.5f, 1e-3);
    EXPECT_EQ(r, (RectOffset{1, 1, 2, 2}));  // rounded to the nearest
    EXPECT_EQ(i, 1);
    EXPECT_EQ(big, 4'500'000'000'000'000'000ull);
    EXPECT_EQ(text,
              "\xe2\x82\xac"
              "bcd");
    Frames(3);
    EXPECT_EQ(v, (Vector3{4, 8, -4}));
    EXPECT_NEAR(q.EulerAngles().z, 90, 1e-3);
    EXPECT_EQ(big, 18'000'000'000'000'000'000ull);
    EXPECT_EQ(text,
              "\xe2\x82\xac"
              "xyz");
}

TEST_F(TweenerTimingTest, CurvesAndCustomEasesShapeTheProgress) {
    float a = 0;
    float b = 0;
    float c = 0;
    float d = 0;
    // The curve's own time range (2..4) is spread over the tween's duration.
    auto curve = std::make_shared<const AnimationCurve>(AnimationCurve::Linear(2, 0, 4, 1));
    Linear(a, 10, 1).SetEase(curve);
    Linear(b, 10, 1).SetEase(
        [](float time, float duration, float, float) { return (time / duration) * 0.5f; });
    Linear(c, 10, 1).SetEase(EaseFactory::StopMotion(2, Ease::Linear));  // holds each value for half a second
    Tweens::To<float>([&] { return d; }, [&](float x) { d = x; }, 10, 1).SetEase(Ease::OutBounce, 2.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(a, 2.5f);
    EXPECT_FLOAT_EQ(b, 1.25f);
    EXPECT_FLOAT_EQ(c, 0);
    EXPECT_FLOAT_EQ(d, 4.7265625f);
    Frames(1);
    EXPECT_FLOAT_EQ(c, 5);
}

TEST_F(TweenerTimingTest, VirtualTweensCallBackWithoutATarget) {
    std::vector<float> seen;
    VirtualTween::Float(2, 4, 1, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    bool called = false;
    VirtualTween::DelayedCall(0.5f, [&] { called = true; });
    Time::SetTimeScale(0.01f);  // a delayed call counts real time unless told otherwise
    Frames(2);
    EXPECT_TRUE(called);
    Time::SetTimeScale(1);
    Frames(4);
    EXPECT_EQ(seen.back(), 4);
    EXPECT_FLOAT_EQ(VirtualTween::EasedValue(10, 20, 0.5f, Ease::OutQuad), 17.5f);
}

}  // namespace
