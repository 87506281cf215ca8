/*
 * Checks scalar math helpers against worked values, with attention to the edges: ties in rounding,
 * floats that no int can hold, empty ranges, overshooting steps and angles that cross the full
 * turn. Exact comparison is used where the result is representable, and a float tolerance for the
 * wrapping functions.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/math/mathf.h"

using Platform::Mathf;

namespace {

TEST(MathfTest, RoundingGoesHalfToEvenAndIntConversionsSaturate) {
    // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Values beyond the int range
    // stop at its limits, and NaN becomes 0.
    const struct {
        float value;
        int round;
        int floor;
        int ceil;
    } cases[] = {
        {2.5f, 2, 2, 3},
        {3.5f, 4, 3, 4},
        {-2.5f, -2, -3, -2},
        {-0.4f, 0, -1, 0},
        {1e10f, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
         std::numeric_limits<int>::max()},
        {-1e10f, std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
         std::numeric_limits<int>::min()},
        {std::nanf(""), 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.round) << c.value;
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor) << c.value;
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil) << c.value;
    }
    EXPECT_EQ(Mathf::Round(0.5f), 0.0f);
    EXPECT_EQ(Mathf::Round(1.5f), 2.0f);
}

TEST(MathfTest, ClampInterpolateAndCompare) {
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-0.5f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Mathf::Lerp(10, 20, 1.5f), 20);
    EXPECT_EQ(Mathf::LerpUnclamped(10, 20, 1.5f), 25);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    // Equal ends would mean dividing by zero; the answer is defined as 0 instead.
    EXPECT_EQ(Mathf::InverseLerp(10, 10, 15), 0.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 4), 4);
    // A full step would reach 13, so the move stops at the target.
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 4), 10);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 4), -4);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // Zero counts as positive, so the sign is never 0.
    EXPECT_EQ(Mathf::Sign(0), 1);
    EXPECT_EQ(Mathf::Sign(-3), -1);
}

TEST(MathfTest, WrappingAndAngles) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 3), 1.5f);
    // The result stays within the range from 0 up to 3 for negative input too: -1 + 3 = 2.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 3), 2);
    // One there-and-back cycle is 6 long, so 7 is 1 into the second one, and 4 is on the way back
    // at 6 - 4 = 2.
    EXPECT_FLOAT_EQ(Mathf::PingPong(7, 3), 1);
    // The difference is brought to the shorter way round: 350 - 10 = 340 becomes -20. Exactly 180
    // stays positive, while 181 becomes -179.
    const struct {
        float current;
        float target;
        float delta;
    } angles[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, 181, -179}, {720, 30, 30}};
    for (const auto& a : angles) {
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(a.current, a.target), a.delta) << a.current << " -> " << a.target;
    }
    // Goes 20 degrees forward from 350, and the result is not wrapped back to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
}

}  // namespace
