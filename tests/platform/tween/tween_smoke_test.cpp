/*
 * Takes one float tween through its whole life: made from a getter and a setter, moved by stepping
 * the engine, then completed and killed, with its callbacks noted in order.
 */
#include <gtest/gtest.h>

#include "platform/tween/tweens.h"
#include "support/engine_fixture.h"

using namespace Platform::Motion;

namespace {

class TweenSmoke : public TestSupport::EngineTest {};

TEST_F(TweenSmoke, FloatMovesLinearly) {
    float x = 0;
    std::vector<std::string> log;
    Tweener t = Tweens::To<float>([&] { return x; }, [&](float v) { x = v; }, 10, 1).SetEase(Ease::Linear);
    t.OnStart([&] { log.push_back("start"); }).OnComplete([&] { log.push_back("complete"); }).OnKill([&] {
        log.push_back("kill");
    });
    engine->Step(0.25);
    EXPECT_FLOAT_EQ(x, 2.5f);
    engine->Step(0.25);
    EXPECT_FLOAT_EQ(x, 5.0f);
    // Completes the second; the tween is then killed by itself, so its handle goes inactive.
    engine->StepFrames(2, 0.25);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(log, (std::vector<std::string>{"start", "complete", "kill"}));
}

}  // namespace
