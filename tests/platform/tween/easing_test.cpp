// The standard eases against their closed forms at sample points (values worked out apart from the code),
// and the rules every ease keeps at its ends.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/tween/easing.h"

using namespace Platform::Motion;

namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
    float overshoot = Easing::DEFAULT_OVERSHOOT;
    float period = 0;
};

// Back and elastic with the default overshoot and amplitude 1.70158 and the default periods (0.3, 0.45).
const EaseCase kCases[] = {
    {Ease::Linear, 0.2f, 0.2f},
    {Ease::InSine, 0.2f, 0.04894348f},
    {Ease::InSine, 0.8f, 0.690983f},
    {Ease::OutSine, 0.2f, 0.309017f},
    {Ease::OutSine, 0.5f, 0.7071068f},
    {Ease::InOutSine, 0.2f, 0.0954915f},
    {Ease::InOutSine, 0.8f, 0.9045085f},
    {Ease::InQuad, 0.8f, 0.64f},
    {Ease::OutQuad, 0.2f, 0.36f},
    {Ease::InOutQuad, 0.2f, 0.08f},
    {Ease::InOutQuad, 0.8f, 0.92f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.2f, 0.488f},
    {Ease::InOutCubic, 0.2f, 0.032f},
    {Ease::InOutCubic, 0.8f, 0.968f},
    {Ease::InQuart, 0.8f, 0.4096f},
    {Ease::OutQuart, 0.2f, 0.5904f},
    {Ease::InOutQuart, 0.2f, 0.0128f},
    {Ease::InOutQuart, 0.8f, 0.9872f},
    {Ease::InQuint, 0.8f, 0.32768f},
    {Ease::OutQuint, 0.2f, 0.67232f},
    {Ease::InOutQuint, 0.2f, 0.00512f},
    {Ease::InOutQuint, 0.8f, 0.99488f},
    {Ease::InExpo, 0.2f, 0.00390625f},
    {Ease::InExpo, 0.8f, 0.25f},
    {Ease::OutExpo, 0.2f, 0.75f},
    {Ease::OutExpo, 0.8f, 0.9960938f},
    {Ease::InOutExpo, 0.2f, 0.0078125f},
    {Ease::InOutExpo, 0.8f, 0.9921875f},
    {Ease::InCirc, 0.5f, 0.1339746f},
    {Ease::InCirc, 0.8f, 0.4f},
    {Ease::OutCirc, 0.2f, 0.6f},
    {Ease::OutCirc, 0.5f, 0.8660254f},
    {Ease::InOutCirc, 0.2f, 0.04174243f},
    {Ease::InOutCirc, 0.8f, 0.9582576f},
    {Ease::InBack, 0.2f, -0.04645056f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.087697f},
    {Ease::OutBack, 0.8f, 1.046451f},
    {Ease::InOutBack, 0.2f, -0.09255566f},
    {Ease::InOutBack, 0.8f, 1.092556f},
    {Ease::InBack, 0.5f, -0.25f, 3.0f},
    {Ease::InElastic, 0.2f, -0.006610468f},
    {Ease::InElastic, 0.8f, -0.4230699f},
    {Ease::OutElastic, 0.2f, 0.8269301f},
    {Ease::OutElastic, 0.5f, 0.9783663f},
    {Ease::InOutElastic, 0.2f, 0.005408435f},
    {Ease::InOutElastic, 0.5f, 0.5f},
    {Ease::InOutElastic, 0.8f, 1.013221f},
    // An amplitude below 1 counts as 1: shift period / 4, so at t = 0.25 of period 0.5 the sine peaks.
    {Ease::OutElastic, 0.25f, 1.1767767f, 0.5f, 0.5f},
    {Ease::OutElastic, 0.25f, 1.1767767f, 1.0f, 0.5f},
    {Ease::InBounce, 0.2f, 0.06f},
    {Ease::InBounce, 0.8f, 0.6975f},
    {Ease::OutBounce, 0.2f, 0.3025f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 0.8f, 0.94f},
    {Ease::InOutBounce, 0.2f, 0.11375f},
    {Ease::InOutBounce, 0.8f, 0.88625f},
    // Flashes: the default overshoot rounds to 2 flashes (up, then back down to 0).
    {Ease::Flash, 0.25f, 0.5f},
    {Ease::Flash, 0.5f, 1.0f},
    {Ease::Flash, 0.75f, 0.5f},
    {Ease::Flash, 1.0f, 0.0f},
    {Ease::InFlash, 0.25f, 0.25f},
    {Ease::OutFlash, 0.25f, 0.75f},
    {Ease::OutFlash, 0.75f, 0.25f},
    {Ease::InOutFlash, 0.125f, 0.125f},
    // Three flashes damped fully (period 1) shrink towards the line from 0 to 1.
    {Ease::Flash, 1.0f / 6, 4.0f / 9, 3.0f, 1.0f},
    {Ease::Flash, 0.5f, 0.5f, 3.0f, 1.0f},
    {Ease::Flash, 1.0f, 1.0f, 3.0f, 1.0f},
    // A negative period grows them: half height at the middle of two flashes.
    {Ease::Flash, 0.5f, 0.5f, 2.0f, -1.0f},
};

TEST(EasingTest, EasesMatchTheirClosedFormsAtSamplePoints) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.t);
        EXPECT_NEAR(Easing::EvaluateNormalized(c.ease, c.t, c.overshoot, c.period), c.expected, 2e-6f);
        // The same through time and duration.
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t * 3, 3, c.overshoot, c.period), c.expected, 2e-6f);
    }
}

TEST(EasingTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        const Ease ease = static_cast<Ease>(i);
        SCOPED_TRACE(testing::Message() << "ease " << i);
        EXPECT_NEAR(Easing::EvaluateNormalized(ease, 0, Easing::DEFAULT_OVERSHOOT, 0), 0, 1e-6f);
        const bool returns = ease >= Ease::Flash;  // two flashes end where they began
        EXPECT_NEAR(Easing::EvaluateNormalized(ease, 1, Easing::DEFAULT_OVERSHOOT, 0), returns ? 0 : 1,
                    1e-6f);
        EXPECT_NEAR(Easing::EvaluateNormalized(ease, 1, 3, 0), 1, 1e-6f);  // an odd count ends at 1
    }
}

TEST(EasingTest, TimesOutsideTheDurationAndBadNumbersStayInRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Easing::Evaluate(Ease::OutQuad, 5, 2, Easing::DEFAULT_OVERSHOOT, 0), 1);
    EXPECT_EQ(Easing::Evaluate(Ease::OutQuad, -1, 2, Easing::DEFAULT_OVERSHOOT, 0), 0);
    EXPECT_EQ(Easing::Evaluate(Ease::InCubic, 0, 0, Easing::DEFAULT_OVERSHOOT, 0), 1);  // no duration: done
    EXPECT_EQ(Easing::Evaluate(Ease::InCubic, nan, 1, Easing::DEFAULT_OVERSHOOT, 0), 0);
    EXPECT_EQ(Easing::EvaluateNormalized(Ease::Unset, 0.3f, 0, 0), 0.3f);  // unset reads as linear
    EXPECT_TRUE(std::isfinite(Easing::EvaluateNormalized(Ease::Flash, 0.3f, nan, nan)));
}

}  // namespace
